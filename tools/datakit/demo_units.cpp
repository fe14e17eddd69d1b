/*
 * Builds the demo set's unit pictures and unit shapes from solid models made of boxes and
 * ellipsoids. A unit type with a pose or motion gives a Model, Rasterize turns it to a facing and
 * fills a voxel grid, and Paint3d draws that grid as the pixels of a sprite frame. The templates
 * in unitloft.dat are cut from the same kind of grid, so shapes follow the pictures. Two orders
 * carry meaning: the first primitive in a model that holds a voxel paints it, and frames are
 * handed on by position alone, so neither list may be shuffled.
 */
#include "tools/datakit/demo_units.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "battle/unit_tables.h"
#include "tools/datakit/demo.h"
#include "tools/datakit/loftemps_writer.h"
#include "tools/datakit/pad_writer.h"
#include "tools/datakit/spr_writer.h"

namespace datakit {

namespace {

// The demo palettes: 1..15 a grey ramp, then colour families of 16 shades,
// darkest first, at 16 + 16 family + shade.
enum Family : int {
    // Grey lies outside the formula for the families below, so PaletteIndex handles it first.
    kGrey = -1,
    // The order is the palette's layout: kRed (0) starts at 16, kBrown (12) at 208 and kOlive (14)
    // at 240. A name inserted in the middle would recolour those after it.
    kRed = 0, kOrange, kYellow, kLime, kGreen, kTeal, kCyan, kSky, kBlue, kViolet, kMagenta, kPink, kBrown,
    kSkin, kOlive,
};

// The shade may leave 0..15 while a model is built, since Squashed and the stripes subtract from
// it. PaletteIndex clamps it when a colour is needed.
struct Paint {
    int family = kGrey;
    int shade = 8;
};

// The lift lightens or darkens one face of a voxel. Clamping keeps the result in its family, so a
// bright red does not run on into orange: {kRed, 12} with lift 3 gives 31, the last red, and a
// higher lift still gives 31. Grey stops at 1, so no paint yields index 0.
uint8_t PaletteIndex(Paint p, int lift) {
    if (p.family == kGrey) return static_cast<uint8_t>(std::clamp(p.shade + lift, 1, 15));
    // Only kOlive reaches the cap below: its shades 14 and 15 would be 254 and 255, and both
    // become 253.
    int index = 16 + 16 * p.family + std::clamp(p.shade + lift, 0, 15);
    // 0xFE and 0xFF are codes of the run-length frames.
    return static_cast<uint8_t>(std::min(index, 253));
}

// For small units the layers become separate frames, so a set can carry a second kind of head
// without repeating the bodies. Large units are drawn with both layers together.
enum Layer : uint8_t { kBody = 0, kHead = 1 };

// A box or an ellipsoid in the unit's own frame: u forward, w to its
// right, z up, from the middle of its footprint on the floor.
struct Primitive {
    bool ellipsoid = false;
    double cu = 0, cw = 0, cz = 0;
    // Half sizes, or radii for an ellipsoid. Rasterize divides by them, so none may be zero.
    double hu = 0, hw = 0, hz = 0;
    Paint paint;
    Layer layer = kBody;
    int stripe = 0;   // tracks: every other voxel along u a little darker
};

using Model = std::vector<Primitive>;

// The braces here and in Ball follow the field order of Primitive. GroundTank and Orbix fill one
// by hand as well, so a new or moved field has to be matched in those places too.
void Box(Model& m, double cu, double cw, double cz, double hu, double hw, double hz, Paint p, Layer l = kBody) {
    m.push_back({false, cu, cw, cz, hu, hw, hz, p, l, 0});
}
void Ball(Model& m, double cu, double cw, double cz, double ru, double rw, double rz, Paint p, Layer l = kBody) {
    m.push_back({true, cu, cw, cz, ru, rw, rz, p, l, 0});
}

struct Pose {
    bool kneel = false;
    bool walk = false;
    bool air = false;
    int arms = 0;   // 0 down, 1 one hand forward, 2 both, 3 firing
    bool down = false;
};

// Poses 0..14 are five stances (kneeling, standing, in the air, walking, walking in the air) for
// each of three arm positions; 15..17 fire while kneeling, standing and in the air, and 18 is
// down. Pose 13, for instance, has stance 13 % 5 = 3 and arms 13 / 5 = 2: walking with both hands
// forward.
Pose PoseOf(int pose) {
    Pose p;
    if (pose == 18) {
        p.down = true;
    } else if (pose >= 15) {
        p.arms = 3;
        p.kneel = pose == 15;
        p.air = pose == 17;
    } else {
        const int base = pose % 5;
        p.arms = pose / 5;
        p.kneel = base == 0;
        p.air = base == 2 || base == 4;
        p.walk = base == 3 || base == 4;
    }
    return p;
}

// ---- Small units ---------------------------------------------------------

struct Figure {
    // Sizes are in voxels. A default figure stands 4 + 4 + 3 - 0.2 = 10.8 high, the 0.2 being the
    // head's overlap with the torso.
    double legLength = 4, torsoLength = 4, halfWidth = 2, halfDepth = 1.2, headRadius = 1.5;
    Paint legs, torso, arms, head, face;
    bool legless = false;     // floats on a tail
    bool hunched = false;
    bool helmet = false;
    Paint helmetPaint;
    bool backpack = false;    // the flying armour's jets
    bool skirt = false;
    bool hair = false;
    Paint hairPaint{kBrown, 6};
    bool tentacles = false;
};

// Lying on its back, feet forward.
Model LaidDown(const Model& standing, double height, double depth) {
    // A quarter turn about the w axis: height becomes length and the front becomes the top. With
    // height 11 and depth 1.2, soles at z 0 land at u 5.5, and a torso of half depth 1.2 centred
    // on u 0 lies from z 0.3 to 2.7, just clear of the floor.
    Model out;
    for (Primitive p : standing) {
        // Kept aside because both are overwritten before the vertical values need them.
        const double cu = p.cu, hu = p.hu;
        p.cu = height / 2 - p.cz;
        p.hu = p.hz;
        p.cz = cu + depth + 0.3;
        p.hz = hu;
        out.push_back(p);
    }
    return out;
}

// Heights are chained: legTop comes from the lift and the leg length, and shoulder and head come
// from legTop. Lowering legTop for a kneel therefore brings the whole upper body down: in a
// default figure it goes from 4 to 2, and the head's centre from 9.3 to 7.3.
Model Humanoid(const Figure& f, const Pose& pose) {
    Model m;
    // A figure that is down gets no lift, which LaidDown would turn into a shift along the floor.
    const double lift = pose.air && !pose.down ? 2 : 0;
    const double hw = f.halfWidth;
    double legTop = lift + f.legLength;
    const double stride = pose.walk ? 1.2 : 0;
    const double lean = f.hunched ? 0.8 : 0;

    // The head first: the first primitive that holds a voxel paints it.
    const double kneelDrop = pose.kneel ? f.legLength / 2 : 0;
    legTop -= kneelDrop;
    const double headZ = legTop + f.torsoLength + f.headRadius - 0.2;
    const double headU = lean * 1.5;
    const double r = f.headRadius;
    // The face reaches 0.1 past the front of the head ball. It is listed before helmet and head,
    // so they cannot paint over it.
    Box(m, headU + r - 0.4, 0, headZ, 0.5, r * 0.6, 0.5, f.face, kHead);
    if (f.hair) Box(m, headU - r * 0.6, 0, headZ - r * 0.3, r * 0.5, r * 0.8, r * 0.9, f.hairPaint, kHead);
    if (f.helmet) Ball(m, headU, 0, headZ + 0.3, r + 0.3, r + 0.3, r * 0.8, f.helmetPaint, kHead);
    Ball(m, headU, 0, headZ, r, r, r, f.head, kHead);
    if (f.tentacles) {
        for (int k = -1; k <= 1; k += 2) Box(m, headU + 0.3, k * 0.8, headZ - r - 1, 0.35, 0.35, 1.1, f.face, kHead);
    }

    // Arms.
    const double shoulder = legTop + f.torsoLength - 0.8;
    const double reach = pose.arms == 3 ? 2.4 : 1.8;
    // The box is centred at reach with half length reach, so the arm runs from the body's middle
    // to 3.6 forward, or 4.8 when firing. This is the right hand; the left follows from arms 2
    // upwards. A hunched figure holds out both whatever the pose.
    if (pose.arms >= 1 || f.hunched) {
        Box(m, reach, hw - 0.3, shoulder - 0.5, reach, 0.6, 0.6, f.arms);
    } else {
        Box(m, 0, hw + 0.6, shoulder - f.torsoLength * 0.4, 0.6, 0.6, f.torsoLength * 0.45, f.arms);
    }
    if (pose.arms >= 2 || f.hunched) {
        Box(m, reach, -hw + 0.9, shoulder - 0.5, reach, 0.6, 0.6, f.arms);
    } else {
        Box(m, 0, -hw - 0.6, shoulder - f.torsoLength * 0.4, 0.6, 0.6, f.torsoLength * 0.45, f.arms);
    }

    // Body.
    if (f.backpack) Box(m, -f.halfDepth - 0.8, 0, legTop + f.torsoLength * 0.6, 0.8, hw * 0.7, f.torsoLength * 0.4, f.arms);
    // Listed after the arms, which start inside the torso and so keep their own colour where the
    // two cross.
    Box(m, lean, 0, legTop + f.torsoLength / 2, f.halfDepth, hw, f.torsoLength / 2, f.torso);

    // Legs.
    const double legW = (hw - 0.3) / 2;
    // legW leaves a gap of 0.6 between the legs and sets their outer edges flush with the torso:
    // with hw 2 it is 0.85, and a leg spans 0.3 to 2.0 sideways. So halfWidth has to stay above
    // 0.3. A tail ignores the stride.
    if (f.legless) {
        Ball(m, 0, 0, legTop - f.legLength * 0.5, f.halfDepth, hw * 0.7, f.legLength * 0.6, f.legs);
    } else if (pose.kneel) {
        // The height of the lowered hip above the ground, half the leg length. The upright front
        // shin and back thigh both fill it exactly.
        const double d = legTop - lift;
        Box(m, 1.2, legW + 0.3, legTop - 0.3, 1.4, legW, 0.5, f.legs);     // front thigh
        Box(m, 2.2, legW + 0.3, lift + d / 2, 0.6, legW, d / 2, f.legs);   // front shin
        Box(m, 0, -legW - 0.3, lift + d / 2, 0.7, legW, d / 2, f.legs);    // back thigh
        Box(m, -1.6, -legW - 0.3, lift + 0.5, 1.6, legW, 0.5, f.legs);     // back shin
    } else {
        if (f.skirt) Box(m, 0, 0, legTop - f.legLength * 0.3, f.halfDepth + 0.5, hw + 0.3, f.legLength * 0.3, f.torso);
        // Legs trail a little in the air, and the stride is added on top: walking in the air puts
        // the right leg at 0.6 and the left at -1.8.
        const double back = pose.air ? -0.6 : 0;
        Box(m, back + stride, legW + 0.3, lift + f.legLength / 2, 0.7, legW, f.legLength / 2, f.legs);
        Box(m, back - stride, -legW - 0.3, lift + f.legLength / 2, 0.7, legW, f.legLength / 2, f.legs);
    }

    // The turn comes last, because the parts above are placed in standing coordinates.
    if (pose.down) return LaidDown(m, lift + f.legLength + f.torsoLength + 2 * r, f.halfDepth);
    return m;
}

// Everything lower and darker: a beast or machine that is down.
Model Squashed(Model m, double factor) {
    // Scaling centre and half height by one factor keeps on the floor what stood on it: a leg from
    // z 0 to 2 becomes 0 to 1 at factor 0.5. The factor must be above zero, as hz is a divisor
    // later. The parameter is a copy, so the caller's model is unchanged.
    for (Primitive& p : m) {
        p.cz *= factor;
        p.hz *= factor;
        p.paint.shade -= 3;
    }
    return m;
}

// Heeds just walk and down. The other pose flags leave the model as it is, so many poses share a
// picture in LayerCache.
Model Klix(const Pose& pose) {
    Model m;
    Ball(m, 3.2, 0, 3, 1.3, 1.5, 1.2, {kOrange, 6}, kHead);
    Ball(m, 3.9, 0.6, 3.4, 0.4, 0.4, 0.4, {kRed, 12}, kHead);
    for (int k = -1; k <= 1; k += 2) Box(m, 4.8, k * 1.2, 2.5, 0.9, 0.4, 0.5, {kOrange, 4});
    Ball(m, 0, 0, 2.5, 3.5, 3, 2, {kOrange, 9});
    for (int i = -1; i <= 1; ++i) {
        for (int k = -1; k <= 1; k += 2) {
            // When walking, the front and rear legs on both sides move 0.6 forward and the middle
            // pair 0.6 back, since k is odd and i + k is even just for i = -1 and 1.
            const double step = pose.walk ? ((i + k) % 2 == 0 ? 0.6 : -0.6) : 0;
            Box(m, 2.0 * i + step, k * 3.6, 1, 0.4, 0.8, 1, {kBrown, 5});
        }
    }
    return pose.down ? Squashed(m, 0.5) : m;
}

// A walking blob spreads and flattens: radius 3 becomes 3.4 and the top comes down from 5.2 to
// 4.6. The eyes are listed first, so the body cannot take their voxels.
Model Blob(const Pose& pose, Paint body, Paint eye, bool spikes) {
    Model m;
    const double stretch = pose.walk ? 0.4 : 0;
    Ball(m, 2.4, 0.9, 3.4, 0.7, 0.7, 0.7, eye, kHead);
    Ball(m, 2.4, -0.9, 3.4, 0.7, 0.7, 0.7, eye, kHead);
    if (spikes) {
        for (int k = 0; k < 5; ++k) {
            // A fifth of a turn in radians, which spaces the five spikes evenly round a ring.
            const double a = k * 1.2566;
            Box(m, 1.8 * std::cos(a) - 0.5, 1.8 * std::sin(a), 5.6, 0.5, 0.5, 0.9, {body.family, body.shade - 3});
        }
    }
    Ball(m, 0, 0, 2.6 - stretch / 2, 3 + stretch, 3 + stretch, 2.6 - stretch, body);
    return pose.down ? Squashed(m, 0.5) : m;
}

// ---- Large units ---------------------------------------------------------

Model GroundTank(int motion) {
    // Motion 1 is moving and 2 is down, here and in the other large models; anything else is at
    // rest.
    Model m;
    Box(m, 7, 0, 7.75, 6, 0.8, 0.75, {kGrey, 5});                 // barrel
    Ball(m, -1, 0, 7.5, 4.5, 4, 2, {kOlive, 9});                  // turret
    Box(m, 0, 0, 4, 10, 6.5, 2.5, {kOlive, 7});                   // hull
    for (int k = -1; k <= 1; k += 2) {
        // Stripe values 1 and 2 darken opposite slices, so the track's pattern shifts by one voxel
        // between rest and motion.
        Primitive track{false, 0, k * 8.0, 2, 11, 1.6, 2, {kGrey, 4}, kBody, motion == 1 ? 2 : 1};
        m.push_back(track);
    }
    return motion == 2 ? Squashed(m, 0.45) : m;
}

Model FlyingTank(int motion) {
    Model m;
    // Added to every part, so the craft rises by one voxel as a whole while moving.
    const double bob = motion == 1 ? 1 : 0;
    Ball(m, 3, 0, 7.5 + bob, 4, 3.5, 2, {kCyan, 11});             // canopy
    for (int k = -1; k <= 1; k += 2) Box(m, 6, k * 6.0, 5 + bob, 4, 1, 1, {kGrey, 6});
    Ball(m, 0, 0, 5 + bob, 10.5, 8, 2.5, {kSky, 8});
    Ball(m, 0, 0, 2.5 + bob, 5, 4, 1, {kYellow, 12});             // the drive's glow
    return motion == 2 ? Squashed(m, 0.45) : m;
}

Model Orbix(int motion) {
    Model m;
    const double bob = motion == 1 ? 1 : 0;
    Ball(m, 0, 0, 8.5 + bob, 5, 5, 3, {kTeal, 11});
    // Written out because Ball leaves the stripe at 0. The bands run across the forward direction,
    // so they turn with the facing.
    Primitive ring{true, 0, 0, 6 + bob, 11.5, 11.5, 1.6, {kCyan, 8}, kBody, motion == 1 ? 2 : 1};
    m.push_back(ring);
    Ball(m, 0, 0, 5 + bob, 8, 8, 2, {kCyan, 5});
    return motion == 2 ? Squashed(m, 0.45) : m;
}

Model XFang(int motion) {
    Model m;
    for (int k = -1; k <= 1; k += 2) Box(m, 12, k * 1.5, 5, 0.6, 0.5, 1.2, {kGrey, 14});   // fangs
    Ball(m, 9.5, 0, 7, 3.5, 3, 3, {kRed, 7});                      // head
    Box(m, -11, 0, 8.5, 2.5, 0.8, 0.8, {kRed, 5});                 // tail
    Ball(m, -1, 0, 7.5, 9, 5.5, 3.5, {kRed, 9});
    for (int i = -1; i <= 1; i += 2) {
        for (int k = -1; k <= 1; k += 2) {
            // i * k is positive for the front right and rear left legs, so the two diagonal pairs
            // swing opposite ways.
            const double step = motion == 1 ? (i * k > 0 ? 1.5 : -1.5) : 0;
            Box(m, 5.5 * i + step, k * 4.5, 2.5, 1.2, 1.2, 2.5, {kRed, 4});
        }
    }
    return motion == 2 ? Squashed(m, 0.45) : m;
}

Model XTrod(int motion) {
    Model m;
    Ball(m, 0, 0, 11, 4, 4, 1.5, {kYellow, 12});
    Ball(m, 0, 0, 9.5, 9.5, 9.5, 1.6, {kYellow, 8});
    Box(m, 9, 0, 9.5, 2.5, 0.8, 0.8, {kGrey, 5});                  // the gun
    for (int k = 0; k < 3; ++k) {
        // A third of a turn in radians; leg 0 points forward.
        const double a = k * 2.0944;
        // One of the three legs lifts while moving. Raising its centre and cutting its half height
        // by the same 0.75 lifts the foot to 1.5 and keeps the top at 9.
        const double raise = motion == 1 && k == 1 ? 1.5 : 0;
        Box(m, 6 * std::cos(a), 6 * std::sin(a), 4.5 + raise / 2, 1, 1, 4.5 - raise / 2, {kGrey, 9});
    }
    return motion == 2 ? Squashed(m, 0.45) : m;
}

// ---- Models by unit type ------------------------------------------------

Figure Soldier(int armour) {
    // Sizes not set here keep the defaults of Figure. Any number other than 0, 1 and 2 gets the
    // look with the backpack.
    Figure f;
    f.head = {kSkin, 10};
    f.face = {kSkin, 13};
    switch (armour) {
        case 0:
            f.legs = {kOlive, 5};
            f.torso = {kOlive, 8};
            f.arms = {kOlive, 7};
            break;
        case 1:
            f.legs = {kBlue, 6};
            f.torso = {kBlue, 9};
            f.arms = {kBlue, 8};
            f.helmet = true;
            f.helmetPaint = {kBlue, 11};
            f.face = {kCyan, 12};
            break;
        case 2:
            f.halfWidth = 2.4;
            f.halfDepth = 1.5;
            f.legs = {kGrey, 5};
            f.torso = {kGrey, 8};
            f.arms = {kGrey, 7};
            f.helmet = true;
            f.helmetPaint = {kGrey, 10};
            f.face = {kRed, 11};
            break;
        default:
            f.legs = {kTeal, 5};
            f.torso = {kTeal, 8};
            f.arms = {kTeal, 6};
            f.helmet = true;
            f.helmetPaint = {kTeal, 11};
            f.face = {kYellow, 12};
            f.backpack = true;
            break;
    }
    return f;
}

// A type without a case falls to the last one, so a new race looks like the risen dead until it
// gets its own.
Figure RaceFigure(int type) {
    Figure f;
    switch (type) {
        case kUnitVorlan:   // small and grey, with a large head
            f.legLength = 3;
            f.torsoLength = 3;
            f.halfWidth = 1.5;
            f.halfDepth = 1;
            f.headRadius = 2.3;
            f.legs = f.torso = f.arms = {kGrey, 9};
            f.head = {kGrey, 11};
            f.face = {kGrey, 2};
            break;
        case kUnitBrakk:    // broad and heavy
            f.halfWidth = 2.8;
            f.halfDepth = 1.6;
            f.headRadius = 1.3;
            f.legs = {kBrown, 5};
            f.torso = {kGreen, 6};
            f.arms = {kGreen, 5};
            f.head = {kGreen, 8};
            f.face = {kYellow, 13};
            break;
        case kUnitHovrel:   // floats on a tail
            f.legless = true;
            f.legs = {kViolet, 5};
            f.torso = {kViolet, 8};
            f.arms = {kViolet, 7};
            f.head = {kViolet, 10};
            f.face = {kPink, 13};
            break;
        case kUnitOphrin:   // tall and thin
            f.legLength = 5;
            f.halfWidth = 1.5;
            f.halfDepth = 1;
            f.headRadius = 1.4;
            f.legs = {kYellow, 7};
            f.torso = {kYellow, 10};
            f.arms = {kYellow, 9};
            f.head = {kSkin, 12};
            f.face = {kGrey, 2};
            break;
        case kUnitLumarch:  // a floating head with tentacles
            f.legless = true;
            f.legLength = 3;
            f.torsoLength = 3;
            f.halfWidth = 1.4;
            f.headRadius = 2.2;
            f.tentacles = true;
            f.legs = f.torso = f.arms = {kMagenta, 6};
            f.head = {kMagenta, 10};
            f.face = {kPink, 13};
            break;
        case kUnitCivilianFemale:
            f.legs = {kSkin, 9};
            f.torso = {kPink, 9};
            f.arms = {kSkin, 10};
            f.head = {kSkin, 10};
            f.face = {kSkin, 13};
            f.skirt = true;
            f.hair = true;
            f.hairPaint = {kYellow, 9};
            break;
        case kUnitCivilianMale:
            f.legs = {kBrown, 6};
            f.torso = {kSky, 8};
            f.arms = {kSky, 7};
            f.head = {kSkin, 10};
            f.face = {kSkin, 13};
            break;
        default:            // the risen dead
            f.hunched = true;
            f.legs = {kBrown, 4};
            f.torso = {kGreen, 4};
            f.arms = f.head = {kLime, 5};
            f.face = {kRed, 9};
            break;
    }
    return f;
}

// The three types tested first have models of their own, and femaleHead has no effect on them. For
// the rest it only sets the hair, which Humanoid puts in the head layer, so the body frames are
// the same with or without it.
Model SmallModel(int type, int pose, bool femaleHead) {
    const Pose p = PoseOf(pose);
    if (type == kUnitKlix) return Klix(p);
    if (type == kUnitGlomer) return Blob(p, {kLime, 9}, {kGrey, 15}, false);
    if (type == kUnitRokhul) return Blob(p, {kBrown, 8}, {kRed, 13}, true);
    // Soldier types are the lowest type numbers and serve directly as the armour number.
    Figure f = type <= kLastSoldierType ? Soldier(type) : RaceFigure(type);
    if (femaleHead) {
        f.hair = true;
        f.hairPaint = {kBrown, 8};
    }
    return Humanoid(f, p);
}

// A large type without a case is drawn as the ground tank, and the two flying tanks share one
// model.
Model LargeModel(int type, int motion) {
    switch (type) {
        case kUnitFlyingTankArc:
        case kUnitFlyingTankSeeker: return FlyingTank(motion);
        case kUnitOrbix: return Orbix(motion);
        case kUnitXFang: return XFang(motion);
        case kUnitXTrod: return XTrod(motion);
        default: return GroundTank(motion);
    }
}

// ---- Voxels ---------------------------------------------------------------

// Plain bytes, so that a grid is cleared in one go.
struct Voxel {
    // Zero means empty, so clearing the bytes empties the grid.
    uint8_t solid;
    // Signed because kGrey is -1. The shade can fall below zero too: a ground tank's track has
    // shade 4, less 3 when squashed and less 2 in a dark stripe, which makes -1.
    int8_t family;
    int8_t shade;
    uint8_t layer;
};

struct VoxelGrid {
    int size = 16;     // columns and rows
    int height = 16;
    std::vector<Voxel> cells;
    // They start inside out, so a grid with no solid voxel gives Paint3d loops that never run.
    int minSum = 1 << 20, maxSum = -1, minZ = 1 << 20, maxZ = -1;   // bounds of the solid voxels
    // x runs fastest, then y, then z. Rasterize and Paint3d work out the same index themselves, so
    // a change of layout has to be made in all three. The caller keeps the coordinates in range.
    Voxel& At(int x, int y, int z) { return cells[static_cast<size_t>((z * size + y) * size + x)]; }
};

// Fills the grid with the model turned to a facing; the first primitive
// that holds a voxel gives it its paint.
VoxelGrid Rasterize(const Model& model, int size, int height, int facing) {
    // Works backwards from the grid: the centre of a candidate voxel is turned into the unit's
    // frame and tested there, so diagonal facings get no holes. Parts that reach outside the grid
    // are cut off.
    VoxelGrid g;
    g.size = size;
    g.height = height;
    g.cells.resize(static_cast<size_t>(size * size * height));
    std::memset(g.cells.data(), 0, g.cells.size() * sizeof(Voxel));
    // Eighths of a turn, in radians. Facing 0 looks towards -y with its right at +x; facing 2
    // looks towards +x with its right at +y.
    const double angle = facing * 0.78539816339744831;
    const double fx = std::sin(angle), fy = -std::cos(angle);   // forward
    const double rx = -fy, ry = fx;                             // right
    const double centre = size / 2.0;
    for (const Primitive& p : model) {
        const double wx = centre + p.cu * fx + p.cw * rx;
        const double wy = centre + p.cu * fy + p.cw * ry;
        // Half sizes of the upright box around the turned primitive, which only limit the search.
        // A hull of 10 by 6.5 at a diagonal facing needs (10 + 6.5) * 0.707, about 11.7, in x and
        // in y.
        const double ex = std::abs(fx) * p.hu + std::abs(rx) * p.hw;
        const double ey = std::abs(fy) * p.hu + std::abs(ry) * p.hw;
        const int x0 = std::max(0, static_cast<int>(std::floor(wx - ex)));
        const int x1 = std::min(size - 1, static_cast<int>(std::ceil(wx + ex)));
        const int y0 = std::max(0, static_cast<int>(std::floor(wy - ey)));
        const int y1 = std::min(size - 1, static_cast<int>(std::ceil(wy + ey)));
        const int z0 = std::max(0, static_cast<int>(std::floor(p.cz - p.hz)));
        const int z1 = std::min(height - 1, static_cast<int>(std::ceil(p.cz + p.hz)));
        for (int z = z0; z <= z1; ++z) {
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
                    const double u = (dx * fx + dy * fy - p.cu) / p.hu;
                    const double w = (dx * rx + dy * ry - p.cw) / p.hw;
                    const double v = (z + 0.5 - p.cz) / p.hz;
                    const bool inside =
                        p.ellipsoid ? u * u + w * w + v * v <= 1.0 : std::abs(u) <= 1 && std::abs(w) <= 1 && std::abs(v) <= 1;
                    const int index = (z * size + y) * size + x;
                    Voxel& cell = g.cells[static_cast<size_t>(index)];
                    if (!inside || cell.solid) continue;
                    int shade = p.paint.shade;
                    if (p.stripe) {
                        // Cuts the primitive into slices one voxel long in the forward direction.
                        // At 0.3 forward, along is 16: stripe 2 makes 18, even and so darker,
                        // while stripe 1 makes 17 and keeps the shade.
                        const int along = static_cast<int>(std::floor(dx * fx + dy * fy + 16));
                        if ((along + p.stripe) % 2 == 0) shade -= 2;
                    }
                    cell = Voxel{1, static_cast<int8_t>(p.paint.family), static_cast<int8_t>(shade), p.layer};
                    g.minSum = std::min(g.minSum, x + y);
                    g.maxSum = std::max(g.maxSum, x + y);
                    g.minZ = std::min(g.minZ, z);
                    g.maxZ = std::max(g.maxZ, z);
                }
            }
        }
    }
    return g;
}

