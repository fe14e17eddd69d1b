#include "battle/vision.h"

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/tile.h"

// The sight rules come with their own code; until then the battle start
// calls these and nothing is seen or lit, and nobody reacts.
void BuildRayTables() {}
void ComputeLighting(GameObject&) {}
void UpdatePlayerVision(GameObject&) {}
void UpdateVision(Unit&) {}
bool CollectReactors(Unit&) { return false; }

// Shots and throws come with the line-of-fire rules; until then a shot
// flies nowhere and hits nothing, and a thrown item lands on its target.
void GameObject::ComputeDeviation(int32_t) {
    deviationX = 0;
    deviationY = 0;
    deviationZ = 0;
}
void GameObject::BeginShot(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
bool GameObject::TraceShot(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return true; }
bool GameObject::TraceThrow(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, BattleItem*) { return true; }
void GameObject::BeginThrow(int32_t, int32_t, int32_t, int32_t tx, int32_t ty, int32_t tz, BattleItem* item) {
    shotTargetX = tx;
    shotTargetY = ty;
    shotTargetZ = tz;
    thrownItem = item;
    throwInFlight = 1;
}
void GameObject::FireShot(const ActionEntry&) {}
bool GameObject::AnimateShot() {
    shotInProgress = 0;
    shotEndedInsideMap = 1;
    afterShotWait = 0;
    return true;
}
bool GameObject::AnimateThrow() { return true; }
void GameObject::LandThrow() {
    if (!throwInFlight) return;
    throwInFlight = 0;
    tracingUnit = nullptr;
    if (Tile* t = TileAt(shotTargetX / 16, shotTargetY / 16, shotTargetZ / 12); t && thrownItem) t->AddItem(thrownItem);
    thrownItem = nullptr;
}
