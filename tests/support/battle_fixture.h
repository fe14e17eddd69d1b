// A battle from the mission parameters, as tests (and only tests) start
// one: the headless host, the demo data with whatever battle data it still
// lacks, a campaign of craft, bases and recruits, and the mission block.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/battle_presets.h"
#include "tools/datakit/archive_writer.h"

struct BaseRecord;
struct Craft;
struct Unit;

namespace battletest {

// The campaign records and mission blocks are the program's own presets.
using namespace battlepreset;

// Writes lang.dat into dir: the demo's own entries, the demo map blocks,
// "lightmap.dat" and "showship.dat" where the demo set has none, then
// whatever `edit` adds or replaces; main.dat is the demo's. Points the game
// at both and loads the game data.
void LoadBattleArchives(const std::string& demoDir, const std::string& dir,
                        const std::function<void(datakit::ArchiveWriter&)>& edit = {});

// The host and the globals as the program builds them, on the headless
// backend; the random generator seeded.
void BootHeadless(const std::string& configDir, uint32_t seed);
// The battle (if any) and the whole campaign freed, the data unloaded, the
// host stopped.
void ShutDownHeadless();

// Each TEST runs in its own program built with the demo folder defined.
#ifdef KORVANE_DEMO_DIR
class BattleFixture : public testing::Test {
protected:
    void SetUp() override {
        // A fresh folder each run, so builds running side by side never share one.
        std::string pattern = testing::TempDir() + "korvane_battle_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        BootHeadless(dir_ + "/config", Seed());
        LoadBattleArchives(KORVANE_DEMO_DIR, dir_, Edit());
    }
    void TearDown() override {
        ShutDownHeadless();
        std::filesystem::remove_all(dir_);
    }

    virtual uint32_t Seed() const { return 1234; }
    virtual std::function<void(datakit::ArchiveWriter&)> Edit() const { return {}; }

    std::string dir_;
};
#endif

}  // namespace battletest
