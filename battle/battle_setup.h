// Setting a battle up from the mission parameters, and closing it again.
#pragma once

#include <cstdint>

void StartBattle(int32_t mode);
// Mode 0 applies the battle's outcome to the campaign; mode 1 frees the
// whole campaign.
void CloseBattle(int32_t mode);
