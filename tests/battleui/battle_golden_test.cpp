// The real program started headless in the demo battle: its frame after a
// wait equals the golden capture pixel for pixel, at the small and the
// doubled screen. And the --battle option's refusals.
//
// After a deliberate change to the battle view or its demo art, rewrite the
// goldens with:
//   KORVANE_UPDATE_GOLDEN=1 build/<dir>/tests/battleui_battle_golden_test
// and look at the new PNGs before keeping them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/png_capture.h"

namespace {

namespace fs = std::filesystem;

class BattleGolden : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "korvane_golden_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program with the options; the exit code, the first line of
    // its output in *line.
    int Run(const std::string& options, std::string* line = nullptr, int* lines = nullptr) {
        const std::string log = dir_ + "/log";
        const std::string command = std::string(KORVANE_BINARY) + " " + options + " >" + log + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        std::string text;
        int count = 0;
        for (std::string l; std::getline(in, l); ++count)
            if (count == 0) text = l;
        if (line) *line = text;
        if (lines) *lines = count;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string dir_;
};

TEST_F(BattleGolden, DemoBattleFrameMatchesTheGolden) {
    const std::string script = dir_ + "/script.txt";
    std::ofstream(script) << "wait 500\ncapture battle.png\n";
    for (const char* size : {"240x320", "480x640"}) {
        SCOPED_TRACE(size);
        const std::string captures = dir_ + "/" + size;
        ASSERT_EQ(Run(std::string("--headless --data ") + KORVANE_DEMO_DIR + " --battle demo --clock 12.345 --screen " +
                      size + " --script " + script + " --capture-dir " + captures),
                  0);
        const std::string captured = captures + "/battle.png";
        const std::string reference =
            std::string(KORVANE_SOURCE_DIR) + "/tests/battleui/golden/battle_view_" + size + ".png";
        if (testsupport::UpdatingGoldens()) {
            fs::create_directories(fs::path(reference).parent_path());
            fs::copy_file(captured, reference, fs::copy_options::overwrite_existing);
            continue;
        }
        EXPECT_TRUE(testsupport::MatchesGolden(captured, reference));
    }
}

TEST_F(BattleGolden, BattleOptionRefusals) {
    struct Case {
        std::string options;
        int code;
    };
    for (const Case& c : {Case{"--battle demo --seconds 1", 2}, Case{"--headless --battle nowhere --seconds 1", 2},
                          Case{"--headless --battle", 2}}) {
        std::string line;
        int lines = 0;
        EXPECT_EQ(Run(c.options, &line, &lines), c.code) << c.options;
        EXPECT_EQ(lines, 1) << c.options << ": " << line;
    }
    // Without any data the battle is an empty map, and the run ends well.
    const std::string empty = dir_ + "/empty";
    fs::create_directories(empty);
    EXPECT_EQ(Run("--headless --data " + empty + " --battle demo --seconds 2"), 0);
}

}  // namespace
