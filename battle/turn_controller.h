// Alternates the player's turn and the alien turn and plays reaction fire.
// Made by the battle start, freed by the battle close. The action queue
// steps it whenever it is empty; the alien side's decisions are in
// battle/alien_turn.cpp.
#pragma once

#include <array>
#include <cstdint>

struct BattleItem;
struct RouteNode;
struct Tile;
struct Unit;

constexpr int kReactorSlots = 61;
constexpr int kMaxReactors = kReactorSlots - 1;

enum TurnState : int32_t {
    kTurnIdle = 0,
    kReactionDue = 1,
    kReactionDone = 2,
    kAlienAiStepping = 3,
};

// No alien turn takes more AI steps than this: every step that leaves an
// alien in play spends some of its time units, so a sound turn ends far
// below it, and a broken one still hands the turn back.
constexpr int32_t kMaxAlienStepsPerTurn = 4000;

struct TurnController {
    // Slot 0: the unit whose move set off reaction fire; 1..count the
    // reactors in the order found.
    std::array<Unit*, kReactorSlots> reactors{};
    int32_t reactorCount = 0;
    uint8_t alienTurn = 0;            // 1 during the alien turn
    int32_t state = kTurnIdle;        // TurnState
    uint8_t acted = 0;                // the alien AI queued something in its last step
    Unit* savedSelection = nullptr;   // the player's selection when the turn ended
    Unit* shownUnit = nullptr;        // the unit last shown in the alien turn
    Unit* cameraUnit = nullptr;       // set while the player watches the alien turn

    // The AI's own bookkeeping within one alien turn: the steps taken, and
    // the alien that acted last with its time units then (an action that
    // spent nothing ends that alien's turn).
    int32_t alienSteps = 0;
    uint8_t stepCapReached = 0;       // the last alien turn was cut off
    Unit* lastActor = nullptr;
    uint16_t lastActorTimeUnits = 0;

    void Reset();
    // The interface's end-turn button.
    void EndPlayerTurn();
    // The alien AI found nobody who acts any more.
    void EndAlienTurn();
    // The starts of each side's turn.
    void BeginAlienTurn();
    void BeginPlayerTurn();
    // Called by the action queue whenever it is empty: the next reaction
    // shot, or the next alien action.
    void Step();
    // One decision of the alien side (battle/alien_turn.cpp).
    void StepAlienAi();
    // Whether the route node's size class suits the unit (the AI's walks).
    bool NodeFitsUnit(const Unit& unit, const RouteNode& node) const;
    // Reloads an empty weapon from the unit's spare clips; true when the
    // weapon can fire.
    bool AutoReload(BattleItem* item, Unit& unit);
    // True when the reactor wins the contest against the mover.
    bool ReactionContest(const Unit& reactor, const Unit& mover) const;
    // The primed grenades on a tile count down one turn; those that run out
    // go off (battle/explosions.cpp).
    void CountDownFuses(Tile& tile);
};

extern TurnController* gTurnController;

// True while a battle's alien turn runs.
inline bool AlienTurnRunning() { return gTurnController && gTurnController->alienTurn; }

// How squarely a unit with this facing looks at a point (dx, dy) tiles away:
// 2 straight ahead, 1 nearly, else 0.
int32_t ReactionTier(int32_t facing, int32_t dx, int32_t dy);
