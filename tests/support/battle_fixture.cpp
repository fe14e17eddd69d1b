/*
 * Sets up and tears down the global game state around a battle test. BattleFixture calls
 * BootHeadless first, for the host and the globals, then LoadBattleArchives, which fills
 * gArchivePaths and loads the data; ShutDownHeadless takes it all down in the reverse order. A
 * failed ASSERT returns only from the function it stands in, so a caller that must not go on has
 * to check for the failure itself.
 */
#include "tests/support/battle_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "bases/base_record.h"
#include "bases/bases.h"
#include "bases/craft.h"
#include "battle/battle_setup.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/item_type.h"
#include "battle/unit.h"
#include "game/startup.h"
#include "host/host.h"
#include "platform/display.h"
#include "platform/game_data.h"
#include "platform/palette.h"
#include "platform/random.h"
#include "tools/datakit/archive_file.h"
#include "tools/datakit/demo_battle.h"
#include "tools/datakit/demo_maps.h"
#include "tests/support/headless_start.h"

namespace battletest {

namespace {

// The whole file in one read.
bool ReadWhole(const std::string& path, datakit::Bytes* out) {
    // Opened at the end, so that tellg gives the size before the read starts over from the front.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    out->resize(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(out->size())));
}

}  // namespace

void LoadBattleArchives(const std::string& demoDir, const std::string& dir,
                        const std::function<void(datakit::ArchiveWriter&)>& edit) {
    std::filesystem::create_directories(dir);
    // Names from both archives, so that an entry main.dat already holds is not added to lang.dat
    // as well.
    std::set<std::string> present;
    datakit::ArchiveWriter lang;
    for (const char* file : {"lang.dat", "main.dat"}) {
        datakit::Bytes bytes;
        ASSERT_TRUE(ReadWhole(demoDir + "/" + file, &bytes)) << file;
        datakit::Listing listing;
        std::string error;
        ASSERT_TRUE(datakit::ReadListing(bytes, &listing, &error)) << error;
        for (const auto& e : listing.entries) {
            present.insert(e.name);
            if (std::string(file) == "lang.dat")
                lang.Add(e.name, datakit::Bytes(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size));
        }
    }
    datakit::ArchiveWriter extra;
    // One map name stands for all the blocks here; the loop below still checks each entry by its
    // own name.
    if (!present.count("plane.ma1")) datakit::AddDemoMapBlocks(extra);
    datakit::AddDemoBattleData(extra);
    bool changed = false;
    for (auto& e : extra.entries)
        if (!present.count(e.name)) {
            lang.Add(e.name, std::move(e.bytes));
            changed = true;
        }
    // Runs last, on the completed archive, and counts as a change whatever it does.
    if (edit) {
        edit(lang);
        changed = true;
    }
    // The demo as it is when it lacks nothing.
    const std::string paths[2] = {changed ? dir + "/lang.dat" : demoDir + "/lang.dat", demoDir + "/main.dat"};
    if (changed) {
        ASSERT_TRUE(lang.WriteFile(paths[0]));
    }
    for (size_t k = 0; k < 2; ++k) {
        // Strictly less, which leaves room for the terminating zero that fill(0) provides.
        ASSERT_LT(paths[k].size(), gArchivePaths[k].size());
        gArchivePaths[k].fill(0);
        std::memcpy(gArchivePaths[k].data(), paths[k].c_str(), paths[k].size());
    }
    LoadGameData();
}

void BootHeadless(const std::string& configDir, uint32_t seed) {
    host::Options o = testsupport::HeadlessOptions();
    o.configDir = configDir;
    ASSERT_TRUE(testsupport::StartHeadless(o, testsupport::kGlobals));
    // The display step is not asked for, so the pixel format is set by hand.
    gGxDisplayProps.ffFormat = kDisplayFormat565;
    SeedRandom(seed);
}

void ShutDownHeadless() {
    // Leaving the campaign for good frees every unit, craft, base record
    // and map object, and the battle with them.
    CloseBattle(1);
    UnloadGameData();
    DestroyGlobals();
    host::Stop();
}

}  // namespace battletest
