// The window procedure's work for each timer event: what every screen state
// does on a tick, render, animation, input and panel event.
#pragma once

#include <cstdint>

void OnTimer(int32_t id);
void OnAnimationTimer();
