#include "battle/loft_data.h"

#include <algorithm>
#include <cstring>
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
        const size_t count = static_cast<size_t>(wantRows) * wantColumns;
        if (r.Ok() && count > 0) {
            cells = new (std::nothrow) uint8_t[count];
            if (cells) {
                rows = wantRows;
                columns = wantColumns;
                std::memset(cells, kShowShipHidden, count);
                const size_t present = std::min(count, r.Remaining());
                r.Bytes(cells, present);
            }
        }
    }
    delete[] bytes;
}

void ShowShipMask::Free() {
    delete[] cells;
    cells = nullptr;
    rows = 0;
    columns = 0;
}

uint8_t ShowShipMask::At(int32_t row, int32_t column) const {
    if (!cells || row < 0 || column < 0 || row >= rows || column >= columns) return kShowShipHidden;
    return cells[static_cast<size_t>(row) * columns + static_cast<size_t>(column)];
}
