/*
 * Runs the battle's change of sides as a small state machine. EndPlayerTurn prepares the alien
 * side and takes the first step; Step then plays one reaction shot or one alien decision per call,
 * until EndAlienTurn prepares the player's side and returns to idle. Reaction fire can interrupt
 * either turn, and alienTurn decides where control goes afterwards. Most of the work goes through
 * the shared game object, whose selection, cursor and HUD flag are changed along the way, so the
 * order of the steps matters. The reaction contest and the reload rule are separate helpers that
 * leave the turn state alone.
 */
#include "battle/turn_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/action_queue.h"
#include "battle/battle_item.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/path_search.h"
#include "battle/route_node.h"
#include "battle/route_table.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "battle/vision.h"
#include "battleui/frame_renderer.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/tile_part.h"

TurnController* gTurnController = nullptr;

namespace {

constexpr int32_t kTurnSound = 17;
constexpr int32_t kPanicMorale = 20;
constexpr int32_t kMinReinforcements = 2;
constexpr int32_t kExtraReinforcementDraw = 4;
constexpr double kReactionTimeShare = 0.4;
// A sliding-door run reaches this far back and forward from an open tile.
constexpr int32_t kDoorRunBack = 2;
constexpr int32_t kDoorRunForward = 7;

// A list as it stands now: the rules below move units between the lists
// while they go through them.
std::vector<Unit*> Snapshot(Unit* const* units, int32_t count, int32_t capacity) {
    // The count is clamped to the array's size and empty slots are skipped, so callers never get a
    // null unit from a snapshot.
    std::vector<Unit*> out;
    for (int32_t i = 0; i < std::clamp(count, 0, capacity); ++i)
        if (units[i]) out.push_back(units[i]);
    return out;
}

std::vector<Unit*> OwnUnits() {
    return Snapshot(gGame.playerUnits.data(), gGame.playerUnitCount, kMaxSideUnits);
}
std::vector<Unit*> Aliens() { return Snapshot(gGame.alienUnits.data(), gGame.alienCount, kMaxSideUnits); }
std::vector<Unit*> DownUnits() { return Snapshot(gGame.downUnits.data(), gGame.downCount, kMaxDownUnits); }

template <typename F>
void ForEachTile(F&& f) {
    GameObject& g = gGame;
    for (int32_t level = 0; level < kMapLevels; ++level)
        for (int32_t y = 0; y < g.MapRows(); ++y)
            for (int32_t x = 0; x < g.MapColumns(); ++x)
                if (Tile* t = g.TileAt(x, y, level)) f(*t);
}

// Null counts as down, so callers can rule out an empty slot and a fallen unit in one test.
bool IsDown(const Unit* u) { return !u || u->HasFlag(kUnitDown) || !u->InPlay(); }

Unit* FirstOwnUnit() { return gGame.playerUnitCount > 0 ? gGame.playerUnits[0] : nullptr; }

void SaveCursor() {
    GameObject& g = gGame;
    g.savedCursorX = g.cursorX;
    g.savedCursorY = g.cursorY;
    g.savedViewLevel = g.viewLevel;
}

void RestoreCursor() {
    GameObject& g = gGame;
    g.MoveCursorTo(g.savedCursorX, g.savedCursorY);
    g.SetViewLevel(g.savedViewLevel);
}

bool HasUnit(const Tile* t) { return t && t->occupant && t->occupant->InPlay(); }

}  // namespace

void TurnController::Reset() {
    reactorCount = 0;
    alienTurn = 0;
    state = kTurnIdle;
}

// A second call during the alien turn does nothing. alienTurn is set before the new turn's rules
// run, so status messages pushed by them are already filtered as alien-turn ones.
void TurnController::EndPlayerTurn() {
    GameObject& g = gGame;
    if (alienTurn) return;
    shownUnit = nullptr;
    alienTurn = 1;
    alienSteps = 0;
    stepCapReached = 0;
    lastActor = nullptr;
    gFrameRenderer.RenderFrame();
    BeginAlienTurn();
    state = kAlienAiStepping;
    g.hudShown = 0;
    for (const auto& list : {Aliens(), DownUnits(), OwnUnits()})
        for (Unit* u : list) {
            u->aiDone = 0;
            u->spottedCount = 0;
        }
    // Must be saved before Step, which may run alien actions at once: reaction shots change the
    // selection, and EndAlienTurn needs the old one.
    savedSelection = g.selectedUnit;
    Step();
}

