// The demo's pictures of things in flight and on the ground: the trail
// points of shots ("bullets", frames 1..21 by shot style; frame 7, which no
// trail uses, marks items on a floor) and the items lying on a tile
// ("floorob", frame n - 1 for item type n).
#pragma once

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr int kDemoBulletFrames = 22;   // frame 0 is never drawn

Bytes BuildDemoBullets();
Bytes BuildDemoFloorObjects();

}  // namespace datakit
