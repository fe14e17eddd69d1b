// The game clock of the campaign.
#pragma once

#include <cstdint>

// Days since the campaign began; it stops at 200.
extern uint16_t gCampaignDay;
