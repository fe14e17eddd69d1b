// The program: the host's options, then the game's own start-up.
#include "host/host.h"

int main(int argc, char** argv) {
    host::Options options;
    int parsed = host::ParseOptions(argc, argv, &options);
    if (parsed != 0) return parsed == 1 ? 0 : 2;
    return 0;
}
