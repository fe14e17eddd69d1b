/*
 * Provides storage for the shared day counter.
 */
#include "world/game_clock.h"

// Constant initialisation makes it 0 before any static constructor runs.
constinit uint16_t gCampaignDay = 0;
