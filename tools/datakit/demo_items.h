// The demo set's item types, tile parts and line-of-fire templates, for the
// demo set and for the tests that build battles from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/item_type_writer.h"
#include "tools/datakit/loftemps_writer.h"
#include "tools/datakit/mc1_writer.h"

namespace datakit {

constexpr int kDemoItemTypeCount = 165;   // 149..164 the artefacts

// Item types 0..148; the index is the type number and the item number.
std::vector<ItemTypeRecord> DemoItems();

// The demo's line-of-fire templates, by number.
enum DemoLoft : uint8_t {
    kLoftEmpty = 0,
    kLoftFull = 1,
    kLoftWestStrip = 2,    // the two voxel columns along the west edge
    kLoftNorthStrip = 3,   // the two voxel rows along the north edge
    kLoftCrate = 4,
    kLoftPillar = 5,
    kLoftHull = 6,         // a block with a one-voxel margin (the craft fix-up uses it)
    kLoftCornerPost = 7,
    kDemoLoftCount = 8,
};
std::vector<LoftTemplate> DemoLoftTemplates();

// Every demo tile set carries the same catalogue of parts, by index within
// the set. The numbers the battle names as global parts of the first set of
// a terrain (the base floors and walls, the level fillers, the alien base's
// joins) and of the landed craft's set fall on fitting parts.
enum DemoPart : uint8_t {
    kPartGround = 0,            // soil floor; burns to scorched ground
    kPartScorched = 1,
    kPartFillFloor = 2,         // fills the levels a block lacks
    kPartFillRock = 3,
    kPartSupport = 4,           // a post where base corridors join
    kPartStairsLow = 5,
    kPartStairsHigh = 6,        // a unit on it may climb a level
    kPartLiftFloor = 7,
    kPartLamp = 8,              // a light source
    kPartRubble = 9,
    kPartMetalFloor = 10,
    kPartBrickWestWall = 11,
    kPartBrickNorthWall = 12,
    kPartBrokenWestWall = 13,
    kPartBrokenNorthWall = 14,
    kPartMetalNorthWall = 15,
    kPartMetalWestWall = 16,
    kPartSlidingWestDoor = 17,
    kPartSlidingNorthDoor = 18,
    kPartWestWindow = 19,
    kPartCornerPost = 20,
    kPartHingedWestDoor = 21,   // opens into 22 as the north wall
    kPartHingedNorthDoor = 22,  // opens into 21 as the west wall
    kPartNorthWindow = 23,
    kPartWestFence = 24,
    kPartNorthFence = 25,
    kPartCrateStack = 26,
    kPartBush = 27,             // 27..39: growth and small things
    kPartTree = 28,
    kPartStump = 29,
    kPartBoulder = 30,
    kPartCrate = 31,
    kPartFuelDrum = 32,         // explodes when destroyed
    kPartTable = 33,
    kPartBench = 34,
    kPartTallGrass = 35,
    kPartHedge = 36,
    kPartWreckage = 37,
    kPartCactus = 38,
    kPartRocks = 39,
    kPartHullWestWall = 40,     // 40..45: hull wall segments
    kPartLastHullWall = 45,
    kPartGrassFloor = 46,       // 46..61: floor variants
    kPartLastFloorVariant = 61,
    kPartAlienFillContent = 62,
    kPartAlienFillFloor = 63,
    kPartAlienHullFloor = 64,
    kPartAlienLiftFloor = 65,
    kPartAlienFloor = 66,
    kPartAlienWestWall = 67,
    kPartAlienNorthWall = 68,
    kPartAlienSlidingWestDoor = 69,
    kPartAlienSlidingNorthDoor = 70,
    kPartPowerSource = 71,      // alien-craft materials: 71..77
    kPartWreckedPowerSource = 72,
    kPartNavigationConsole = 73,
    kPartStoragePod = 74,
    kPartSurgeryCouch = 75,
    kPartRationStore = 76,
    kPartAlienDevice = 77,
    kPartAlienLight = 78,
    kPartAlienStairsLow = 79,
    kPartAlienStairsHigh = 80,
    kPartAlienCorridorFloor = 81,   // 81..86: alien floor variants
    kPartAlienJoinNorthWall = 87,
    kPartAlienJoinWestWall = 88,
    kPartHingedAlienWestDoor = 89,
    kPartHingedAlienNorthDoor = 90,
    kPartWeakFloor = 91,        // boards of an upper floor: a blast breaks them through
    kDemoPartCount = 92,
};
// Frames of a tile set's sprites: part i is drawn with frame i, except the
// sliding doors, which animate through 8 frames from kDoorFramesBase +
// 8 x (their order among the four sliding doors).
constexpr int kDoorFramesBase = 96;
constexpr int kDemoTileSetFrames = kDoorFramesBase + 4 * 8;

std::vector<TilePartRecord> DemoTileParts();
// The tile sets the battles load: terrains, landed craft and ZAVs.
std::vector<std::string> DemoTileSetNames();

}  // namespace datakit