// Draws the voxels in the view's depth order (back to front, bottom to
// top): each voxel is a 2 x 3 block with a lit top and two shaded sides.
// target(layer, x, y, colour) takes a pixel at (x, y) from the north-west
// tile's anchor.
template <typename Target>
void Paint3d(const VoxelGrid& g, Target target) {
    // Later pixels cover earlier ones, so the loops have to run from the far corner, sum 0,
    // towards the viewer, and upwards within a sum. Voxels of equal sum and z lie two columns
    // apart and cannot overlap, so the order of x is free.
    const int n = g.size;
    const Voxel* cells = g.cells.data();
    for (int sum = g.minSum; sum <= g.maxSum; ++sum) {
        for (int z = g.minZ; z <= g.maxZ; ++z) {
            // Keeps both x and sum - x inside the grid: with n 16 and sum 20, x runs from 5 to 15
            // and y from 15 to 5.
            for (int x = std::max(0, sum - n + 1); x <= std::min(sum, n - 1); ++x) {
                const int y = sum - x;
                const Voxel& v = cells[(z * n + y) * n + x];
                if (!v.solid) continue;
                // A step in x goes one column right and a step in y one column left. Two steps of
                // sum go one row down, and a step in z two rows up. Voxel (8, 8, 0) lands at
                // column 16, row 32.
                const int px = 16 + x - y;
                const int py = 24 + sum / 2 - 2 * z;
                const Paint paint{v.family, v.shade};
                const Layer layer = static_cast<Layer>(v.layer);
                const uint8_t top = PaletteIndex(paint, 3);
                const uint8_t left = PaletteIndex(paint, 1);
                const uint8_t right = PaletteIndex(paint, -1);
                target(layer, px - 1, py, top);
                target(layer, px, py, top);
                target(layer, px - 1, py + 1, left);
                target(layer, px - 1, py + 2, left);
                target(layer, px, py + 1, right);
                target(layer, px, py + 2, right);
            }
        }
    }
}

