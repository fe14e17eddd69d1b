// The screens of the battle and the front end: values of gScreenState.
#pragma once

#include <cstdint>

enum ScreenState : uint16_t {
    kMapView = 0,
    kInventory = 1,
    kMinimap = 2,
    kActionMenu = 3,
    kUnitStats = 4,
    kPrimeTimer = 5,
    kScanner = 6,
    kBattleMenu = 7,
    kConfirmQuit = 8,
    kConfirmAbort = 9,
    kSaveList = 10,
    kLoadList = 11,
    kOptions = 12,
    kDebriefing = 13,
    kNoScreen = 14,
    kPenMenu = 15,
    kTitles = 16,
    kStartMenu = 17,
    kEnding = 18,
    kDebriefingPage2 = 19,
    kBriefing = 20,
    kBriefingAlt = 21,
    kFrontEndClosed = 22,
};
