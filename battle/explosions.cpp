#include "battle/explosions.h"

#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/unit.h"

constinit std::array<ImpactRequest, kImpactRequestCapacity> gImpactRequests{};
constinit int32_t gImpactRequestCount = 0;

void GameObject::Impact(int32_t x, int32_t y, int32_t level, int32_t hitKind, ItemType* ammunitionType) {
    if (gImpactRequestCount >= 0 && gImpactRequestCount < kImpactRequestCapacity) {
        ImpactRequest& r = gImpactRequests[static_cast<size_t>(gImpactRequestCount)];
        r.x = x;
        r.y = y;
        r.level = level;
        r.hitKind = hitKind;
        r.ammunitionType = ammunitionType;
        r.itemNumber = ammunitionType ? ammunitionType->itemNumber : -1;
        r.traceX = traceTileX;
        r.traceY = traceTileY;
    }
    if (gImpactRequestCount < INT32_MAX) ++gImpactRequestCount;
}

// Mines, falling and the close-range effects come with the explosion and
// unit-state rules; until then no mine goes off, nobody falls and a
// close-range action changes nothing.
void GameObject::CheckMinesAround(Tile*) {}
void Unit::Fall() {}
void Unit::CloseRangeEffect(Unit*, BattleItem*, int32_t) {}
