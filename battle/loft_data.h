// The voxel and light data a battle loads beside its map: the line-of-fire
// templates of the tile parts and the shapes of the units ("loftemps.dat",
// "unitloft.dat"), the light falloff around a source ("lightmap.dat") and
// the area around a landing craft that the squad sees at once
// ("showship.dat").
#pragma once

#include <array>
#include <cstdint>

#include "battle/loft_templates.h"

// Shape s of a unit is templates 12s .. 12s + 11, one per voxel layer.
extern LoftTemplates gUnitShapes;

// Reads "loftemps.dat" and "unitloft.dat" whole, replacing what was held.
void LoadLoftData();
// Frees both.
void FreeLoftData();

// Darkness added at (dx, dy) from a light source: row dy + 11, column
// dx + 11.
constexpr int kLightFalloffSize = 23;
constexpr int kLightFalloffBytes = kLightFalloffSize * kLightFalloffSize;
using LightFalloff = std::array<std::array<uint8_t, kLightFalloffSize>, kLightFalloffSize>;
extern LightFalloff gLightFalloff;

// Reads the 529 bytes of "lightmap.dat"; an entry that is missing or short
// leaves the table as it was.
void LoadLightFalloff();

// A grid of cells laid around the landing craft; a cell other than 255
// shows its column to the squad from the start.
constexpr uint8_t kShowShipHidden = 255;

struct ShowShipMask {
    uint16_t rows = 0;
    uint16_t columns = 0;
    uint8_t* cells = nullptr;   // row by row, as many as the entry holds; null when none
    int32_t cellCount = 0;

    // Replaces the mask with "showship.dat". Only the cells the entry
    // really holds are kept; the rest of the grid is hidden.
    void Load();
    void Free();
    // Hidden for a cell outside the grid or past the cells held.
    uint8_t At(int32_t row, int32_t column) const;
};

extern ShowShipMask gShowShipMask;