// Rasterize cuts off what is higher. The tallest small figure, kUnitOphrin in the air, reaches 2 +
// 5 + 4 + 2.8 - 0.2 = 13.6.
constexpr int kSmallGridHeight = 16;
constexpr int kLargeGridHeight = 16;

// One layer of a small unit in a facing. Many poses look alike in a layer
// (a head does not care what the arms do), so equal layers are drawn once.
struct LayerCache {
    std::map<uint64_t, Bytes> frames;

    static constexpr uint64_t kHashStart = 1469598103934665603ull;
    // Takes v in byte by byte, lowest first. The result depends on the order of the calls, as it
    // should: the same primitives in another order may paint differently.
    static uint64_t Mix(uint64_t h, uint64_t v) {
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
        return h;
    }

    // Picks out the layer's primitives before the grid is filled, so head and body neither take
    // each other's voxels nor hide each other in the frames.
    Bytes Frame(const Model& model, Layer layer, int facing, int raise) {
        Model part;
        // The key stands for the whole picture, so anything new that affects the drawing has to be
        // mixed in. The layer is left out because the drawing below ignores it. A given Humanoid
        // head has four keys per facing: kneeling, upright, in the air and down.
        uint64_t key = Mix(Mix(kHashStart, facing), raise);
        for (const Primitive& p : model) {
            if (p.layer != layer) continue;
            part.push_back(p);
            for (double v : {p.cu, p.cw, p.cz, p.hu, p.hw, p.hz}) key = Mix(key, std::bit_cast<uint64_t>(v));
            key = Mix(key, (uint64_t{p.ellipsoid} << 48) ^ (uint64_t(uint32_t(p.paint.family)) << 32) ^
                               (uint64_t(uint32_t(p.paint.shade)) << 8) ^ uint64_t(uint32_t(p.stripe)));
        }
        auto found = frames.find(key);
        if (found != frames.end()) return found->second;
        VoxelGrid g = Rasterize(part, 16, kSmallGridHeight, facing);
        Bitmap8 canvas(32, 44);
        // Rows count downwards, so subtracting raise moves the picture up.
        Paint3d(g, [&](Layer, int x, int y, uint8_t c) { canvas.Set(x, y - raise, c); });
        return frames[key] = EncodeRleFrame(canvas);
    }
};