namespace {

// Base defence: the aliens of the reserve come in a few at a time. One
// that finds no free place waits in the reserve for the next turn.
void ReinforceBaseDefence() {
    GameObject& g = gGame;
    int32_t reserve = std::clamp<int32_t>(g.reserveCount, 0, kMaxSideUnits);
    // A draw of 0..3 plus 2 gives two to five attempts, held to the size of the reserve. A failed
    // placement uses up its attempt.
    const int32_t n = std::min(reserve, Random(kExtraReinforcementDraw) + kMinReinforcements);
    for (int32_t k = 0; k < n && reserve > 0; ++k) {
        const int32_t pick = Random(reserve);
        Unit* u = g.reserveAliens[static_cast<size_t>(pick)];
        // PlaceUnit comes last in the test so that it runs only when the alien list has room.
        // Otherwise a unit could be placed on the map while still counted in the reserve.
        if (!u || g.alienCount >= kMaxSideUnits || !gRouteTable || !gRouteTable->PlaceUnit(u)) continue;
        // The last reserve entry fills the gap and keeps the list packed: with 5 in reserve and
        // pick 1, entry 4 moves to 1 and the count drops to 4.
        g.reserveAliens[static_cast<size_t>(pick)] = g.reserveAliens[static_cast<size_t>(reserve - 1)];
        g.reserveAliens[static_cast<size_t>(reserve - 1)] = nullptr;
        reserve--;
        g.alienUnits[g.alienCount++] = u;
    }
    g.reserveCount = reserve;
}

// An open sliding door closes at the alien turn's start unless something
// large stands in its doorway, on both sides of the door line.
void CloseSlidingDoorsAt(Tile& tile) {
    GameObject& g = gGame;
    if (!(tile.flags & kTileDoorOpen)) return;
    const bool north = (tile.flags & kTileOpenedPartNorth) != 0;
    const int32_t slot = north ? kSlotNorthWall : kSlotWestWall;
    // A door in a north wall runs east-west, one in a west wall north-south; the neighbour across
    // is the tile on the other side of the door line.
    const DirectionStep& along = gDirections[static_cast<size_t>(north ? kEast : kSouth)];
    const DirectionStep& across = gDirections[static_cast<size_t>(north ? kNorth : kWest)];
    auto doorAt = [&](int32_t x, int32_t y) -> Tile* {
        Tile* t = g.TileAt(x, y, tile.level);
        return t && t->Part(slot) && t->Part(slot)->IsSlidingDoor() ? t : nullptr;
    };
    int32_t firstX = tile.x;
    int32_t firstY = tile.y;
    // With north doors at x 3 to 5 and the open tile at 5, this backs up to 3, and the loop below
    // then collects all three.
    for (int32_t back = 0; back < kDoorRunBack && doorAt(firstX - along.dx, firstY - along.dy); ++back) {
        firstX -= along.dx;
        firstY -= along.dy;
    }
    std::array<Tile*, kDoorRunForward + 1> run{};
    int32_t length = 0;
    while (length < kDoorRunForward) {
        Tile* t = doorAt(firstX + length * along.dx, firstY + length * along.dy);
        if (!t) break;
        run[static_cast<size_t>(length++)] = t;
    }
    // The open tile itself always belongs to its run, door part or not.
    if (length == 0) run[static_cast<size_t>(length++)] = &tile;
    for (int32_t i = 0; i < length; ++i) {
        const Tile* t = run[static_cast<size_t>(i)];
        // One blocked tile keeps the whole run open. A unit on one side of the line alone does not
        // block it.
        if (HasUnit(t) && HasUnit(g.TileAt(t->x + across.dx, t->y + across.dy, t->level))) return;
    }
    for (int32_t i = 0; i < length; ++i) run[static_cast<size_t>(i)]->CloseSlidingDoor();
    // When the tile's own slot holds no sliding door but the one behind it does, the run stops
    // short of this tile, so its flag is cleared separately.
    tile.CloseSlidingDoor();
}

}  // namespace

