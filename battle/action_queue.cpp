/*
 * Plays a queued sequence of unit actions, one entry at a time, through a begin, an animate and a
 * finish stage. Tick drives it: BeginAction checks costs and sets the entry up, AnimateAction runs
 * in the following stages until finished is set, and FinishAction applies the result and moves
 * runningIndex on. A refusal, sighting, mine or reaction cuts the sequence by rewriting the
 * entries behind the running one. Callers append entries and then call Start. When the queue is
 * empty, Tick turns to the turn controller for more.
 */
#include "battle/action_queue.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_item.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/path_search.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battle/vision.h"
#include "battleui/frame_renderer.h"
#include "battleui/hud.h"
#include "platform/game_data.h"
#include "platform/sound.h"
#include "platform/tile_part.h"

ActionQueue* gActionQueue = nullptr;

namespace {

// Texts of the refusals and stops.
constexpr int32_t kTextNoTimeUnits = 1;
constexpr int32_t kTextTooTired = 2;
constexpr int32_t kTextNewSighting = 3;
constexpr int32_t kTextCannotReach = 4;
constexpr int32_t kTextReserve = 48;
constexpr int32_t kTextFirstReserveKind = 49;   // + the reserve kind

constexpr int32_t kStepCost = 3;
constexpr int32_t kStepReserveCost = 4;
constexpr int32_t kDoorCost = 4;
constexpr int32_t kLevelChangeCost = 8;
constexpr int32_t kStandUpCost = 2;
constexpr int32_t kStepFrames = 7;
constexpr int32_t kDoorFrames = 4;
constexpr int32_t kHingedSwingFrame = 3;
constexpr int32_t kCollapseFrames = 8;
constexpr int32_t kCloseActionFrames = 12;
constexpr int32_t kAfterShotWaitFrames = 10;
constexpr int32_t kLevelPixels = 40;   // the drawing height of a step onto another level

// Pixels a stepping unit moves per frame, by facing.
constexpr std::array<std::array<int32_t, 2>, kFacingCount> kWalkVectors = {{
    {2, -1}, {4, 0}, {2, 1}, {0, 2}, {-2, 1}, {-4, 0}, {-2, -1}, {0, -2},
}};

GameObject& Game() { return gGame; }

void Say(int32_t textId) {
    if (textId < 0 || textId >= kTextSlots) return;
    Game().PushStatusMessage(gTexts[static_cast<size_t>(textId)].data(), false);
}

// A negative cost counts as 0 and the result stops at 0, because the cast to uint16_t would turn a
// negative remainder into a huge number.
void PayTimeUnits(Unit& u, int32_t cost) {
    u.timeUnits = static_cast<uint16_t>(std::max<int32_t>(0, u.timeUnits - std::max<int32_t>(0, cost)));
}

void PayEnergy(Unit& u, int32_t cost) {
    u.energy = static_cast<uint16_t>(std::max<int32_t>(0, u.energy - std::max<int32_t>(0, cost)));
}

// A controlled alien or a damaged save may carry a strength of 0; it
// counts as 1.
int32_t StepEnergy(const Unit& u) {
    int32_t strength = std::max<int32_t>(1, u.strength);
    // A weight of 30 with a strength of 20 gives 2 + 120 / 20 = 8 energy for one step.
    return 2 + 4 * u.carriedWeight / strength;
}

// A missing tile or one without content counts as flat ground. Raised content has a negative
// offset, so callers negate the value to get a height.
int32_t ContentHeight(const Tile* t) { return t && t->Content() ? t->Content()->heightOffset : 0; }

bool ReactionFireRunning() {
    return gTurnController &&
           (gTurnController->state == kReactionDue || gTurnController->state == kReactionDone);
}

bool WatchedAlienTurnQuiet() {
    // The alien turn plays unseen actions without a sound.
    return AlienTurnRunning() && !gTurnController->cameraUnit && !(gActionQueue && gActionQueue->explosionAnimation);
}

// Returns -1 for units that move silently. Units without a sound of their own take it from the
// tile they leave: its content first, then its floor, and 33 where there is no floor.
int32_t StepSound(const Unit& u, const Tile* from) {
    switch (u.unitType) {
        case kUnitTankGun:
        case kUnitTankRockets:
        case kUnitTankBeam: return 31;
        case kUnitFlyingTankArc:
        case kUnitFlyingTankSeeker:
        case kUnitOrbix: return 30;
        case kUnitOphrin: return 34;
        case kUnitHovrel:
        case kUnitLumarch: return 33;
        case kUnitGlomer:
        case kUnitRokhul: return -1;
        default: break;
    }
    if (!from || !from->Floor()) return 33;
    const TilePart* part = from->Content() ? from->Content() : from->Floor();
    return part->StepSoundNumber();
}

void ClearAllTrailMarks() {
    GameObject& g = Game();
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < g.MapRows(); ++y)
            for (int32_t x = 0; x < g.MapColumns(); ++x)
                if (Tile* t = g.TileAt(x, y, level)) t->flags &= static_cast<uint8_t>(~kTileTrail);
}

Tile* VoxelTile(double x, double y, double z) {
    // Tested before the casts, which cut towards zero and would put -0.5 on tile 0. A tile
    // measures 16 x 16 x 12, so the point (40, 8, 30) lies on column 2, row 0, level 2.
    if (x < 0 || y < 0 || z < 0) return nullptr;
    return Game().TileAt(static_cast<int32_t>(x) / 16, static_cast<int32_t>(y) / 16, static_cast<int32_t>(z) / 12);
}

Tile* LeadingTrailTile() { return VoxelTile(Game().trailX[0], Game().trailY[0], Game().trailZ[0]); }