// One layer of every pose and facing.
void AddSmallFrames(int type, bool femaleHead, Layer layer, LayerCache& cache, std::vector<Bytes>& frames) {
    // A frame's place in this block is pose * kUnitFacings + facing. A picture found in the cache
    // is still appended, so the count does not depend on how many poses look alike.
    for (int pose = 0; pose < kUnitPoses; ++pose) {
        const Model model = SmallModel(type, pose, femaleHead);
        // Kneeling frames stand 4 pixels high; the battle view lowers them.
        const int raise = PoseOf(pose).kneel ? 4 : 0;
        for (int facing = 0; facing < kUnitFacings; ++facing) frames.push_back(cache.Frame(model, layer, facing, raise));
    }
}

void AddLargeFrames(int type, std::vector<Bytes>& frames) {
    // Where each quarter's tile anchor lies from the north-west tile's.
    constexpr int kQuarterX[kLargeQuarters] = {0, 16, -16, 0};
    constexpr int kQuarterY[kLargeQuarters] = {0, 8, 8, 16};
    // Frames go out by motion, then quarter, then facing: (motion * kLargeQuarters + quarter) *
    // kUnitFacings + facing. Drawing gives the quarters of one facing at once, so the bitmaps wait
    // in quarters until the facings are done.
    for (int motion = 0; motion < kLargeMotions; ++motion) {
        std::array<std::vector<Bitmap8>, kLargeQuarters> quarters;
        for (int facing = 0; facing < kUnitFacings; ++facing) {
            VoxelGrid g = Rasterize(LargeModel(type, motion), 32, kLargeGridHeight, facing);
            std::array<Bitmap8, kLargeQuarters> canvas = {Bitmap8(48, 64), Bitmap8(48, 64), Bitmap8(48, 64),
                                                          Bitmap8(48, 64)};
            Paint3d(g, [&](Layer, int x, int y, uint8_t c) {
                // Screen columns decide the tile that draws a pixel: the
                // west and east columns, then the middle split by height.
                const int q = x < 8 ? 2 : x >= 24 ? 1 : y < 32 ? 0 : 3;
                // A pixel goes to one quarter and is moved to that tile's own anchor: (30, 40)
                // goes to quarter 1 at (14, 32), and (10, 36) to quarter 3 at (10, 20).
                canvas[static_cast<size_t>(q)].Set(x - kQuarterX[q], y - kQuarterY[q], c);
            });
            for (int q = 0; q < kLargeQuarters; ++q) quarters[static_cast<size_t>(q)].push_back(canvas[static_cast<size_t>(q)]);
        }
        for (int q = 0; q < kLargeQuarters; ++q)
            for (const Bitmap8& b : quarters[static_cast<size_t>(q)]) frames.push_back(EncodeRleFrame(b));
    }
}

