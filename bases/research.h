// Research: what the organisation knows, as the battle's item use asks it.
#pragma once

#include <cstdint>

// Whether an item (by its item id) may be used in a battle: its research
// topic is done.
bool IsItemResearched(uint16_t itemNumber);
