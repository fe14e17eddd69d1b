// The queue of unit actions every order of a battle is played through. Made
// by the battle start, freed by the battle close. So far it holds what the
// battle tick and the explosion flash read; the entries and their stages
// come with the action rules.
#pragma once

#include <cstdint>

constexpr int32_t kExplosionFlashTicks = 12;

struct ActionQueue {
    int32_t effectCounter = 0;        // also the explosion flash's tick counter
    uint8_t explosionAnimation = 0;   // an explosion flash is being shown

    // One battle tick of the running entry.
    void Tick();
};

extern ActionQueue* gActionQueue;