// The voxels of one quarter of a grid at one layer as a template.
LoftTemplate LayerOf(VoxelGrid& g, int x0, int y0, int z) {
    // A row is one 16-bit word with x 0 in the highest bit, so a voxel at x 3 sets 1 << 12, or
    // 0x1000.
    LoftTemplate t{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (g.At(x0 + x, y0 + y, z).solid) t[static_cast<size_t>(y)] |= static_cast<uint16_t>(1u << (15 - x));
    return t;
}

}  // namespace

// Built on the first call and kept from then on, so the reference stays valid. The name becomes
// the file name in AddDemoUnits.
const std::vector<DemoUnitSet>& DemoUnitSets() {
    static const std::vector<DemoUnitSet> sets = {
        {"kvar_0", kUnitArmour0, false, 1, true},
        {"kvar_1", kUnitArmour1, false, 1, true},
        {"kvar_2", kUnitArmour2, false, 1, true},
        {"kvar_3", kUnitFlyingArmour, false, 1, true},
        {"tanks", kUnitTankGun, true, 2, false},
        {"vorlan", kUnitVorlan, false, 1, false},
        {"brakk", kUnitBrakk, false, 1, false},
        {"hovrel", kUnitHovrel, false, 1, false},
        {"ophrin", kUnitOphrin, false, 1, false},
        {"lumarch", kUnitLumarch, false, 1, false},
        {"klix", kUnitKlix, false, 1, false},
        {"glomer", kUnitGlomer, false, 1, false},
        {"civf", kUnitCivilianFemale, false, 1, false},
        {"civm", kUnitCivilianMale, false, 1, false},
        {"orbix", kUnitOrbix, true, 1, false},
        {"rokhul", kUnitRokhul, false, 1, false},
        {"x_fang", kUnitXFang, true, 1, false},
        {"x_trod", kUnitXTrod, true, 1, false},
        {"zombie", kUnitZombie, false, 1, false},
    };
    return sets;
}

