// A named battle built in the test's own process as `korvane --battle NAME
// --clock 12.345` builds it from the demo data, so that a test can read
// places off it (a button, a soldier's tile) before it runs the program.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battle/battle_setup.h"
#include "battleui/battle_controls.h"
#include "battleui/hud.h"
#include "battleui/inventory.h"
#include "game/battle_presets.h"
#include "game/startup.h"
#include "platform/game_data.h"
#include "platform/picture.h"
#include "tests/support/headless_start.h"

namespace testsupport {

inline void StartNamedBattleInProcess(const char* name) {
    host::Options o = HeadlessOptions();
    o.fixedClock = true;
    o.clockSecond = 12;
    o.clockMillisecond = 345;
    ASSERT_TRUE(StartHeadless(o, kGlobals | kDisplay));
    SeedFromClock();
    DrawCampaignStartValues();
    const std::string paths[2] = {std::string(KORVANE_DEMO_DIR) + "/lang.dat",
                                  std::string(KORVANE_DEMO_DIR) + "/main.dat"};
    for (size_t k = 0; k < 2; ++k) {
        gArchivePaths[k].fill(0);
        std::memcpy(gArchivePaths[k].data(), paths[k].c_str(), paths[k].size());
    }
    LoadGameData();
    ASSERT_TRUE(battlepreset::StartNamedBattle(name));
}

inline void StopNamedBattleInProcess() {
    CloseBattle(1);
    UnloadGameData();
    DestroyGlobals();
    host::Stop();
}

// The end-turn button's centre once the battle's squad is deployed (past
// the equipment screen where the battle opens on it).
inline void EndTurnPoint(const char* battle, int* x, int* y) {
    StartNamedBattleInProcess(battle);
    if (testing::Test::HasFatalFailure()) return;
    CloseInventory();
    const Button& b = gBattleControls.HudButton(kHudEndTurn);
    *x = b.x + b.width / 2;
    *y = HudTop() + (b.y - gHudPictures.panel->y) + b.height / 2;
    StopNamedBattleInProcess();
}

}  // namespace testsupport
