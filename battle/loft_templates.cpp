/*
 * Turns an archive entry into one heap array of 16-bit rows and answers voxel queries from it.
 * Load frees the old block first, so any failure leaves no templates, and Row then gives 0.
 */
#include "battle/loft_templates.h"

#include <new>

#include "platform/byte_reader.h"
#include "platform/data_entry.h"

LoftTemplates gLoftTemplates;

void LoftTemplates::Load(const char* entryName) {
    Free();
    DataEntry entry;
    entry.Open(entryName);
    int32_t size = entry.GetSize();
    if (!entry.IsFound() || size < 2) return;
    auto* bytes = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
    if (!bytes) return;
    if (entry.Read(bytes, size)) {
        // An odd last byte is dropped.
        int32_t count = size / 2;
        rows = new (std::nothrow) uint16_t[static_cast<size_t>(count)];
        if (rows) {
            ByteReader r(bytes, static_cast<size_t>(size));
            for (int32_t i = 0; i < count; ++i) rows[i] = r.U16();
            rowCount = count;
        }
    }
    delete[] bytes;
}

void LoftTemplates::Free() {
    delete[] rows;
    rows = nullptr;
    rowCount = 0;
}

uint16_t LoftTemplates::Row(int32_t t, int32_t r) const {
    if (t < 0 || r < 0 || r >= kLoftRows || t >= TemplateCount()) return 0;
    return rows[t * kLoftRows + r];
}

bool LoftTemplates::IsSolid(int32_t t, int32_t x, int32_t y) const {
    if (x < 0 || x > 15) return false;
    // Row covers the range checks on t and y. For x = 0 the shift is 15, so the leftmost voxel is
    // the top bit.
    return (Row(t, y) >> (15 - x)) & 1;
}
