// The demo set's battle-view sprite sets ("blanks", "cursor", "smoke", "scang",
// "expl", "handob") and the selected-unit marker picture "selsold"; the
// "bullets" and "floorob" sets come with the shots' pictures.
#pragma once

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr int kDemoCursorFrames = 19;
constexpr int kDemoSmokeFrames = 60;
constexpr int kDemoExplFrames = 8;
constexpr int kDemoFloorMarkFrame = 7;
constexpr int kDemoFamilyYellow = 2;
constexpr int kDemoFamilyViolet = 9;

void AddDemoBattleSprites(ArchiveWriter& main);

}  // namespace datakit
