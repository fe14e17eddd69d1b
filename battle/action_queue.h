// The queue of unit actions every order of a battle is played through, for
// the player and the aliens alike: appenders write entries, the battle tick
// plays them, each through a begin, an animate and a finish stage. Made by
// the battle start, freed by the battle close.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t kExplosionFlashTicks = 12;
constexpr int kActionQueueCapacity = 1250;
// The alien turn plays unseen actions without waiting for ticks; a whole
// turn is at most 30 aliens of 1250 entries of three stages. An AI that
// never stops acting goes on at the next tick instead of holding the
// program inside one timer event.
constexpr int32_t kMaxStagesPerTick = 30 * kActionQueueCapacity * 3 + 1;

struct BattleItem;
struct Tile;
struct Unit;

enum ActionCode : uint8_t {
    kTurn = 0,
    kStep = 1,
    kStopWalking = 2,
    kOpenHingedDoor = 3,
    kOpenSlidingDoors = 4,
    kChangeLevel = 5,
    kNone = 6,
    kStandUp = 7,
    kCollapse = 8,
    kSpare9 = 9,
    kLeaveFiringPose = 10,
    kGetUp = 11,
    kEndOfSequence = 12,
    kCancelled = 13,
    kFire = 14,
    kAfterShot = 15,
    kSpare16 = 16,
    kThrow = 17,
    kCloseAction = 18,
};
constexpr int kActionCodeCount = 19;

struct ActionEntry {
    uint8_t code = kNone;             // ActionCode
    Unit* unit = nullptr;
    // Turn: facing; step: direction; level change: +1 or -1; hinged door:
    // its wall slot (2 north, 4 west); sliding doors: the run's direction
    // (2 east, 4 south).
    int8_t value = 0;
    uint8_t x = 0;                    // target tile of doors, fire, throw
    uint8_t y = 0;
    int8_t count = 0;                 // sliding doors: tiles in the run; turn: +1 or -1 a step
    int32_t levelDelta = 0;           // step: -1, 0 or +1
    uint8_t level = 0;
    BattleItem* item = nullptr;       // weapon, grenade or tool
    int32_t accuracy = 0;             // percent
    int32_t timeUnitCost = 0;         // 0 for the later shots of one order
    int32_t mode = 0;                 // ActionMode
    uint8_t collapseKind = 0;         // 0 plays the fall, else at once
    Unit* targetUnit = nullptr;       // close-range action
};

// The HUD's reserve kinds, read through its toggles.
enum TimeUnitReserve : int32_t {
    kReserveNone = -1,
    kReserveAuto = 0,
    kReserveSnap = 1,
    kReserveAimed = 2,
};

struct ActionQueue {
    uint8_t begun = 0;
    uint8_t finished = 0;
    int32_t climbPerFrame = 0;
    Tile* stepTile = nullptr;         // the tile a step leaves
    uint8_t guidedShotEnded = 0;
    int32_t runningIndex = 0;
    std::array<ActionEntry, kActionQueueCapacity> entries{};
    int32_t effectCounter = 0;        // close-range frames; also the explosion flash's ticks
    int32_t walkOffsetX = 0;
    int32_t walkOffsetY = 0;
    Tile* nextTile = nullptr;         // the tile a step enters
    int32_t startHeight = 0;
    int32_t endHeight = 0;
    int32_t runX = 0;
    int32_t runY = 0;
    int32_t runLevel = 0;
    Unit* panickingUnit = nullptr;
    int32_t killsInSequence = 0;
    uint16_t count = 0;               // entries queued
    uint8_t running = 0;              // the queue is playing
    uint8_t reactionSequence = 0;     // the sequence is a reaction shot
    int32_t frameCounter = 0;
    int32_t frameTarget = 0;
    uint8_t mineTriggered = 0;
    uint8_t closeActionRunning = 0;   // the close-range animation is playing
    uint8_t quiet = 0;                // a panic sequence: no messages, no stops
    uint8_t explosionAnimation = 0;   // an explosion flash is being shown

    void Reset();
    // The next free entry with its code and unit, the rest cleared; null
    // when the queue is full.
    ActionEntry* Append(uint8_t code, Unit* unit);
    void AppendEnd();
    void Start();
    // Ends the sequence after the running entry (and the collapses queued
    // right behind it).
    void Interrupt();
    // True refuses an action of `cost` that would eat into the reserve.
    bool CheckTimeUnitReserve(Unit& unit, int32_t cost);
    void BeginAction();
    void AnimateAction();
    void FinishAction();
    // One battle tick of the running entry.
    void Tick();
    // The unit goes out of play: dead or unconscious.
    void DownUnit(Unit* unit);

    ActionEntry& Running() { return entries[static_cast<std::size_t>(runningIndex)]; }
};

extern ActionQueue* gActionQueue;
