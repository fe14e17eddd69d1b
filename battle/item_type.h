// One item or object type: the 208-byte record of "objects.dat".
#pragma once

#include <array>
#include <cstdint>

// The named fields of the record come with the item rules; until then the
// record is carried as its bytes, in file order.
struct ItemType {
    std::array<uint8_t, 208> bytes{};
};
static_assert(sizeof(ItemType) == 208, "ItemType must overlay the objects.dat record");
