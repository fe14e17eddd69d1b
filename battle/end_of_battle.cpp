#include "battle/game_object.h"

// The settling of a battle comes with its own code; until then an abort is
// only recorded.
void GameObject::EndBattle(uint8_t abortedByPlayer) {
    if (abortedByPlayer) aborted = 1;
}