void ClearTrailPointMarks() {
    GameObject& g = Game();
    for (int i = 0; i < kShotTrailPoints; ++i)
        if (Tile* t = VoxelTile(g.trailX[static_cast<size_t>(i)], g.trailY[static_cast<size_t>(i)],
                                g.trailZ[static_cast<size_t>(i)]))
            t->flags &= static_cast<uint8_t>(~kTileTrail);
}

Unit* FirstOwnUnit() { return Game().playerUnitCount > 0 ? Game().playerUnits[0] : nullptr; }

// Refreshes the unit's vision as well as answering. Callers therefore test it before the quiet
// flag, so that a quiet sequence still updates what the unit sees.
bool NewSightingFor(Unit& u) {
    Game().seenChange = 0;
    UpdateVision(u);
    return Game().seenChange != 0;
}

template <size_t N>
void RemoveFromList(std::array<Unit*, N>& list, int32_t& count, Unit* u) {
    // The count is clamped first so that a bad value cannot lead outside the array. The order of
    // the remaining units is kept, and a unit that is not listed leaves the count alone.
    int32_t n = std::clamp<int32_t>(count, 0, static_cast<int32_t>(N));
    for (int32_t i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)] == u) {
            for (int32_t j = i + 1; j < n; ++j) list[static_cast<size_t>(j - 1)] = list[static_cast<size_t>(j)];
            list[static_cast<size_t>(n - 1)] = nullptr;
            count = n - 1;
            return;
        }
}

template <size_t N>
void AddToList(std::array<Unit*, N>& list, int32_t& count, Unit* u) {
    // A unit already listed is not added twice, and a full list drops the newcomer; in both cases
    // the count stays as it was.
    int32_t n = std::clamp<int32_t>(count, 0, static_cast<int32_t>(N));
    for (int32_t i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)] == u) return;
    if (n >= static_cast<int32_t>(N)) return;
    list[static_cast<size_t>(n)] = u;
    count = n + 1;
}

}  // namespace

void ActionQueue::Reset() {
    count = 0;
    running = 0;
    reactionSequence = 0;
}

// The slot is cleared first, since entries of an earlier sequence stay in the array after the
// count returns to 0. A full queue gives null, so callers must test the result. The pointer names
// a slot, not an action: QueueCollapse may later shift the entries behind the running one.
ActionEntry* ActionQueue::Append(uint8_t code, Unit* unit) {
    if (count >= kActionQueueCapacity) return nullptr;
    ActionEntry& e = entries[count++];
    e = ActionEntry{};
    e.code = code;
    e.unit = unit;
    return &e;
}

void ActionQueue::AppendEnd() { Append(kEndOfSequence, Game().selectedUnit); }

// Plays from entry 0 whatever was played before; an empty queue is not started.
void ActionQueue::Start() {
    if (count == 0) return;
    runningIndex = 0;
    running = 1;
    begun = 0;
    finished = 0;
}

// Ends the sequence behind the running entry by writing an end mark over the next one and cutting
// the count there. With entry 2 running and a collapse in entry 3, the mark goes into entry 4 and
// the count becomes 5. The running entry itself is only marked finished, so FinishAction still
// applies its result unless its code was changed to kCancelled.
void ActionQueue::Interrupt() {
    if (count == 0) return;
    // A collapse queued right behind the running entry still plays: a mine
    // under a step must not leave its victim standing.
    int32_t next = runningIndex + 1;
    while (next < count && next < kActionQueueCapacity && entries[static_cast<size_t>(next)].code == kCollapse) ++next;
    if (next < kActionQueueCapacity) {
        ActionEntry& e = entries[static_cast<size_t>(next)];
        // Read before the entry is cleared, as the mark keeps the unit of the entry it replaces.
        Unit* unit = e.unit ? e.unit : Game().selectedUnit;
        e = ActionEntry{};
        e.code = kEndOfSequence;
        e.unit = unit;
        count = static_cast<uint16_t>(next + 1);
    } else {
        // No slot is left for an end mark; the sequence then ends when runningIndex reaches the
        // count.
        count = static_cast<uint16_t>(kActionQueueCapacity);
    }
    finished = 1;
    UpdatePlayerVision(Game());
}

// Returns true when the cost would break into the time units held back for a shot, and then the
// caller must refuse the action. With 60 maximum units and a shot cost of 25 percent the reserve
// is 15: a unit with 17 left may not spend 3. It says its own messages, which is why callers
// refuse with text 0.
bool ActionQueue::CheckTimeUnitReserve(Unit& unit, int32_t cost) {
    const int32_t kind = ChosenTimeUnitReserve();
    if (kind < kReserveAuto || kind > kReserveAimed) return false;
    int32_t reserve = 0;
    for (const BattleItem* item : {unit.handA, unit.handB}) {
        if (!item || !item->itemType) continue;
        const ItemType& type = *item->itemType;
        // A clip in the hand of a normal unit fires nothing and so needs no reserve; large units
        // skip this test.
        if (!unit.IsLarge() && type.IsClip()) continue;
        int32_t r = unit.maxTimeUnits * type.timeCost[static_cast<size_t>(kind)] / 100;
        // A weapon without auto fire keeps its snap shot in reserve instead.
        if (kind == kReserveAuto && r == 0) r = unit.maxTimeUnits * type.timeCost[kFireSnap] / 100;
        // The dearer of the two hands decides.
        reserve = std::max(reserve, r);
    }
    // A unit that is already below the reserve has nothing left to protect and may spend freely.
    if (unit.timeUnits >= reserve && unit.timeUnits - cost < reserve) {
        if (!quiet) {
            Say(kTextReserve);
            Say(kTextFirstReserveKind + kind);
        }
        return true;
    }
    return false;
}

