/*
 * Fills the battle's voxel and light globals from archive entries. Template reading is left to
 * LoftTemplates, the falloff table is filled in place, and the mask owns a heap block that its
 * Load replaces and its Free releases. Until a mask is held, At answers hidden for every cell.
 */
#include "battle/loft_data.h"

#include <algorithm>
#include <new>

#include "platform/byte_reader.h"
#include "platform/data_entry.h"

constinit LoftTemplates gUnitShapes;
constinit LightFalloff gLightFalloff{};
constinit ShowShipMask gShowShipMask;

void LoadLoftData() {
    gLoftTemplates.Load("loftemps.dat");
    gUnitShapes.Load("unitloft.dat");
}

void FreeLoftData() {
    gLoftTemplates.Free();
    gUnitShapes.Free();
}

void LoadLightFalloff() {
    DataEntry entry;
    entry.Open("lightmap.dat");
    // The entry goes through a local buffer, so a failed read returns before the shared table is
    // touched.
    std::array<uint8_t, kLightFalloffBytes> bytes{};
    if (!entry.Read(bytes.data(), kLightFalloffBytes)) return;
    ByteReader r(bytes.data(), bytes.size());
    for (auto& row : gLightFalloff)
        for (uint8_t& v : row) v = r.U8();
}

void ShowShipMask::Load() {
    Free();
    DataEntry entry;
    entry.Open("showship.dat");
    const int32_t size = entry.GetSize();
    if (!entry.IsFound() || size <= 0) return;
    auto* bytes = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
    if (!bytes) return;
    if (entry.Read(bytes, size)) {
        ByteReader r(bytes, static_cast<size_t>(size));
        const uint16_t wantRows = r.U16();
        const uint16_t wantColumns = r.U16();
        // A grid larger than the entry keeps no more than the bytes there
        // are, so a damaged size cannot make it allocate or walk more.
        const size_t grid = static_cast<size_t>(wantRows) * wantColumns;
        // A 10 x 10 grid in a 54-byte entry keeps 50 cells: the 4 header bytes are already
        // consumed.
        const size_t present = r.Ok() ? std::min(grid, r.Remaining()) : 0;
        if (present > 0) {
            cells = new (std::nothrow) uint8_t[present];
            if (cells) {
                r.Bytes(cells, present);
                rows = wantRows;
                columns = wantColumns;
                cellCount = static_cast<int32_t>(present);
            }
        }
    }
    delete[] bytes;
}

void ShowShipMask::Free() {
    delete[] cells;
    cells = nullptr;
    cellCount = 0;
    rows = 0;
    columns = 0;
}

uint8_t ShowShipMask::At(int32_t row, int32_t column) const {
    if (!cells || row < 0 || column < 0 || row >= rows || column >= columns) return kShowShipHidden;
    // Computed in 64 bits because two 16-bit dimensions can multiply past int32_t. With 10 columns
    // and 50 cells held, row 5, column 0 gives 50 and is hidden.
    const int64_t i = static_cast<int64_t>(row) * columns + column;
    return i < cellCount ? cells[i] : kShowShipHidden;
}
