#include "battle/turn_controller.h"

TurnController* gTurnController = nullptr;
