// Alternates the player's turn and the alien turn. Made by the battle start,
// freed by the battle close. So far it holds the turn flag; the turn rules
// and reaction fire come with their own code.
#pragma once

#include <cstdint>

struct TurnController {
    uint8_t alienTurn = 0;   // 1 during the alien turn
};

extern TurnController* gTurnController;

// True while a battle's alien turn runs.
inline bool AlienTurnRunning() { return gTurnController && gTurnController->alienTurn; }
