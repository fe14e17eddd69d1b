// Alternates the player's turn and the alien turn and plays reaction fire.
// Made by the battle start, freed by the battle close. The action queue
// reads and writes its fields; the turn rules come with their own code.
#pragma once

#include <array>
#include <cstdint>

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

    // Called by the action queue whenever it is empty.
    void Step();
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
