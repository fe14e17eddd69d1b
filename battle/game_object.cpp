/*
 * Drives the running battle from a periodic tick and answers the basic lookups on the world lists.
 * Tick first passes its gates, then ages the status messages, fades the explosion flashes,
 * advances the action queue and last runs a pending battle end. The lookups turn a number or a
 * tile position into a stored pointer and check its range first, so bad input gives null or the
 * shared empty type. The projection constants stay zero until ComputeProjectionConstants has run.
 */
#include "battle/game_object.h"

#include <algorithm>
#include <cmath>

#include "battle/action_queue.h"
#include "battle/item_type.h"
#include "battle/turn_controller.h"
#include "battleui/frame_renderer.h"
#include "platform/call_log.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "platform/surface.h"
#include "platform/timers.h"

constinit GameObject gGame;
double gIsoScale = 0;
double gIsoAngle = 0;

void GameObject::Construct() {
    hudMinimised = 0;
    hudLampCounter = 0;
    statsFromInventory = 0;
    typewriterCounter = 0;
    battleReady = 0;
    tracingUnit = nullptr;
    animationPhase = 0;
    battleOver2 = 0;
    doubleTapWindow = 0;
    scrollZones = {};
    penHoldCounter = kPenHoldMax;
    // Drawn before the generator is seeded, so it is the same every run.
    hudLampColour = Random(3);
    ReadSettings();
}

void GameObject::Destroy() {}

void GameObject::Tick() {
    if (battleOver) return;
    // The strategic layer's game-timer hook does nothing.
    if (strategyMode) return;
    // The battle holds still while the alien-turn overlay fades in or out.
    if (alienFadeLevel != 0 && alienFadeLevel != 10) return;
    if (!battleActive) return;
    // Messages stay up through the alien turn.
    if (!AlienTurnRunning()) {
        // The clamp keeps the loop inside the timer array. Every timer counts down, but only
        // message 0 is tested, so at most one message leaves per tick.
        int32_t count = std::clamp(statusMessageCount, 0, kStatusMessages);
        for (int32_t i = 0; i < count; ++i) statusMessageTimers[static_cast<size_t>(i)]--;
        if (count > 0 && statusMessageTimers[0] <= 0) PopStatusMessage();
    }
    // Must come before the hold below: this call clears the flags that hold the queue, so a held
    // queue could not get free if it came later. On the tick that clears them the queue already
    // moves on.
    TickExplosionFlashes();
    if (!gActionQueue) return;
    // A fuse's explosion on screen holds the queue until its flash is over.
    if (gActionQueue->explosionAnimation && explosionInProgress) return;
    gActionQueue->Tick();
    // Reached only on ticks that also advance the queue, so an explosion that holds the queue
    // delays the end of the battle too.
    RunPendingBattleEnd();
}

void GameObject::TickExplosionFlashes() {
    if (!gActionQueue || !gActionQueue->explosionAnimation) return;
    const int32_t rows = MapRows();
    const int32_t columns = MapColumns();
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < columns; ++x)
                if (Tile* t = tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)])
                    t->LowerFlash();
    gActionQueue->effectCounter++;
    if (gActionQueue->effectCounter >= kExplosionFlashTicks) {
        gActionQueue->explosionAnimation = 0;
        explosionInProgress = 0;
        gFrameRenderer.RenderFrame();
    }
}

void GameObject::SetGameSpeed(int32_t speed) {
    gamespeed = std::clamp(speed, 0, 4);
    StopBattleTimers();
    StartBattleTimers();
}

void GameObject::FadeStep() {
    fadeCounter--;
    gFrameRenderer.RenderFrame();
}

void GameObject::Present() { PresentFrame(); }

ItemType* GameObject::FindItemType(int32_t number) const {
    int32_t count = std::min<int32_t>(itemTypeCount, kMaxItemTypes);
    if (number < 0 || number >= count) return nullptr;
    return itemTypes[static_cast<size_t>(number)];
}

ItemType* GameObject::ItemTypeFor(int32_t number) const {
    if (ItemType* type = FindItemType(number)) return type;
    // Whatever a careless caller wrote into it does not outlive the next
    // lookup.
    gEmptyItemType = ItemType{};
    // All failed lookups share this one record, so a pointer kept from an earlier miss is wiped by
    // the next.
    return &gEmptyItemType;
}

// Seven blocks would give 70 tiles and are cut to 60, the size of the tile array.
int32_t GameObject::MapColumns() const { return std::min<int32_t>(mapWidth * kBlockTiles, kMapMaxTiles); }

int32_t GameObject::MapRows() const { return std::min<int32_t>(mapLength * kBlockTiles, kMapMaxTiles); }

Tile* GameObject::TileAt(int32_t x, int32_t y, int32_t level) const {
    if (level < 0 || level >= kMapLevels || x < 0 || y < 0 || x >= MapColumns() || y >= MapRows()) return nullptr;
    return tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)];
}

Craft* GameObject::CraftAt(int32_t index) const {
    if (index < 0 || index >= std::min<int32_t>(craftCount, kMaxCraft)) return nullptr;
    return craft[static_cast<size_t>(index)];
}

void ComputeProjectionConstants() {
    // About 1.118, and the angle below about 1.107 radians (63.4 degrees).
    gIsoScale = std::sqrt(320.0) * 0.0625;
    gIsoAngle = std::atan2(32.0, 16.0);
}

bool GameObject::IsBusy() const {
    return shotInProgress || impactShown || throwInFlight || (gActionQueue && gActionQueue->running);
}
