// The title and credits sequence.
#pragma once

#include <cstdint>

extern int32_t gTitleScrollCounter;
extern int32_t gCreditLineCount;

// Ends the title sequence (a tap); the caller then opens the start menu.
void EndTitleSequence();
