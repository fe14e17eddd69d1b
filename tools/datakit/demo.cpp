/*
 * Fills two in-memory archives part by part, then writes them into one directory.
 */
#include "tools/datakit/demo.h"

#include <filesystem>
#include <system_error>

namespace datakit {

DemoSet BuildDemoSet() {
    DemoSet set;
    AddDemoTexts(set);
    AddDemoItems(set);
    AddDemoArt(set);
    AddDemoHudArt(set);
    AddDemoSound(set);
    AddDemoUnits(set);
    AddDemoMaps(set);
    AddDemoBattle(set);
    return set;
}

bool WriteDemoSet(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The error code is tested, not the return value, which is also false when the directory
    // already exists.
    if (ec) return false;
    DemoSet set = BuildDemoSet();
    const std::filesystem::path base(dir);
    return set.lang.WriteFile((base / "lang.dat").string()) && set.main.WriteFile((base / "main.dat").string());
}

}  // namespace datakit
