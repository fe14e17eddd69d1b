// Explosions: what a shot, a grenade or a crash does on arrival.
#pragma once

#include <array>
#include <cstdint>

struct ItemType;

// The impact operation itself is GameObject::Impact (battle/game_object.h).
// Until the blast rules exist it only notes each arrival here, in order,
// for the code that asks for blasts to be checked against.
struct ImpactRequest {
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
    int32_t hitKind = 0;
    const ItemType* ammunitionType = nullptr;
    int32_t itemNumber = -1;   // the ammunition's item number, -1 without one
    int32_t traceX = 0;        // the trace tile when the impact came
    int32_t traceY = 0;
};

constexpr int kImpactRequestCapacity = 128;
extern std::array<ImpactRequest, kImpactRequestCapacity> gImpactRequests;
extern int32_t gImpactRequestCount;   // may pass the capacity; only the first ones are kept
