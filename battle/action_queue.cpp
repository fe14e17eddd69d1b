#include "battle/action_queue.h"

ActionQueue* gActionQueue = nullptr;

// Nothing is queued yet: the entries come with the action rules.
void ActionQueue::Tick() {}

// Going out of play (the body, the morale of the others, the down list)
// comes with the unit rules; until then the battle start calls it for the
// crash victims, who keep only their health of 0.
void ActionQueue::DownUnit(Unit*) {}