// A small set is laid out in blocks: the bodies, the heads and, where asked for, the female heads.
// A large set has one block per variant, and those after the first show the flying tank whatever
// the set's unit type.
Bytes BuildDemoUnitSet(const DemoUnitSet& set) {
    std::vector<Bytes> frames;
    if (set.large) {
        for (int variant = 0; variant < set.variants; ++variant)
            AddLargeFrames(variant == 0 ? set.unitType : kUnitFlyingTankArc, frames);
    } else {
        // Shared by the passes of one set, so a picture that returns in a later pass is not drawn
        // again.
        LayerCache cache;
        AddSmallFrames(set.unitType, false, kBody, cache, frames);
        AddSmallFrames(set.unitType, false, kHead, cache, frames);
        if (set.femaleHeads) AddSmallFrames(set.unitType, true, kHead, cache, frames);
    }
    return BuildSpr(frames);
}

// Layer z of shape s sits at s * kUnitShapeLayers + z. A shape that no type names keeps its empty
// templates, so the others stay at their places.
Bytes BuildDemoUnitShapes() {
    // Each shape is modelled on the first unit type whose index names it.
    std::vector<LoftTemplate> layers(static_cast<size_t>(kUnitShapeCount * kUnitShapeLayers));
    std::array<bool, kUnitShapeCount> made{};
    for (int type = 0; type < kUnitTypeCount; ++type) {
        const bool large = gUnitTypeFlags[static_cast<size_t>(type)][kTypeFlagLarge] != 0;
        for (int facing = 0; facing < kUnitFacings; ++facing) {
            for (int kneeling = 0; kneeling < 2; ++kneeling) {
                const int shape = gUnitShapeIndex[static_cast<size_t>(type)][static_cast<size_t>(facing)]
                                                 [static_cast<size_t>(kneeling)];
                if (large) {
                    // A large unit owns kLargeQuarters shapes in a row from its index, so the last
                    // of them has to fit in the table too.
                    if (shape + kLargeQuarters > kUnitShapeCount || made[static_cast<size_t>(shape)]) continue;
                    VoxelGrid g = Rasterize(LargeModel(type, 0), 32, kUnitShapeLayers, facing);
                    // Bit 0 of q steps 16 in x and bit 1 steps 16 in y. That is the numbering of
                    // AddLargeFrames: 16 further in x is 16 columns right and 8 rows down on the
                    // screen.
                    for (int q = 0; q < kLargeQuarters; ++q) {
                        made[static_cast<size_t>(shape + q)] = true;
                        for (int z = 0; z < kUnitShapeLayers; ++z)
                            layers[static_cast<size_t>((shape + q) * kUnitShapeLayers + z)] =
                                LayerOf(g, (q & 1) * 16, (q >> 1) * 16, z);
                    }
                } else {
                    if (shape >= kUnitShapeCount || made[static_cast<size_t>(shape)]) continue;
                    made[static_cast<size_t>(shape)] = true;
                    // Poses 0 and 1 are kneeling and standing with the arms down. The grid is made
                    // as high as the stack of templates, so z runs over both alike, and head and
                    // body go in together.
                    VoxelGrid g = Rasterize(SmallModel(type, kneeling ? 0 : 1, false), 16, kUnitShapeLayers, facing);
                    for (int z = 0; z < kUnitShapeLayers; ++z)
                        layers[static_cast<size_t>(shape * kUnitShapeLayers + z)] = LayerOf(g, 0, 0, z);
                }
            }
        }
    }
    return BuildLoftemps(layers);
}

// Adds the shape table and one sprite file for each entry of DemoUnitSets to the main part of the
// set.
void AddDemoUnits(DemoSet& set) {
    set.main.Add("unitloft.dat", BuildDemoUnitShapes());
    for (const DemoUnitSet& s : DemoUnitSets()) set.main.Add(std::string(s.name) + ".spr", BuildDemoUnitSet(s));
}

}  // namespace datakit
