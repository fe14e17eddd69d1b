/*
 * Holds the one running score shared across the program.
 */
#include "world/funding.h"

// Signed, so losses can take it below zero.
constinit int32_t gMonthScore = 0;
