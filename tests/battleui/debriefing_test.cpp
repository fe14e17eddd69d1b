// The end of real battles on the headless host: an abort at the terror
// site through the battle menu's confirmation, the fade, the debriefing's
// colours and pages, leaving it; the final mission's first stage won,
// which starts the second on the alien base, and aborted, which ends the
// campaign.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/battle_setup.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/unit.h"
#include "battleui/battle_controls.h"
#include "battleui/frame_renderer.h"
#include "battleui/inventory.h"
#include "battleui/screen_state.h"
#include "game/battle_presets.h"
#include "platform/call_log.h"
#include "platform/surface.h"
#include "shell/ending.h"
#include "tests/support/battle_fixture.h"

namespace {

uint16_t* Pixels() { return reinterpret_cast<uint16_t*>(gBackBuffer->pixels); }
constexpr size_t kPixels = static_cast<size_t>(kBackBufferWidth) * kBackBufferHeight;
std::vector<uint16_t> Frame() {
    gFrameRenderer.RenderFrame();
    return {Pixels(), Pixels() + kPixels};
}

struct Rgb {
    int r, g, b;
};
Rgb Of(uint16_t p) { return {(p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3}; }

// Pixels in the box that are plainly red, and plainly green.
std::pair<int, int> RedAndGreen(const std::vector<uint16_t>& f, int x0, int y0, int w, int h) {
    int red = 0, green = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const Rgb c = Of(f[static_cast<size_t>(y * kBackBufferWidth + x)]);
            red += c.r > 200 && c.g < 40 && c.b < 40;
            green += c.g > 200 && c.r < 40 && c.b < 40;
        }
    return {red, green};
}

class Debriefing : public battletest::BattleFixture {};

TEST_F(Debriefing, AnAbortFadesIntoTheScoreAndLeavingClosesTheBattle) {
    ASSERT_TRUE(battlepreset::StartNamedBattle("turns"));
    GameObject& g = gGame;
    ASSERT_GT(g.alienCount, 0);
    gScreenState = kConfirmAbort;
    Frame();   // the last battle frame
    gBattleControls.OnKeyAUp();
    ASSERT_EQ(g.battleOutcome, kOutcomeAborted);
    ASSERT_EQ(gScreenState, kDebriefing);
    ASSERT_EQ(g.scoreText[0], '-');

    // The fade darkens the last battle frame; nothing of the debriefing
    // shows until it is over.
    std::vector<uint16_t> before = Frame();
    const auto endmiss = g.debriefingPicture;
    ASSERT_NE(endmiss, nullptr);
    int frames = 0;
    while (g.fadeCounter > 0 && frames < 20) {
        g.FadeStep();
        ++frames;
        const std::vector<uint16_t> now{Pixels(), Pixels() + kPixels};
        long brighter = 0, darker = 0;
        for (size_t i = 0; i < kPixels; ++i) {
            const Rgb a = Of(before[i]), b = Of(now[i]);
            brighter += b.r > a.r || b.g > a.g || b.b > a.b;
            darker += b.r + b.g + b.b < a.r + a.g + a.b;
        }
        if (g.fadeCounter > 0) {
            EXPECT_EQ(brighter, 0) << "frame " << frames;
            EXPECT_GT(darker, static_cast<long>(kPixels / 4)) << "frame " << frames;
        }
        before = now;
    }
    EXPECT_EQ(frames, kEndOfBattleFade);

    // Not won: red title and, the civilians lost, a red score.
    const std::vector<uint16_t> shown = Frame();
    EXPECT_GT(RedAndGreen(shown, 0, 10, 240, 16).first, 10);
    EXPECT_EQ(RedAndGreen(shown, 0, 10, 240, 16).second, 0);
    EXPECT_GT(RedAndGreen(shown, 200, 260, 40, 16).first, 5);
    EXPECT_EQ(RedAndGreen(shown, 200, 260, 40, 16).second, 0);
    std::strcpy(g.scoreText.data(), "0");
    const std::vector<uint16_t> zero = Frame();
    EXPECT_EQ(RedAndGreen(zero, 200, 260, 40, 16).first, 0);
    EXPECT_GT(RedAndGreen(zero, 200, 260, 40, 16).second, 5);

    // Page 2 when someone was promoted: A, B and Start do nothing there,
    // C leaves.
    g.secondDebriefingPage = 1;
    gBattleControls.OnKeyCUp();
    ASSERT_EQ(gScreenState, kDebriefingPage2);
    gBattleControls.OnKeyAUp();
    gBattleControls.OnKeyBUp();
    gBattleControls.OnKeyStartUp();
    EXPECT_EQ(gScreenState, kDebriefingPage2);
    EXPECT_EQ(g.battleActive, 1);
    gBattleControls.OnKeyCUp();
    EXPECT_EQ(g.battleActive, 0);
    EXPECT_EQ(gStrategyMode, 1);
}

TEST_F(Debriefing, TheFinalMissionsFirstStageWonLeadsToTheAlienBase) {
    battletest::AddBase(0);
    battletest::AddCraft(0);
    battletest::RecruitSquad(6, 0);
    battletest::ZavSiteMission(5, 0, 0, battletest::kTormask, 4, kTerrainMars);
    GameObject& g = gGame;
    g.finalMission = 1;
    StartBattle(0);
    ASSERT_EQ(gScreenState, kBriefing);
    DeployMissionUnits();
    ASSERT_GT(g.playerUnitCount, 0);
    // Every alien out of play.
    for (int i = 0; i < g.alienCount; ++i) {
        Unit* u = g.alienUnits[static_cast<size_t>(i)];
        u->health = 0;
        u->side = kSideOutOfPlay;
        g.downUnits[static_cast<size_t>(g.downCount++)] = u;
    }
    g.alienUnits.fill(nullptr);
    g.alienCount = 0;
    g.reserveCount = 0;
    g.EndBattle(0);
    ASSERT_EQ(g.missionWon, 1);
    EXPECT_EQ(g.pendingBattleEnd, kPendingSecondStage);
    g.RunPendingBattleEnd();
    EXPECT_EQ(g.battleActive, 1);
    EXPECT_EQ(g.battleOver, 0);
    EXPECT_EQ(g.battleOver2, 0);
    EXPECT_EQ(g.terrain, kTerrainAlienBase);
    EXPECT_EQ(g.missionKind, 2);
    EXPECT_EQ(g.zavClass, 0);
    EXPECT_EQ(g.landedCraftType, 0);
    EXPECT_EQ(g.zavDamage, 0);
    EXPECT_EQ(gScreenState, kBriefing);
    EXPECT_GT(g.alienCount + g.reserveCount, 0);
}

TEST_F(Debriefing, TheFinalMissionAbortedEndsTheCampaignInDefeat) {
    ASSERT_TRUE(battlepreset::StartNamedBattle("final"));
    GameObject& g = gGame;
    ASSERT_EQ(gScreenState, kBriefing);
    // The briefing shows its picture in its own palette, not black.
    const std::vector<uint16_t> briefing = Frame();
    EXPECT_NE(briefing[static_cast<size_t>(200 * kBackBufferWidth + 20)], 0);
    gBattleControls.OnStylusUp();
    ASSERT_EQ(gScreenState, kInventory);
    CloseInventory();
    ASSERT_GT(g.playerUnitCount, 0);
    gCallLog.Clear();
    gScreenState = kConfirmAbort;
    gBattleControls.OnKeyAUp();

    const LoggedCall* ending = gCallLog.Last("ShowEndGameScreen");
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->args[0], 0);
    EXPECT_EQ(gEndingVictory, 0);
    EXPECT_EQ(gScreenState, kEnding);
    EXPECT_EQ(g.battleActive, 0);
    EXPECT_EQ(g.playerUnitCount, 0);
    EXPECT_EQ(g.pendingBattleEnd, kPendingNone);
    // The closed battle's frame does not stay up under the ending.
    const std::vector<uint16_t> shown = Frame();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), uint16_t{0}), static_cast<long>(kPixels));
}

}  // namespace