void TurnController::BeginAlienTurn() {
    GameObject& g = gGame;
    cameraUnit = nullptr;
    // Reinforcements arrive before the alien list is read, so newcomers recover and get full time
    // units with the rest.
    if (g.terrain == kTerrainBase) ReinforceBaseDefence();
    for (Unit* u : Aliens()) {
        u->turnRecoveryDone = 0;
        u->RecoverAtTurnStart();
    }
    ForEachTile([&](Tile& t) {
        CloseSlidingDoorsAt(t);
        g.BurnAndAgeTile(t);
    });
    // These units just have their mark cleared here; their recovery runs in BeginPlayerTurn.
    for (const auto& list : {DownUnits(), OwnUnits()})
        for (Unit* u : list) u->turnRecoveryDone = 0;
    // The list is read afresh, so changes made to it while the tiles burned are taken into
    // account.
    for (Unit* u : Aliens()) {
        u->timeUnits = u->maxTimeUnits;
        u->energy = u->maxEnergy;
    }
    ForEachTile([](Tile& t) { t.visibility &= static_cast<uint8_t>(~kVisibleNow); });
    UpdatePlayerVision(g);
}

void TurnController::EndAlienTurn() {
    GameObject& g = gGame;
    // Runs while alienTurn is still 1, so unforced status messages pushed meanwhile are dropped.
    // Panicking units change the selection in there, which is why the selection is put back
    // afterwards.
    BeginPlayerTurn();
    alienTurn = 0;
    state = kTurnIdle;
    g.hudShown = 1;
    Unit* chosen = savedSelection;
    if (IsDown(chosen) || !chosen->IsPlayerSide()) chosen = FirstOwnUnit();
    g.selectedUnit = chosen;
    if (g.battleReady) PlaySoundEffect(kTurnSound);
    if (chosen && chosen->tile) {
        g.CentreViewOnTile(chosen->tile);
        g.SetViewLevel(chosen->tile->level + 1);
    }
}

namespace {

// The time units a soldier starts its turn with: every whole multiple of
// its strength that its load exceeds costs a fifth of the maximum. A load
// past five multiples leaves nothing, not a wrapped count.
int32_t TurnStartTimeUnits(const Unit& u) {
    const int32_t strength = std::max<int32_t>(1, u.strength);
    // Whole-number division makes the loss go in steps. With strength 30, load 20 and maximum 50,
    // 76 / 30 gives 2, the loss is 2 * 50 * 2 / 10 = 20, and 30 time units remain.
    const int32_t loss = (4 * u.carriedWeight - 4) / strength * u.maxTimeUnits * 2 / 10;
    return std::max<int32_t>(0, u.maxTimeUnits - loss);
}

int32_t TurnStartEnergy(const Unit& u) {
    // With energy 20, maximum 80, strength 30 and load 20, the gain is 2400 / 200 = 12. Without a
    // load the divisor is 1, which avoids dividing by zero and refills a unit that has any
    // strength.
    const int32_t divisor = std::max<int32_t>(1, 10 * u.carriedWeight);
    return std::min<int32_t>(u.maxEnergy, u.energy + u.maxEnergy * u.strength / divisor);
}

}  // namespace

