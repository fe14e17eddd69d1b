// The settings file: the input is written where the settings are kept and
// the twelve settings are read from it as start-up reads them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "fuzz/fuzz_support.h"
#include "host/device.h"
#include "platform/settings.h"

namespace {

std::string gDir;

void RemoveConfigDir() {
    std::remove((gDir + "/settings").c_str());
    std::remove(gDir.c_str());
}

// A folder of its own, removed when the run ends.
const std::string& ConfigDir() {
    if (gDir.empty()) {
        // Memory-backed when the system has it: the store reads the file
        // again on every call.
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/korvane_settings_fuzz_XXXXXX";
        fuzz::Require(mkdtemp(pattern.data()) != nullptr, "no folder for the settings");
        gDir = pattern;
        std::atexit(RemoveConfigDir);
    }
    return gDir;
}

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::BootOnce();
    const std::string& dir = ConfigDir();
    const std::string path = dir + "/settings";
    FILE* f = std::fopen(path.c_str(), "wb");
    fuzz::Require(f != nullptr, "the settings file cannot be written");
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    gSettings = Settings{};
    host::detail::StartSettings(dir);
    ReadSettings();
    const Settings& s = gSettings;
    fuzz::Require(InRange(s.gamespeed, 0, 4) && InRange(s.gamma, 0, 4) && InRange(s.soundvolume, 1, 5) &&
                      InRange(s.musicvolume, 1, 5),
                  "a number setting outside its range");
    for (uint8_t flag : {s.musicoff, s.soundoff, s.forcenodrag, s.menubypen, s.runbydblclick, s.scrollbypen,
                         s.showborder, s.turnbypen})
        fuzz::Require(flag <= 1, "a flag setting other than 0 or 1");
    host::detail::StopSettings();
    return 0;
}