namespace {

// The running entry is refused: cancelled, and the sequence ends after it.
void Refuse(ActionQueue& q, int32_t textId) {
    // Text 0 refuses without a word. The code must change before the interrupt's finish stage:
    // FinishAction does nothing special for kCancelled, so a refused step or door is neither paid
    // for nor carried out.
    if (textId > 0 && !q.quiet) Say(textId);
    q.Running().code = kCancelled;
    q.Interrupt();
}

// A new sighting after a door keeps the entry after the running one as a
// stop and ends the sequence behind it.
void CutAfterNext(ActionQueue& q) {
    // Collapses queued behind the running entry are passed over and still play. With entry 1
    // running and no collapse, entry 2 becomes the stop, entry 3 the end, and the count is 4. The
    // stop clears the walking flag of this very unit, while the end mark clears only that of the
    // selected one.
    int32_t next = q.runningIndex + 1;
    while (next < q.count && next < kActionQueueCapacity && q.entries[static_cast<size_t>(next)].code == kCollapse)
        ++next;
    if (next >= kActionQueueCapacity) return;
    Unit* unit = q.Running().unit;
    ActionEntry& stop = q.entries[static_cast<size_t>(next)];
    stop = ActionEntry{};
    stop.code = kStopWalking;
    stop.unit = unit;
    if (next + 1 < kActionQueueCapacity) {
        ActionEntry& end = q.entries[static_cast<size_t>(next + 1)];
        end = ActionEntry{};
        end.code = kEndOfSequence;
        end.unit = unit;
        q.count = static_cast<uint16_t>(next + 2);
    } else {
        // The stop took the last slot, so the sequence ends by its count without an end mark.
        q.count = static_cast<uint16_t>(next + 1);
    }
}

Tile* EntryTile(const ActionEntry& e) { return Game().TileAt(e.x, e.y, e.level); }

bool StepBlockedAt(const Unit& u, int32_t x, int32_t y, int32_t level) {
    // A large unit covers 2 x 2 tiles from its corner. Its own tiles must not count as blocked,
    // because a step of one tile overlaps the place it already stands on.
    const int32_t size = u.IsLarge() ? 2 : 1;
    for (int32_t dy = 0; dy < size; ++dy)
        for (int32_t dx = 0; dx < size; ++dx)
            if (const Tile* t = Game().TileAt(x + dx, y + dy, level); t && t->HasActiveUnit() && t->occupant != &u)
                return true;
    return false;
}

void BeginStep(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    GameObject& g = Game();
    // Nothing is paid here: AnimateStep takes the time units and FinishStep the energy, so a
    // refused step costs nothing.
    if (u.timeUnits < kStepCost) return Refuse(q, kTextNoTimeUnits);
    if (u.energy < StepEnergy(u)) return Refuse(q, kTextTooTired);
    if (q.CheckTimeUnitReserve(u, kStepReserveCost)) return Refuse(q, 0);
    if (!u.tile || e.value < 0 || e.value >= kFacingCount) return Refuse(q, 0);
    const DirectionStep& d = gDirections[static_cast<size_t>(e.value)];
    const int32_t nx = u.tile->x + d.dx;
    const int32_t ny = u.tile->y + d.dy;
    const int32_t nl = u.tile->level + e.levelDelta;
    Tile* next = g.TileAt(nx, ny, nl);
    if (!next || StepBlockedAt(u, nx, ny, nl)) return Refuse(q, 0);
    q.stepTile = u.tile;
    q.nextTile = next;
    g.SetViewLevel(u.tile->level + 1);
    q.frameCounter = 0;
    g.actionFrame = 1;
    const auto& v = kWalkVectors[static_cast<size_t>(e.value)];
    q.walkOffsetX = v[0];
    q.walkOffsetY = v[1];
    u.drawOffsetX = v[0];
    u.drawOffsetY = v[1];
    u.flags |= kUnitWalking;
    // Heights count upwards. A step up a level always ends at 40, whatever lies on the next tile,
    // while a step down takes 40 off the next tile's height.
    q.startHeight = -ContentHeight(u.tile);
    q.endHeight = -ContentHeight(next);
    if (e.levelDelta > 0) q.endHeight = kLevelPixels;
    else if (e.levelDelta < 0) q.endHeight -= kLevelPixels;
    // Height change for one of the eight drawn positions. From flat ground up one level it is 40 /
    // 8 = 5 pixels.
    q.climbPerFrame = (q.endHeight - q.startHeight) / 8;
    u.UpdatePose();
    // Everything above must be set up in any case; only the sound depends on whether the player
    // can follow the action.
    if (WatchedAlienTurnQuiet()) return;
    if (int32_t sound = StepSound(u, u.tile); sound >= 0) PlaySoundEffect(sound);
}

void AnimateStep(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    GameObject& g = Game();
    const int32_t f = ++q.frameCounter;
    g.actionFrame = (g.actionFrame + 1) % 8;
    // Frames 2, 4 and 6 pay one unit each, which adds up to the kStepCost tested in BeginStep.
    // Changing kStepFrames changes the price as well.
    if (f % 2 == 0) PayTimeUnits(u, 1);
    // Halfway, the unit is moved to the next tile. From here on its offsets are measured from the
    // new tile instead of the old one.
    if (f == 4 && q.nextTile) {
        u.PlaceOnTiles(q.nextTile->x, q.nextTile->y, q.nextTile->level);
        // A flier counts as airborne exactly when the tile it reaches has no floor.
        if (u.Flies()) {
            if (q.nextTile->Floor()) u.flags &= static_cast<uint8_t>(~kUnitAirborne);
            else u.flags |= kUnitAirborne;
            u.UpdatePose();
        }
    }
    const auto& v = kWalkVectors[static_cast<size_t>(std::clamp<int32_t>(e.value, 0, 7))];
    // The offset grows to 4 vectors on the old tile and then runs from -3 to 0 on the new one. For
    // facing 1 the x offsets are 4 in BeginStep, then 8, 12, 16, -12, -8, -4, 0.
    const int32_t k = f < 4 ? f + 1 : f - 7;
    q.walkOffsetX = v[0] * k;
    q.walkOffsetY = v[1] * k;
    u.drawOffsetX = q.walkOffsetX;
    u.drawOffsetY = q.walkOffsetY;
    // Negative values draw the unit higher. Climbing 5 per frame gives -5, -10, -15 on the lower
    // tile, then 15, 10, 5, 0 on the upper one.
    u.verticalOffset = f < 4 ? -q.climbPerFrame * f : q.climbPerFrame * (7 - f);
    if (f >= kStepFrames) q.finished = 1;
}

void FinishStep(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    GameObject& g = Game();
    u.drawOffsetX = u.drawOffsetY = u.verticalOffset = 0;
    q.walkOffsetX = q.walkOffsetY = 0;
    // Movement in the air takes no energy. The flag is the one AnimateStep set for the tile just
    // reached.
    if (!u.HasFlag(kUnitAirborne)) PayEnergy(u, StepEnergy(u));
    // On content 16 or more high, one level more is shown.
    if (u.tile) g.SetViewLevel(u.tile->level + (ContentHeight(u.tile) <= -16 ? 2 : 1));
    // Cleared before the mine check, so that the test below sees only mines set off by this step.
    q.mineTriggered = 0;
    g.CheckMinesAround(u.tile);
    // Called from the finish stage: the interrupt rewrites the entry that FinishAction is about to
    // move on to.
    const auto stop = [&] {
        u.flags &= static_cast<uint8_t>(~kUnitWalking);
        q.Interrupt();
    };
    // Reaction fire comes first, then a new sighting, then a mine; only the first that applies is
    // handled.
    if (CollectReactors(u)) {
        stop();
        // The state is set after the cut. When the sequence has ended, Tick calls the controller's
        // Step, which finds the reaction due.
        if (gTurnController) gTurnController->state = kReactionDue;
    } else if (NewSightingFor(u) && !q.quiet) {
        Say(kTextNewSighting);
        stop();
    } else if (q.mineTriggered) {
        stop();
    } else if (gTurnController && gTurnController->cameraUnit && u.tile && !u.tile->IsVisibleNow()) {
        gTurnController->cameraUnit = nullptr;
    }
}

void BeginTurn(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    if (e.value < 0 || e.value >= kFacingCount || u.facing >= kFacingCount) return Refuse(q, 0);
    // The number of single facings to turn, and so the number of frames and, outside reaction
    // fire, of time units.
    q.frameTarget = FacingDistance(u.facing, e.value);
    q.frameCounter = 0;
    if (u.timeUnits < 1 && !ReactionFireRunning()) return Refuse(q, kTextNoTimeUnits);
    // The entry's count field holds the turning direction for AnimateTurn.
    e.count = TurnIsClockwise(u.facing, e.value) ? 1 : -1;
}

// Turns one facing per call and pays for each separately. A unit that is stopped halfway keeps the
// facing it has reached and loses only the units already spent. A target of 0 ends at once without
// cost.
void AnimateTurn(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    if (q.frameCounter >= q.frameTarget) {
        q.finished = 1;
        return;
    }
    // Reaction fire turns the reactor for free.
    if (!ReactionFireRunning()) {
        if (u.timeUnits < 1) {
            if (!q.quiet) Say(kTextNoTimeUnits);
            q.Interrupt();
            return;
        }
        if (q.CheckTimeUnitReserve(u, 1)) {
            q.Interrupt();
            return;
        }
        PayTimeUnits(u, 1);
    }
    // Adding kFacingCount keeps the sum from going negative: from facing 0, a step of -1 gives (0
    // - 1 + 8) % 8 = 7.
    u.facing = static_cast<uint8_t>((u.facing + e.count + kFacingCount) % kFacingCount);
    q.frameCounter++;
    if (NewSightingFor(u) && !q.quiet) {
        u.aiDone = 0;
        Say(kTextNewSighting);
        q.Interrupt();
        return;
    }
    if (q.frameCounter >= q.frameTarget) q.finished = 1;
}

void BeginHingedDoor(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    // Only tested here; FinishHingedDoor pays once the door is open.
    if (u.timeUnits < kDoorCost) return Refuse(q, kTextNoTimeUnits);
    if (q.CheckTimeUnitReserve(u, kDoorCost)) return Refuse(q, 0);
    q.frameCounter = 0;
    PlaySoundEffect(26);
}

void AnimateDoor(ActionQueue& q, ActionEntry& e) {
    q.frameCounter++;
    if (e.code == kOpenHingedDoor) {
        // The tile changes on the third of four frames, once, and an entry whose tile is off the
        // map opens nothing.
        if (q.frameCounter == kHingedSwingFrame)
            if (Tile* t = EntryTile(e)) t->OpenHingedDoor(e.value);
    } else {
        Game().actionFrame++;
    }
    if (q.frameCounter >= kDoorFrames) q.finished = 1;
}

void FinishHingedDoor(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    PayTimeUnits(u, kDoorCost);
    q.mineTriggered = 0;
    Game().CheckMinesAround(u.tile);
    if (!q.mineTriggered && NewSightingFor(u) && !q.quiet) {
        Say(kTextNewSighting);
        // Cuts behind the next entry instead of interrupting, so that the unit is first taken out
        // of walking.
        CutAfterNext(q);
    }
    UpdatePlayerVision(Game());
}

// Calls `each` for the tiles of a sliding-door run.
template <typename F>
void ForRun(ActionQueue& q, const ActionEntry& e, F each) {
    // A run goes east or south from the entry's tile. BeginSlidingDoors and FinishSlidingDoors
    // both use this walk and so reach the same tiles.
    const DirectionStep& along = gDirections[static_cast<size_t>(e.value == kEast ? kEast : kSouth)];
    // The clamp keeps a bad count from looping beyond the longest possible map side.
    const int32_t n = std::clamp<int32_t>(e.count, 0, kMapMaxTiles);
    for (int32_t i = 0; i < n; ++i) {
        q.runX = e.x + i * along.dx;
        q.runY = e.y + i * along.dy;
        q.runLevel = e.level;
        if (Tile* t = Game().TileAt(q.runX, q.runY, q.runLevel)) each(*t);
    }
}

void BeginSlidingDoors(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    if (u.timeUnits < kDoorCost) return Refuse(q, kTextNoTimeUnits);
    if (q.CheckTimeUnitReserve(u, kDoorCost)) return Refuse(q, 0);
    // Doors lined up eastwards are opened as north-side doors, the others not.
    const bool north = e.value == kEast;
    ForRun(q, e, [&](Tile& t) { t.BeginSlidingDoorOpening(north); });
    q.frameCounter = 0;
    Game().actionFrame = 0;
    PlaySoundEffect(27);
}

void FinishSlidingDoors(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    ForRun(q, e, [](Tile& t) { t.FinishSlidingDoorOpening(); });
    PayTimeUnits(u, kDoorCost);
    if (NewSightingFor(u) && !q.quiet) {
        Say(kTextNewSighting);
        CutAfterNext(q);
    }
    UpdatePlayerVision(Game());
    q.mineTriggered = 0;
    Game().CheckMinesAround(u.tile);
    // If a sighting has already placed a stop, this writes the end mark over it; a collapse queued
    // by the mine is passed over and plays first.
    if (q.mineTriggered) q.Interrupt();
}

void BeginLevelChange(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    GameObject& g = Game();
    // Nothing leaves the four levels; such an order is dropped without a word.
    if (!u.tile || (e.value != 1 && e.value != -1)) return Refuse(q, 0);
    const int32_t level = u.tile->level;
    if (level + e.value < 0 || level + e.value >= kMapLevels) return Refuse(q, 0);
    if (u.timeUnits < kLevelChangeCost) return Refuse(q, kTextNoTimeUnits);
    if (q.CheckTimeUnitReserve(u, kLevelChangeCost)) return Refuse(q, 0);
    // The tile whose content shortens the way: the one below when sinking, the unit's own when
    // rising.
    const Tile* measure = nullptr;
    if (e.value < 0) {
        g.SetViewLevel(level + 1);
        measure = g.TileAt(u.tile->x, u.tile->y, level - 1);
    } else {
        u.flags |= kUnitAirborne;
        u.UpdatePose();
        measure = u.tile;
        if (g.viewLevel < level + 2) g.SetViewLevel(level + 2);
    }
    // At 2 pixels a frame, flat ground takes 24 / 2 = 12 frames and content with an offset of -8
    // takes (24 - 8) / 2 = 8.
    q.frameTarget = (24 + ContentHeight(measure)) / 2;
    q.frameCounter = 0;
}

void AnimateLevelChange(ActionQueue& q, ActionEntry& e) {
    q.frameCounter++;
    // Rising gives negative offsets, which draw the unit higher. The entry ends on the call after
    // the last drawn frame.
    if (q.frameCounter <= q.frameTarget) e.unit->verticalOffset = q.frameCounter * e.value * -2;
    else q.finished = 1;
}

void FinishLevelChange(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    GameObject& g = Game();
    PayTimeUnits(u, kLevelChangeCost);
    // The unit changes tiles only now, so its vertical offset has to go back to 0 together with
    // the move.
    if (u.tile) u.PlaceOnTiles(u.tile->x, u.tile->y, u.tile->level + e.value);
    u.verticalOffset = 0;
    // Without a floor underneath, the unit stays airborne, also after sinking.
    if (u.tile && u.tile->Floor()) {
        u.flags &= static_cast<uint8_t>(~kUnitAirborne);
        u.UpdatePose();
    }
    ComputeLighting(g);
    if (e.value < 0 && u.tile) g.SetViewLevel(u.tile->level + 1);
    if (NewSightingFor(u) && !q.quiet) {
        Say(kTextNewSighting);
        q.Interrupt();
        return;
    }
    q.mineTriggered = 0;
    g.CheckMinesAround(u.tile);
    if (q.mineTriggered) q.Interrupt();
    else UpdatePlayerVision(g);
}

void BeginStandUp(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    // A unit already standing pays nothing; the entry simply ends in the next stage.
    if (!u.HasFlag(kUnitKneeling)) return;
    if (u.timeUnits < kStandUpCost) return Refuse(q, kTextNoTimeUnits);
    if (q.CheckTimeUnitReserve(u, kStandUpCost)) return Refuse(q, 0);
    PayTimeUnits(u, kStandUpCost);
    u.flags &= static_cast<uint8_t>(~kUnitKneeling);
    u.UpdatePose();
}

void BeginCollapse(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    q.frameCounter = 0;
    Game().actionFrame = 0;
    // The down pose is drawn while the unit still stands on its tile.
    u.flags |= kUnitDown;
    u.UpdatePose();
    // The flag is needed only while the pose is chosen. The unit really goes down in FinishAction,
    // through DownUnit.
    u.flags &= static_cast<uint8_t>(~kUnitDown);
}

void AnimateCollapse(ActionQueue& q, ActionEntry& e) {
    // Large units, and collapses of a kind other than 0, skip the falling frames and go down at
    // once.
    if (e.unit->IsLarge() || e.collapseKind != 0) {
        q.finished = 1;
        return;
    }
    GameObject& g = Game();
    g.actionFrame++;
    q.frameCounter++;
    if (q.frameCounter >= kCollapseFrames) {
        g.actionFrame = 0;
        q.finished = 1;
    }
}

void BeginGetUp(ActionEntry& e) {
    Unit& u = *e.unit;
    GameObject& g = Game();
    if (Tile* t = u.tile) {
        BattleItem* body = t->firstItem;
        // The body on the tile is found by its owner. The guard ends the walk if the item links
        // should form a loop, and for that reason the owner is tested again afterwards.
        for (int guard = 0; body && body->owner != &u && guard <= kMaxBattleItems; ++guard) body = body->next;
        if (body && body->owner == &u) t->RemoveItem(body);
    }
    // The unit type decides the side, not the side it had before. The counts pass through a local
    // because the list helpers need an int32_t to write to.
    if (u.unitType <= kLastSoldierType) {
        int32_t n = g.playerUnitCount;
        AddToList(g.playerUnits, n, &u);
        g.playerUnitCount = static_cast<uint8_t>(n);
        u.side = kSidePlayer;
    } else {
        int32_t n = g.alienCount;
        AddToList(g.alienUnits, n, &u);
        g.alienCount = static_cast<uint8_t>(n);
        u.side = kSideAlien;
    }
    RemoveFromList(g.downUnits, g.downCount, &u);
    u.pose = kPoseStanding;
    u.flags &= static_cast<uint8_t>(~kUnitDown);
    if (u.tile) u.PlaceOnTiles(u.tile->x, u.tile->y, u.tile->level);
    UpdateVision(u);
}

void BeginFire(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    GameObject& g = Game();
    g.mapActionMode = 0;
    // Not a plain refusal: earlier shots of the sequence may have left trail marks and a shot in
    // progress, which must be cleared too.
    if (u.HasFlag(kUnitDown) || !u.InPlay() || q.guidedShotEnded) {
        e.code = kCancelled;
        g.shotInProgress = 0;
        ClearTrailPointMarks();
        q.Interrupt();
        return;
    }
    const ItemType* type = e.item ? e.item->itemType : nullptr;
    // The flight of a guided launcher can span several fire entries. Only the first pays time
    // units and uses up a round; the later ones find the counter above 0.
    const bool laterLeg = type && IsGuidedLauncher(type->itemNumber) && g.guidedShotCounter > 0;
    if (!laterLeg) {
        if (u.timeUnits < e.timeUnitCost) return Refuse(q, kTextNoTimeUnits);
        PayTimeUnits(u, e.timeUnitCost);
    }
    ClearAllTrailMarks();
    u.flags |= kUnitFiring;
    u.UpdatePose();
    g.FireShot(e);
    // Counted after laterLeg was worked out, so the first leg still sees 0.
    g.guidedShotCounter++;
    if (!laterLeg && e.item && type && type->UsesAmmunition() && e.item->rounds > 0) e.item->rounds--;
    PlaySoundEffect(ShotSoundOf(type ? type->itemNumber : 0));
}

void BeginAfterShot(ActionEntry&) {
    GameObject& g = Game();
    g.SetViewLevel(g.savedViewLevel);
    // Starts at 1, so AnimateAfterShot reaches its limit of 10 on the ninth call.
    g.afterShotWait = 1;
}

void AnimateAfterShot(ActionQueue& q) {
    GameObject& g = Game();
    if (g.impactShown && g.shotEndedInsideMap) {
        if (++g.afterShotWait >= kAfterShotWaitFrames) q.finished = 1;
        return;
    }
    // With no impact inside the map to look at, clearing this also makes FinishAfterShot return
    // without work.
    g.impactShown = 0;
    q.finished = 1;
}

void FinishAfterShot() {
    GameObject& g = Game();
    if (!g.impactShown) return;
    // Blasts may have taken floors away.
    std::array<Unit*, 2 * kMaxSideUnits> units{};
    size_t n = 0;
    for (int32_t i = 0; i < std::min<int32_t>(g.playerUnitCount, kMaxSideUnits); ++i)
        units[n++] = g.playerUnits[static_cast<size_t>(i)];
    for (int32_t i = 0; i < std::min<int32_t>(g.alienCount, kMaxSideUnits); ++i)
        units[n++] = g.alienUnits[static_cast<size_t>(i)];
    for (size_t i = 0; i < n; ++i)
        if (units[i]) units[i]->Fall();
    g.impactShown = 0;
    g.afterShotWait = 0;
    g.SetViewLevel(g.savedViewLevel);
    UpdatePlayerVision(g);
}

void BeginThrow(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    GameObject& g = Game();
    if (u.timeUnits < e.timeUnitCost || !u.tile) return Refuse(q, kTextNoTimeUnits);
    ClearAllTrailMarks();
    Tile* target = EntryTile(e);
    // Set before the trace, which thus knows the unit standing on the target tile, if there is
    // one.
    g.tracingUnit = target ? target->occupant : nullptr;
    // Thrown from the middle of the thrower's tile.
    const int32_t ox = 16 * u.tile->x + 8, oy = 16 * u.tile->y + 8, oz = 12 * u.tile->level + 6;
    // Middle of the target tile: column 5 gives 16 * 5 + 8 = 88, level 2 gives 12 * 2 + 6 = 30.
    const int32_t tx = 16 * e.x + 8, ty = 16 * e.y + 8, tz = 12 * e.level + 6;
    // The path is tested to the exact target, before any payment. The deviation is added only
    // afterwards, so the item can land somewhere else than the tested point.
    if (!g.TraceThrow(ox, oy, oz, tx, ty, tz, e.item)) {
        if (!q.quiet) Say(kTextCannotReach);
        return Refuse(q, 0);
    }
    PayTimeUnits(u, e.timeUnitCost);
    // The item must leave the hand before the pose and the carried weight are worked out anew.
    if (u.handA && u.handA == g.actionItem) u.handA = nullptr;
    else u.handB = nullptr;
    u.UpdatePose();
    u.ComputeCarriedWeight();
    g.ComputeDeviation(e.accuracy);
    g.BeginThrow(ox, oy, oz, tx + g.deviationX, ty + g.deviationY, tz + g.deviationZ, e.item);
    g.savedViewLevel = g.viewLevel;
    g.mapActionMode = 0;
    PlaySoundEffect(12);
}

void BeginCloseAction(ActionQueue& q, ActionEntry& e) {
    Unit& u = *e.unit;
    if (u.timeUnits < e.timeUnitCost) return Refuse(q, kTextNoTimeUnits);
    PayTimeUnits(u, e.timeUnitCost);
    q.effectCounter = 0;
    q.closeActionRunning = 1;
    const ItemType* type = e.item ? e.item->itemType : nullptr;
    PlaySoundEffect(ShotSoundOf(type ? type->itemNumber : 0));
}

Tile* CloseTargetTile() {
    GameObject& g = Game();
    return g.TileAt(g.impactTileX, g.impactTileY, g.impactTileLevel);
}

void AnimateCloseAction(ActionQueue& q) {
    if (q.closeActionRunning) {
        // The trail mark on the target tile is set again on each call, for 12 calls;
        // FinishCloseAction takes it off before the effect is applied.
        if (Tile* t = CloseTargetTile()) t->flags |= kTileTrail;
        if (++q.effectCounter < kCloseActionFrames) return;
    }
    q.finished = 1;
}

void FinishCloseAction(ActionQueue& q, ActionEntry& e) {
    if (Tile* t = CloseTargetTile()) t->flags &= static_cast<uint8_t>(~kTileTrail);
    q.closeActionRunning = 0;
    e.unit->CloseRangeEffect(e.targetUnit, e.item, e.mode);
    UpdateVision(*e.unit);
}

}  // namespace

