#include "battle/action_queue.h"

ActionQueue* gActionQueue = nullptr;

// Nothing is queued yet: the entries come with the action rules.
void ActionQueue::Tick() {}