void TurnController::BeginPlayerTurn() {
    GameObject& g = gGame;
    const int32_t aliens = std::clamp<int32_t>(g.alienCount, 0, kMaxSideUnits);
    // Ten aliens give three draws, and the same alien may be drawn twice. A drawn alien is raised
    // to 40 percent of its maximum, rounded down (21 of 54), and never lowered, so that it has
    // something left for reaction fire.
    for (int32_t k = 0; k < aliens / 3; ++k) {
        Unit* u = g.alienUnits[static_cast<size_t>(Random(aliens))];
        if (!u) continue;
        const auto share = static_cast<int32_t>(kReactionTimeShare * u->maxTimeUnits);
        if (u->timeUnits < share) u->timeUnits = static_cast<uint16_t>(share);
    }
    // Fuses run out before the unit lists are read and before lighting and vision are worked out,
    // so all of these reflect what the explosions did.
    ForEachTile([&](Tile& t) {
        CountDownFuses(t);
        t.visibility &= static_cast<uint8_t>(~kVisibleNow);
    });
    for (Unit* u : Aliens()) {
        // What the AI took in hand to throw goes back into the pack; a pack
        // cell already taken keeps it in hand rather than lose either.
        if (u->unitType > kLastSoldierType && u->handB && !u->backpackItems[0]) {
            u->handB->primed = 0;
            u->backpackItems[0] = u->handB;
            u->handB = nullptr;
            u->UpdatePose();
        }
        u->spottedMark = 0;
    }
    for (Unit* u : OwnUnits()) {
        u->timeUnits = static_cast<uint16_t>(TurnStartTimeUnits(*u));
        u->energy = static_cast<uint16_t>(TurnStartEnergy(*u));
        u->RecoverAtTurnStart();
    }
    ComputeLighting(g);
    UpdatePlayerVision(g);
    for (Unit* u : DownUnits()) u->RecoverAtTurnStart();
    for (Unit* u : OwnUnits()) {
        // IsDown is tested for each unit in turn because the list was copied before the first
        // panic, and an earlier one may have brought down a later unit.
        if (u->morale >= kPanicMorale || IsDown(u) || !u->IsPlayerSide()) continue;
        g.selectedUnit = u;
        u->Panic();
    }
    for (Unit* u : Aliens()) UpdateVision(*u);
    if (gActionQueue) gActionQueue->Start();
    // Lighting and vision are worked out a second time to pick up what the panics and the started
    // queue changed.
    ComputeLighting(g);
    UpdatePlayerVision(g);
}

namespace {

// The next reactor that can still shoot, going down from the last found,
// fires one shot at the mover's tile.
void PlayReactionShot(TurnController& tc) {
    GameObject& g = gGame;
    SaveCursor();
    if (!tc.alienTurn) g.hudShown = 0;
    Unit* mover = tc.reactors[0];
    // Slots are tried from the highest down to 1, since slot 0 holds the mover. The clamp keeps
    // the index inside the array.
    int32_t i = std::clamp(tc.reactorCount, 0, kReactorSlots - 1);
    bool queued = false;
    for (; i >= 1; --i) {
        Unit* r = tc.reactors[static_cast<size_t>(i)];
        if (IsDown(r) || !r->tile || !mover || !mover->tile) continue;
        // A reactor whose weapon can no longer fire counts as a down one.
        if (!ChooseReactionShot(*r)) continue;
        const Tile* target = mover->tile;
        // The turn is queued ahead of the shot, so the reactor faces the mover's tile before it
        // fires.
        r->QueueTurnTowards(target->x, target->y);
        g.selectedUnit = r;
        if (tc.alienTurn) tc.shownUnit = r;
        g.MoveCursorTo(-1, -1);
        // The mode indexes the cost and accuracy tables below, so it is held to their rows.
        const int32_t mode = std::clamp<int32_t>(g.actionMode, 0, kActionRows - 1);
        r->QueueShot(g.actionItem, mode, target->x, target->y, target->level,
                     g.actionTuCost[static_cast<size_t>(mode)], g.actionAccuracy[static_cast<size_t>(mode)]);
        if (gActionQueue) gActionQueue->Start();
        queued = true;
        break;
    }
    // If slot 3 cannot fire and slot 2 does, the count becomes 1 and the next Step tries slot 1.
    // When slot 1 has fired or nobody could, it becomes 0 and the reaction is done.
    tc.reactorCount = std::max(0, i - 1);
    if (tc.reactorCount == 0) {
        tc.state = kReactionDone;
        if (queued && gActionQueue) gActionQueue->reactionSequence = 1;
    }
}

}  // namespace

void TurnController::Step() {
    GameObject& g = gGame;
    switch (state) {
        case kReactionDue: PlayReactionShot(*this); break;
        case kReactionDone:
            RestoreCursor();
            // In the alien turn control goes straight on to the next alien decision. In the
            // player's turn the HUD, hidden by the reaction shot, comes back.
            if (alienTurn) {
                state = kAlienAiStepping;
                StepAlienAi();
            } else {
                g.hudShown = 1;
                state = kTurnIdle;
            }
            break;
        case kAlienAiStepping:
            if (alienTurn) StepAlienAi();
            break;
        default: break;
    }
}