// Sets up the running entry. Codes that only return here, such as kStopWalking, do all their work
// at once, and AnimateAction ends them in the next stage.
void ActionQueue::BeginAction() {
    ActionEntry& e = Running();
    // An entry without its unit has nobody to act.
    if (!e.unit && e.code != kEndOfSequence && e.code != kCancelled && e.code != kNone && e.code != kSpare9 &&
        e.code != kSpare16 && e.code != kAfterShot)
        e.code = kCancelled;
    switch (e.code) {
        case kTurn: return BeginTurn(*this, e);
        case kStep: return BeginStep(*this, e);
        case kStopWalking:
            e.unit->flags &= static_cast<uint8_t>(~kUnitWalking);
            e.unit->UpdatePose();
            return;
        case kOpenHingedDoor: return BeginHingedDoor(*this, e);
        case kOpenSlidingDoors: return BeginSlidingDoors(*this, e);
        case kChangeLevel: return BeginLevelChange(*this, e);
        case kStandUp: return BeginStandUp(*this, e);
        case kCollapse: return BeginCollapse(*this, e);
        case kLeaveFiringPose:
            e.unit->flags &= static_cast<uint8_t>(~kUnitFiring);
            e.unit->UpdatePose();
            gGame.SetViewLevel(gGame.savedViewLevel);
            return;
        case kGetUp: return BeginGetUp(e);
        case kFire: return BeginFire(*this, e);
        case kAfterShot: return BeginAfterShot(e);
        case kThrow: return BeginThrow(*this, e);
        case kCloseAction: return BeginCloseAction(*this, e);
        default: return;
    }
}

