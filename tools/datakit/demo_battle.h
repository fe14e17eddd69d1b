// The demo set's battle tables beside the maps: the light falloff around a
// light source ("lightmap.dat") and the area around a landed craft that the
// squad sees from the start ("showship.dat").
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr int kLightmapSize = 23;   // rows and columns; offset 0 is at 11

// "lightmap.dat": the 529 darkness bytes, row by row.
Bytes BuildLightmapDat(const std::vector<uint8_t>& darkness);
// "showship.dat": rows and columns as u16, then the cells row by row (255 =
// not revealed).
Bytes BuildShowshipDat(int rows, int columns, const std::vector<uint8_t>& cells);

// Darkness growing with the distance from the source.
std::vector<uint8_t> DemoLightFalloff();
// An oval of revealed cells over a grid of kDemoShowshipRows x
// kDemoShowshipColumns.
constexpr int kDemoShowshipRows = 24;
constexpr int kDemoShowshipColumns = 18;
std::vector<uint8_t> DemoShowshipCells();

void AddDemoBattleData(ArchiveWriter& main);

}  // namespace datakit
