#include "bases/craft.h"

#include <algorithm>

#include "battle/game_object.h"
#include "battle/unit.h"

void RemoveSoldier(GameObject& game, int32_t unitId) {
    const int32_t count = std::min<int32_t>(game.unitCount, kMaxUnits);
    for (int32_t i = 0; i < count; ++i) {
        Unit* unit = game.allUnits[static_cast<size_t>(i)];
        if (!unit || unit->id != unitId) continue;
        delete unit;
        for (int32_t j = i; j + 1 < count; ++j)
            game.allUnits[static_cast<size_t>(j)] = game.allUnits[static_cast<size_t>(j + 1)];
        game.allUnits[static_cast<size_t>(count - 1)] = nullptr;
        game.unitCount = static_cast<uint16_t>(count - 1);
        return;
    }
}

// Losing a craft (its hangar, map object, cargo and crew) comes with the
// craft rules; until then the battle close calls it and the craft stays.
void DestroyCraft(GameObject&, int32_t) {}
