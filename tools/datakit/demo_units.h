// The demo set's units: the voxel shapes of "unitloft.dat" and the unit
// sprite sets, both made from one small voxel model per kind of unit, so
// that what is drawn is what shots hit.
//
// Frame layout of a small unit's set: the body of pose p in facing f is
// frame p x 8 + f, its head kHeadFirstFrame + p x 8 + f, and in the
// soldiers' sets a woman's head kFemaleHeadFirstFrame + p x 8 + f. Frames
// are placed against the cell anchor of the tile; the kneeling frames stand
// 4 pixels high, as the battle view lowers single-frame records while a
// unit kneels.
//
// A large unit's set: LargeUnitFrame(variant, motion, quarter, facing),
// motion 0 standing, 1 walking, 2 down; quarter 0 for its north-west tile,
// 1 north-east, 2 south-west, 3 south-east, each placed against the anchor
// of its own tile. "tanks" holds two variants: 0 the ground tanks (types
// 4..6), 1 the flying ones (7, 8).
#pragma once

#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr int kUnitFacings = 8;
constexpr int kUnitPoses = 19;
constexpr int kPoseFrames = kUnitPoses * kUnitFacings;
constexpr int kHeadFirstFrame = kPoseFrames;
constexpr int kFemaleHeadFirstFrame = 2 * kPoseFrames;
constexpr int kLargeMotions = 3;
constexpr int kLargeQuarters = 4;
constexpr int kLargeVariantFrames = kLargeMotions * kLargeQuarters * kUnitFacings;

constexpr int LargeUnitFrame(int variant, int motion, int quarter, int facing) {
    return ((variant * kLargeMotions + motion) * kLargeQuarters + quarter) * kUnitFacings + facing;
}

struct DemoUnitSet {
    const char* name;    // the entry is name + ".spr"
    int unitType;        // the kind it is modelled on
    bool large;
    int variants;        // large sets
    bool femaleHeads;    // small sets
    int FrameCount() const {
        return large ? variants * kLargeVariantFrames : (femaleHeads ? 3 : 2) * kPoseFrames;
    }
};

const std::vector<DemoUnitSet>& DemoUnitSets();
// One set's ".spr" bytes.
Bytes BuildDemoUnitSet(const DemoUnitSet& set);
// "unitloft.dat": 112 shapes of 12 layers.
Bytes BuildDemoUnitShapes();

}  // namespace datakit