// The two large classes do not demand a large unit: luLarge takes any walker and luFlyingLarge any
// flyer, while luSmall and luFlying turn large units away.
bool TurnController::NodeFitsUnit(const Unit& unit, const RouteNode& node) const {
    const bool large = unit.IsLarge();
    const bool flies = unit.Flies();
    switch (node.sizeClass) {
        case luAny: return true;
        case luFlying: return flies && !large;
        case luSmall: return !flies && !large;
        case luFlyingLarge: return flies;
        case luLarge: return !flies;
        default: return true;
    }
}

bool TurnController::AutoReload(BattleItem* item, Unit& unit) {
    if (!item) return false;
    const ItemType& type = item->Type();
    // A weapon that needs no ammunition or still has rounds is ready as it is and costs no clip.
    if (!type.UsesAmmunition() || item->rounds > 0) return true;
    if (unit.spareClips == 0) return false;
    unit.spareClips--;
    const uint16_t clip = type.acceptedClips[0];
    const ItemType* clipType = gGame.FindItemType(clip);
    item->loadedClip = clip;
    // The clip is already spent here. If its type is not found, the weapon holds 0 rounds and the
    // answer is false.
    item->rounds = clipType ? clipType->roundsPerClip : 0;
    return item->rounds > 0;
}

namespace {

// The contest's angles, in the radians the rules round them to.
constexpr double kEighthTurn = 0.785375;
constexpr double kFullTurn = 6.2830;
constexpr double kHalfTurn = 3.1415;
constexpr double kStraightAhead = 0.1963;
constexpr double kNearlyAhead = 0.3926875;

// A draw of 0..99 that counts only up to the unit's reactions.
int32_t ReactionRoll(const Unit& u) {
    // With reactions 60, a draw of 45 counts as 45 but a draw of 75 counts as 0, so higher
    // reactions give both more and better results.
    const int32_t r = Random(100);
    return r > u.reactions ? 0 : r;
}

}  // namespace

int32_t ReactionTier(int32_t facing, int32_t dx, int32_t dy) {
    // Facing 2 is angle 0, along growing x, and each further facing adds an eighth of a turn.
    // Facings 0 and 1 come out negative and are moved up by a full turn, as bearings are.
    double facingAngle = ((facing & 7) - 2) * kEighthTurn;
    if (facingAngle < 0) facingAngle += kFullTurn;
    double bearing = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    if (bearing < 0) bearing += kFullTurn;
    double d = std::fabs(facingAngle - bearing);
    // Takes the shorter way round: facing 2 and a point at (4, -1) differ by about 6.04, which
    // becomes 0.25 and gives tier 1. A point at (4, 0) gives 2, and one at (2, 1), 0.46 off, gives
    // 0.
    if (d > kHalfTurn) d = kFullTurn - d;
    if (d <= kStraightAhead) return 2;
    if (d <= kNearlyAhead) return 1;
    return 0;
}

bool TurnController::ReactionContest(const Unit& reactor, const Unit& mover) const {
    if (!reactor.tile || !mover.tile) return false;
    const int32_t dx = mover.tile->x - reactor.tile->x;
    const int32_t dy = mover.tile->y - reactor.tile->y;
    const int32_t reactorTier = ReactionTier(reactor.facing, dx, dy);
    // The offset is negated because the mover looks back at the reactor.
    const int32_t moverTier = ReactionTier(mover.facing, -dx, -dy);
    const int32_t r1 = ReactionRoll(reactor);
    const int32_t r2 = ReactionRoll(mover);
    const int32_t a = Random(20);
    const int32_t b = Random(20);
    int32_t reactorScore = 0;
    int32_t moverScore = 0;
    if (b < a) {
        // Just the side with the higher draw gets the bonus and the facing factor. With r1 40,
        // draws 15 and 4 and tier 2, the reactor scores (2 * 20 + 40) * 2 = 160. At tier 0 it
        // scores 0 and cannot win here.
        reactorScore = ((a - b) / 5 * (r1 / 2) + r1) * reactorTier;
        moverScore = r2;
    } else {
        // Equal draws land here too, in the mover's favour. A mover facing away scores 0, so any
        // reactor roll above 0 then wins.
        moverScore = ((b - a) / 5 * (r2 / 2) + r2) * moverTier;
        reactorScore = r1;
    }
    // A tie in the scores goes to the mover, so no shot comes from two zero rolls.
    return moverScore < reactorScore;
}