void ActionQueue::AnimateAction() {
    ActionEntry& e = Running();
    switch (e.code) {
        case kTurn: return AnimateTurn(*this, e);
        case kStep: return AnimateStep(*this, e);
        case kOpenHingedDoor:
        case kOpenSlidingDoors: return AnimateDoor(*this, e);
        case kChangeLevel: return AnimateLevelChange(*this, e);
        case kCollapse: return AnimateCollapse(*this, e);
        case kFire:
            if (gGame.AnimateShot()) finished = 1;
            return;
        case kAfterShot: return AnimateAfterShot(*this);
        case kThrow:
            if (gGame.AnimateThrow()) finished = 1;
            return;
        case kCloseAction: return AnimateCloseAction(*this);
        // Codes without an animation end on their first call, and so does a cancelled entry should
        // it get here.
        default: finished = 1; return;
    }
}

void ActionQueue::FinishAction() {
    ActionEntry& e = Running();
    GameObject& g = gGame;
    // Set when this entry already relit the map; nothing after that here
    // moves a unit, a part or a light.
    bool lit = false;
    switch (e.code) {
        case kStep: FinishStep(*this, e); break;
        case kOpenHingedDoor: FinishHingedDoor(*this, e); break;
        case kOpenSlidingDoors: FinishSlidingDoors(*this, e); break;
        case kChangeLevel: FinishLevelChange(*this, e); break;
        case kCollapse: DownUnit(e.unit); break;
        case kLeaveFiringPose: g.MoveCursorTo(g.cursorX, g.cursorY); break;
        case kEndOfSequence:
            ComputeLighting(g);
            lit = true;
            if (Unit* s = g.selectedUnit) {
                s->flags &= static_cast<uint8_t>(~kUnitWalking);
                s->UpdatePose();
            }
            break;
        case kFire:
            UpdatePlayerVision(g);
            // This may set battleOver, in which case the queue is left exactly as it stands, with
            // the index not moved on.
            g.EndBattle(0);
            break;
        case kAfterShot: FinishAfterShot(); break;
        case kThrow: g.LandThrow(); break;
        case kCloseAction: FinishCloseAction(*this, e); break;
        default: break;
    }
    if (g.battleOver) return;
    begun = 0;
    // Advanced after the finish handlers, so a cut or a collapse queued by them sits right behind
    // the entry just played and comes next.
    runningIndex++;
    if (runningIndex >= count) {
        if (!lit) ComputeLighting(g);
        // The entries and runningIndex keep their values; Tick still reads both to credit the
        // kills.
        count = 0;
        running = 0;
        g.actionFrame = 0;
    }
}

