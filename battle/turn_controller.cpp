#include "battle/turn_controller.h"

#include <cmath>

#include "battle/tile.h"
#include "battle/unit.h"
#include "platform/random.h"

TurnController* gTurnController = nullptr;

// Reaction fire and the alien side come with the turn rules; until then an
// empty queue has nothing to start.
void TurnController::Step() {}

namespace {

constexpr double kEighthTurn = 0.785375;
constexpr double kFullTurn = 6.2830;
constexpr double kHalfTurn = 3.1415;
constexpr double kStraightAhead = 0.1963;
constexpr double kNearlyAhead = 0.3926875;

// A draw of 0..99 that counts only up to the unit's reactions.
int32_t ReactionRoll(const Unit& u) {
    const int32_t r = Random(100);
    return r > u.reactions ? 0 : r;
}

}  // namespace

int32_t ReactionTier(int32_t facing, int32_t dx, int32_t dy) {
    double facingAngle = ((facing & 7) - 2) * kEighthTurn;
    if (facingAngle < 0) facingAngle += kFullTurn;
    double bearing = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    if (bearing < 0) bearing += kFullTurn;
    double d = std::fabs(facingAngle - bearing);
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
    const int32_t moverTier = ReactionTier(mover.facing, -dx, -dy);
    const int32_t r1 = ReactionRoll(reactor);
    const int32_t r2 = ReactionRoll(mover);
    const int32_t a = Random(20);
    const int32_t b = Random(20);
    int32_t reactorScore = 0;
    int32_t moverScore = 0;
    if (b < a) {
        reactorScore = ((a - b) / 5 * (r1 / 2) + r1) * reactorTier;
        moverScore = r2;
    } else {
        moverScore = ((b - a) / 5 * (r2 / 2) + r2) * moverTier;
        reactorScore = r1;
    }
    return moverScore < reactorScore;
}
