// The benchmarks' game data: the demo archives the build writes, loaded as
// the program loads its own.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/game_data.h"

namespace benchsupport {

// The game's two archives, lang.dat and main.dat, read from one folder.
inline void SetArchivePaths(const std::string& dir) {
    for (size_t k = 0; k < 2; ++k) {
        const std::string path = dir + (k == 0 ? "/lang.dat" : "/main.dat");
        gArchivePaths[k].fill(0);
        std::memcpy(gArchivePaths[k].data(), path.data(), std::min(path.size(), gArchivePaths[k].size() - 1));
    }
}

inline void LoadDemoGameData() {
    SetArchivePaths(KORVANE_DEMO_DIR);
    LoadGameData();
}

}  // namespace benchsupport
