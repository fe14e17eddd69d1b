#include "battle/turn_controller.h"

TurnController* gTurnController = nullptr;

// Reaction fire and the alien side come with the turn rules; until then an
// empty queue has nothing to start.
void TurnController::Step() {}
