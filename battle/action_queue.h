// The queue of unit actions every order of a battle is played through. Made
// by the battle start, freed by the battle close. So far it holds what the
// battle tick and the explosion flash read; the entries and their stages
// come with the action rules.
#pragma once

#include <cstdint>

constexpr int32_t kExplosionFlashTicks = 12;

struct Unit;

struct ActionQueue {
    int32_t effectCounter = 0;        // also the explosion flash's tick counter
    uint16_t count = 0;               // entries queued
    uint8_t running = 0;              // the queue is playing
    uint8_t closeActionRunning = 0;   // the close-range animation is playing
    uint8_t quiet = 0;                // a panic sequence: no messages, no stops
    uint8_t explosionAnimation = 0;   // an explosion flash is being shown

    // One battle tick of the running entry.
    void Tick();
    // The unit goes out of play: dead or unconscious.
    void DownUnit(Unit* unit);
};

extern ActionQueue* gActionQueue;
