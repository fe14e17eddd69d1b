// The action menu of a hand's item, the fuse keypad and the guided launch.
#pragma once

#include <cstdint>

// Row buttons: each chooses its row.
void OnActionAuto();
void OnActionSnap();
void OnActionAimed();
void OnActionPrime();
void OnActionPsiPanic();
void OnActionMindControl();
void OnActionStun();
void OnActionGuided();
void OnActionUseItem();
void OnActionUseOnSelf();
void OnActionThrow();
// The fuse keypad: values 0..8.
void OnFuseKey(int32_t value);
// The launch button of a guided shot.
void OnLaunchButton();
