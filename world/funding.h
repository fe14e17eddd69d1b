// The month's score that the funding spreads over the regions.
#pragma once

#include <cstdint>

// Battles add to it, losses subtract, the month end clears it.
extern int32_t gMonthScore;
