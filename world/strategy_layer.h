// The strategic mode's shared state.
#pragma once

#include <cstdint>

// The craft the current message is about (a craft list index).
extern int32_t gMessageCraft;
