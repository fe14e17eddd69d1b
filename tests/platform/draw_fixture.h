// Fixtures of the drawing tests: a data set written to a fresh folder and
// opened as the game's archives, and the display format the palettes follow.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/display.h"
#include "platform/game_data.h"
#include "platform/palette.h"
#include "tools/datakit/demo.h"

namespace drawtest {

// One folder per test and build: the same test of another build may run at
// the same moment.
inline std::string FreshDir() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const size_t build = std::hash<std::string>{}(KORVANE_DEMO_DIR);
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                                ("korvane_draw_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                                 std::to_string(build));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Writes both archives and loads the game data from them (which also
// creates the back buffer).
inline void LoadArchives(const datakit::DemoSet& set) {
    std::string dir = FreshDir();
    std::string paths[2] = {dir + "/lang.dat", dir + "/main.dat"};
    ASSERT_TRUE(set.lang.WriteFile(paths[0]));
    ASSERT_TRUE(set.main.WriteFile(paths[1]));
    for (int k = 0; k < 2; ++k) {
        ASSERT_LT(paths[k].size(), gArchivePaths[static_cast<size_t>(k)].size());
        std::memcpy(gArchivePaths[static_cast<size_t>(k)].data(), paths[k].c_str(), paths[k].size() + 1);
    }
    LoadGameData();
}

inline void UseDisplayFormat(uint32_t ffFormat) { gGxDisplayProps.ffFormat = ffFormat; }

constexpr uint32_t Fields565(uint32_t red, uint32_t green, uint32_t blue) { return red << 11 | green << 5 | blue; }

}  // namespace drawtest