namespace {

bool OnVisibleTile(const Unit* u) { return u && u->tile && u->tile->IsVisibleNow(); }

// The alien turn shows the player what happens where the player can see.
void FollowBegunAction(const ActionEntry& e) {
    // Runs after BeginAction, when a shot already has its trail and a refused entry has become
    // kCancelled, which is not followed. Setting the camera unit makes Tick show the following
    // stages one per call.
    TurnController& tc = *gTurnController;
    GameObject& g = gGame;
    switch (e.code) {
        case kTurn:
        case kStep:
        case kCollapse:
            if (OnVisibleTile(e.unit)) {
                g.CentreViewOnTile(e.unit->tile);
                if (!tc.cameraUnit) tc.cameraUnit = e.unit;
            }
            break;
        case kFire:
            if (Tile* t = LeadingTrailTile(); t && t->IsVisibleNow()) {
                g.CentreViewOnTile(t);
                // The shooter may be out of sight, so one of the player's own units holds the
                // camera.
                if (!tc.cameraUnit) tc.cameraUnit = FirstOwnUnit();
            }
            break;
        case kCloseAction:
            if (OnVisibleTile(e.targetUnit)) {
                if (Tile* t = LeadingTrailTile()) g.CentreViewOnTile(t);
                if (!tc.cameraUnit) tc.cameraUnit = e.targetUnit;
            }
            break;
        default: break;
    }
}

void FollowShot() {
    GameObject& g = gGame;
    if (!g.shotInProgress) return;
    Tile* t = LeadingTrailTile();
    if (!t || !t->IsVisibleNow()) return;
    // Once the camera has a unit, the view moves only when the distance flown is an exact multiple
    // of 60, not on each frame.
    if (!gTurnController->cameraUnit || std::fmod(g.distanceFlown, 60.0) == 0.0) g.CentreViewOnTile(t);
}

}  // namespace

