// The program: the host's options, the device, then the game's own start-up.
#include "game/startup.h"
#include "host/host.h"

int main(int argc, char** argv) {
    host::Options options;
    int parsed = host::ParseOptions(argc, argv, &options);
    if (parsed == 1) return 0;
    if (parsed != 0) return 2;
    if (!host::Start(options)) return 2;
    ConstructGlobals();
    int code = WinMain();
    DestroyGlobals();
    host::Stop();
    return code;
}
