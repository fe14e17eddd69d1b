// Line-of-fire templates: 16 x 16 voxel masks, one per template number, read
// whole from an archive entry ("loftemps.dat"; the unit shapes use the same
// form). Row r of template t is the voxel line y = r; bit 15 - x is voxel x.
#pragma once

#include <cstdint>

constexpr int kLoftRows = 16;

struct LoftTemplates {
    uint16_t* rows = nullptr;   // heap block, rowCount entries
    int32_t rowCount = 0;

    // Replaces the held templates with the whole entry; a missing entry
    // leaves none.
    void Load(const char* entryName);
    void Free();
    int32_t TemplateCount() const { return rowCount / kLoftRows; }
    // Row r of template t; 0 (empty) for a template past the loaded ones.
    uint16_t Row(int32_t t, int32_t r) const;
    bool IsSolid(int32_t t, int32_t x, int32_t y) const;
};

extern LoftTemplates gLoftTemplates;