void ActionQueue::Tick() {
    GameObject& g = gGame;
    // Normally one stage is played per call. In the alien turn the loop goes on while nothing is
    // being watched, so hidden actions pass quickly; the limit keeps a long hidden turn from
    // holding up the caller.
    for (int32_t stages = 0; stages < kMaxStagesPerTick; ++stages) {
        if (count == 0 && gTurnController) gTurnController->Step();
        if (count == 0 || !running) return;
        const bool alienTurn = AlienTurnRunning();
        if (!begun) {
            if (runningIndex == 0) killsInSequence = 0;
            if (alienTurn && count > 1 && g.selectedUnit) {
                g.selectedUnit->spottedMark = 0;
                if (g.selectedUnit != gTurnController->shownUnit) {
                    gTurnController->shownUnit = nullptr;
                    gFrameRenderer.RenderFrame();
                }
            }
            // Set before BeginAction because a refusal in there sets finished; the entry is then
            // closed in this same stage.
            begun = 1;
            finished = 0;
            BeginAction();
            if (alienTurn) FollowBegunAction(Running());
        } else {
            AnimateAction();
            if (alienTurn && Running().code == kFire) FollowShot();
        }
        if (finished) {
            FinishAction();
            if (g.battleOver) return;
            if (!running) {
                if (quiet) {
                    // Quiet holds for one sequence only. A unit that panicked in it loses the time
                    // units it has left.
                    quiet = 0;
                    if (panickingUnit) panickingUnit->timeUnits = 0;
                }
                // The kills of the sequence go to the first of the player's shooters in
                // it. The count is 0 by now, so the entries just played are scanned.
                for (int32_t i = 0; i < runningIndex && i < kActionQueueCapacity; ++i) {
                    const ActionEntry& e = entries[static_cast<size_t>(i)];
                    if (e.code != kFire || !e.unit || !e.unit->IsPlayerSide() || e.unit->unitType >= kUnitVorlan)
                        continue;
                    e.unit->kills = static_cast<int16_t>(e.unit->kills + killsInSequence);
                    break;
                }
                killsInSequence = 0;
                if (g.battleOver) return;
                if (reactionSequence && gTurnController) {
                    g.MoveCursorTo(-1, -1);
                    Unit* mover = gTurnController->reactors[0];
                    // After reaction fire the selection returns to the unit in the first reactor
                    // slot, or to the first own unit if that one is gone or down.
                    g.selectedUnit = mover && mover->InPlay() && !mover->HasFlag(kUnitDown) ? mover : FirstOwnUnit();
                    reactionSequence = 0;
                }
                if (gTurnController) gTurnController->Step();
            }
        }
        if (!AlienTurnRunning() || gTurnController->cameraUnit || explosionAnimation || g.alienFadeLevel != 0) return;
    }
}

void Unit::QueueCollapse(uint8_t kind) {
    ActionQueue* q = gActionQueue;
    if (!q) return;
    ActionEntry collapse{};
    collapse.code = kCollapse;
    collapse.unit = this;
    collapse.collapseKind = kind;
    // With entries still waiting, the collapse goes directly behind the running one, where
    // Interrupt and CutAfterNext spare it. With entry 1 of 4 running, entries 2 and 3 move to 3
    // and 4 and the collapse takes 2. Of two collapses queued during one entry, the later one
    // therefore plays first. A full queue drops it.
    if (q->running && q->runningIndex < q->count - 1) {
        if (q->count >= kActionQueueCapacity) return;
        const int32_t at = q->runningIndex + 1;
        for (int32_t i = q->count; i > at; --i)
            q->entries[static_cast<size_t>(i)] = q->entries[static_cast<size_t>(i - 1)];
        q->entries[static_cast<size_t>(at)] = collapse;
        q->count++;
        return;
    }
    // Behind the last running entry this is the same place. On an idle queue the collapse waits
    // until Start is called.
    if (ActionEntry* e = q->Append(kCollapse, this)) e->collapseKind = kind;
}
