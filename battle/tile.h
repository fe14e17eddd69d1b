// One cell of the battlefield: its four parts and their damage, who stands
// and what lies on it, its fire, smoke, flash and light, what the player
// knows of it, and the scratch fields of the path search.
#pragma once

#include <array>
#include <cstdint>

struct BattleItem;
struct TilePart;
struct Unit;

constexpr int kMapLevels = 4;
constexpr int kMapMaxTiles = 60;   // columns and rows
constexpr int kBlockTiles = 10;    // a map block is 10 x 10 tiles

// The four part slots, in the order the tile and the blasts keep them.
enum TileSlot : int {
    kSlotFloor = 0,
    kSlotWestWall = 1,
    kSlotNorthWall = 2,
    kSlotContent = 3,
};

// Wall slots as the door actions name them.
constexpr int8_t kDoorNorthWall = 2;
constexpr int8_t kDoorWestWall = 4;

enum TileFlag : uint8_t {
    kTileDoorOpening = 0x01,      // a sliding door here is opening
    kTileOpenedPartNorth = 0x02,  // the opening or open door is the north wall
    kTileDoorOpen = 0x04,         // the sliding door is open
    kTileStairs = 0x08,           // path search came here over stairs
    kTileKnown = 0x10,            // seen by the player at least once
    kTileTrail = 0x20,            // under the shown trail
    kTileWaypoint = 0x40,         // guided-shot waypoint
};

enum TilePartTest : int {
    kTestImpassable = 0,           // content, else floor
    kTestNorthWallImpassable = 1,
    kTestWestWallImpassable = 2,
    kTestWestWallSlidingDoor = 3,
    kTestNorthWallSlidingDoor = 4,
    kTestHasFloor = 5,
    kTestFloorLift = 6,
};

constexpr uint8_t kVisibleNow = 0x01;
constexpr uint8_t kQueuedInSearch = 0x02;
constexpr uint8_t kCursorMark = 0x08;
constexpr uint8_t kBlastWallMarks = 0x07;
constexpr int32_t kLightSourceForever = 15;   // light-source turns that never run down

struct Tile {
    std::array<TilePart*, 4> parts{};        // by TileSlot; null = none
    std::array<uint8_t, 4> partDamage{};
    int32_t pathCost = 0;                    // 0 = no route found yet
    uint8_t arrivalDirection = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t level = 0;
    uint8_t flags = 0;                       // TileFlag
    uint32_t fireState = 0;                  // bits 0..2 stage, 3..6 flash ticks
    uint8_t fedFire = 0;                     // bit 0: a burning part feeds the fire
    uint32_t timers = 0;                     // bits 0..2 stage turns, 3..6 light-source turns
    uint8_t visibility = 0;                  // kVisibleNow, kQueuedInSearch
    Unit* occupant = nullptr;
    BattleItem* firstItem = nullptr;
    uint8_t light = 0;                       // darkness: 0 full light, 255 dark
    uint8_t marks = 0;                       // blast-wall marks, cursor mark

    TilePart* Floor() const { return parts[kSlotFloor]; }
    TilePart* WestWall() const { return parts[kSlotWestWall]; }
    TilePart* NorthWall() const { return parts[kSlotNorthWall]; }
    TilePart* Content() const { return parts[kSlotContent]; }
    // The part in a slot; null for a slot outside 0..3.
    TilePart* Part(int32_t slot) const;

    // Reuse for a new map: no parts, no damage, at (x, y, level); flags keep
    // only bits 3 and 7.
    void Init(int32_t tileX, int32_t tileY, int32_t tileLevel);
    // Each part given replaces the tile's; then fire, the occupant and the
    // search and trail state are cleared.
    void SetParts(TilePart* floor, TilePart* westWall, TilePart* northWall, TilePart* content);

    bool HasActiveUnit() const;
    void SetCursorMark(bool on);
    void SetOccupant(Unit* unit) { occupant = unit; }
    void MarkKnown() { flags |= kTileKnown; }
    bool IsKnown() const { return (flags & kTileKnown) != 0; }
    bool IsVisibleNow() const { return (visibility & kVisibleNow) != 0; }

    // TilePartTest kinds; a missing part and an unknown kind answer false.
    bool TestPart(int32_t kind) const;

    // Items: a new item goes right behind the first one when the first
    // stacks at least as high, otherwise in front.
    void AddItem(BattleItem* item);
    void RemoveItem(BattleItem* item);

    // Fire, smoke and flash.
    int32_t FireStage() const { return static_cast<int32_t>(fireState & 7u); }
    void SetFireStage(int32_t stage);
    bool IsBurning() const { return FireStage() == 4; }
    bool HasSmoke() const { return FireStage() >= 1 && FireStage() <= 3; }
    int32_t FlashTicks() const { return static_cast<int32_t>((fireState >> 3) & 15u); }
    void SetFlashTicks(int32_t ticks);
    // One tick of an explosion flash; a flash at 0 stays at 0.
    void LowerFlash();
    int32_t StageTurns() const { return static_cast<int32_t>(timers & 7u); }
    void SetStageTurns(int32_t turns);
    int32_t LightSourceTurns() const { return static_cast<int32_t>((timers >> 3) & 15u); }
    void SetLightSourceTurns(int32_t turns);
    bool IsLightSource() const { return LightSourceTurns() != 0; }
    // The strongest light its parts give (their largest light byte), 0 = none.
    int32_t PartLight() const;

    // Doors.
    // Whether the wall in a slot is a sliding door standing open; an open
    // door lets sight, shots and blasts through.
    bool IsOpenSlidingDoor(int32_t slot) const;
    // A sliding door on this tile starts opening (north = the north wall),
    // then stands open.
    void BeginSlidingDoorOpening(bool north);
    void FinishSlidingDoorOpening();
    void CloseSlidingDoor() { flags &= static_cast<uint8_t>(~kTileDoorOpen); }
    // Swings the hinged door of a wall slot (kDoorNorthWall or kDoorWestWall)
    // into the other wall slot as its opened form. Without an opened form
    // the door leaves its slot and the other slot is kept. False when the
    // slot holds no hinged door.
    bool OpenHingedDoor(int32_t doorSlot);

    // Destruction: the part in a slot becomes its destroyed form, or goes
    // when it has none; the slot's damage starts again at 0.
    void DestroyPart(int32_t slot);
};
