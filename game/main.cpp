// The program: the host's options, the device, then the game's own start-up.
#include <cstdio>

#include "game/battle_presets.h"
#include "game/startup.h"
#include "host/host.h"

int main(int argc, char** argv) {
    host::Options options;
    int parsed = host::ParseOptions(argc, argv, &options);
    if (parsed == 1) return 0;
    if (parsed != 0) return 2;
    if (!options.battleName.empty() && !battlepreset::IsNamedBattle(options.battleName)) {
        std::fprintf(stderr, "korvane: unknown battle '%s' (try --help)\n", options.battleName.c_str());
        return 2;
    }
    // The headless device refuses only a script it cannot read or parse (a
    // bad input); the desktop one only a missing display (no window).
    if (!host::Start(options)) return options.backend == host::Backend::kHeadless ? 2 : kExitFailed;
    ConstructGlobals();
    int code = WinMain();
    DestroyGlobals();
    host::Stop();
    return code;
}
