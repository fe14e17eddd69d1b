// The real program through the final mission's first stage, driven by a
// script: the briefing, the equipment screen under it, two turns, then the
// abort, which on the final mission ends the campaign in defeat instead of
// a debriefing. The captures are probed where each screen shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "battle/battle_setup.h"
#include "battleui/battle_controls.h"
#include "battleui/hud.h"
#include "battleui/inventory.h"
#include "game/battle_presets.h"
#include "game/startup.h"
#include "platform/game_data.h"
#include "platform/picture.h"
#include "tests/support/named_battle.h"
#include "tests/support/png_capture.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Capture;
using Rgb = Capture::Rgb;
using testsupport::Greenish;

bool White(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }
bool Black(Rgb p) { return p.r == 0 && p.g == 0 && p.b == 0; }
bool Bluish(Rgb p) { return p.b > p.r + 20 && p.b > p.g + 20; }
bool Cyanish(Rgb p) { return p.g > p.r + 60 && p.b > p.r + 60; }
// The equipment screen's title text.
bool TitleCyan(Rgb p) { return p.r < 60 && p.g > 230 && p.b > 230; }
bool Orangeish(Rgb p) { return p.r > p.g && p.g > p.b && p.r > 30; }

class FinalMissionRun : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "korvane_final_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Run(const std::string& script) {
        const std::string scriptPath = dir_ + "/script.txt";
        std::ofstream(scriptPath) << script;
        const std::string command = std::string(KORVANE_BINARY) + " --headless --data " + KORVANE_DEMO_DIR +
                                    " --battle final --clock 12.345 --script " + scriptPath + " --capture-dir " +
                                    dir_ + "/captures >" + dir_ + "/log 2>&1";
        return std::system(command.c_str());
    }
    std::string Log() const {
        std::ifstream in(dir_ + "/log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Capture Frame(const char* name) const {
        Capture c = testsupport::ReadCapture(dir_ + "/captures/" + name + ".png");
        EXPECT_EQ(c.width, 240) << name;
        EXPECT_EQ(c.height, 320) << name;
        return c;
    }

    std::string dir_;
};

TEST_F(FinalMissionRun, TheBriefingLeadsToTheSquadAndTheAbortToTheDefeat) {
    int endX = 0, endY = 0;
    testsupport::EndTurnPoint("final", &endX, &endY);
    ASSERT_FALSE(HasFatalFailure());
    std::ostringstream s;
    s << "wait 200\ncapture briefing.png\ntap 120 160\nwait 200\ncapture equipment.png\n";
    s << "key C\nwait 300\n";
    for (int turn = 0; turn < 2; ++turn)
        s << "tap " << endX << " " << endY << "\nwait 60\ncapture alien" << turn << ".png\nwait 3940\n";
    s << "capture map.png\nkey Start\nwait 200\ntap 29 131\nwait 200\ncapture question.png\ntap 83 193\n";
    s << "wait 100\ncapture ending.png\nwait 2000\ncapture later.png\n";
    const int status = Run(s.str());
    ASSERT_TRUE(WIFEXITED(status)) << Log();
    EXPECT_EQ(WEXITSTATUS(status), 0) << Log();
    EXPECT_EQ(Log().find("runtime error"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Sanitizer"), std::string::npos) << Log();

    const Capture briefing = Frame("briefing"), equipment = Frame("equipment"), map = Frame("map"),
                  question = Frame("question"), ending = Frame("ending"), later = Frame("later");
    for (const Capture* c : {&briefing, &equipment, &map, &question, &ending, &later}) ASSERT_TRUE(c->Loaded());

    // The briefing picture in its own palette: the blue panel, its cyan
    // rules at y 34 and 295, the planet in the corner; the four texts on
    // the panel's upper rows, none below.
    EXPECT_TRUE(Bluish(briefing.At(20, 200)));
    EXPECT_TRUE(Cyanish(briefing.At(120, 34)));
    EXPECT_TRUE(Cyanish(briefing.At(120, 295)));
    EXPECT_TRUE(Orangeish(briefing.At(200, 310)));
    EXPECT_GT(briefing.Count(12, 40, 228, 160, White), 200);
    EXPECT_EQ(briefing.Count(12, 170, 228, 290, White), 0);
    EXPECT_EQ(briefing.Count(3, 2, 120, 14, TitleCyan), 0);

    // The tap uncovered the equipment screen: the soldier's name in cyan
    // on the title bar, the ground strip's counts in green; the briefing's
    // texts and rules are gone.
    EXPECT_GT(equipment.Count(3, 2, 120, 14, TitleCyan), 20);
    EXPECT_GT(equipment.Count(24, 300, 216, 312, Greenish), 5);
    EXPECT_EQ(equipment.Count(12, 40, 228, 160, White), 0);
    EXPECT_FALSE(Cyanish(equipment.At(120, 295)));

    // C deployed the squad: the map with its panel, not the equipment
    // screen; the abort's question stands over it with its green frame.
    EXPECT_EQ(map.Count(3, 2, 120, 14, TitleCyan), 0);
    EXPECT_FALSE(Greenish(map.At(36, 150)));
    EXPECT_TRUE(Greenish(question.At(36, 150)));
    // Each end of turn handed the battle to the aliens: while they play,
    // the panel's edge is not the player's.
    int alienTurns = 0;
    for (const char* name : {"alien0", "alien1"}) {
        const Capture alien = Frame(name);
        ASSERT_TRUE(alien.Loaded());
        alienTurns += alien.At(2, 300) != map.At(2, 300);
    }
    EXPECT_EQ(alienTurns, 2);

    // YES on the final mission: no fade and no debriefing, the campaign's
    // defeat, blank until its own screen comes, and it stays so.
    EXPECT_EQ(ending.Count(0, 0, 240, 320, Black), 240 * 320);
    EXPECT_EQ(later.Count(0, 0, 240, 320, Black), 240 * 320);
}

}  // namespace
