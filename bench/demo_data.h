// The benchmarks' game data: the demo archives the build writes, loaded as
// the program loads its own.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/game_data.h"

namespace benchsupport {

inline void LoadDemoGameData() {
    for (size_t k = 0; k < 2; ++k) {
        const std::string path = std::string(KORVANE_DEMO_DIR) + (k == 0 ? "/lang.dat" : "/main.dat");
        gArchivePaths[k].fill(0);
        std::memcpy(gArchivePaths[k].data(), path.data(), std::min(path.size(), gArchivePaths[k].size() - 1));
    }
    LoadGameData();
}

}  // namespace benchsupport
