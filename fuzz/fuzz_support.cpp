/*
 * Turns raw fuzzer bytes into loaded game data and supplies the checks the targets make on it.
 * Pieces cuts the input, and a FuzzArchive hands the bytes to the host as memory files, points the
 * archive paths at them and loads the game data. The archives are process-wide state that the
 * destructor undoes, so one FuzzArchive should end before the next begins. The host and the map
 * are instead built once and kept for later inputs.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battle/game_object.h"
#include "battle/tile.h"
#include "game/startup.h"
#include "host/host.h"
#include "platform/display.h"
#include "platform/game_data.h"
#include "platform/palette.h"
#include "tools/datakit/archive_writer.h"

namespace fuzz {

namespace {

// The order matters: Load pairs these paths with gArchivePaths by index.
constexpr const char* kArchivePaths[kArchiveCount] = {"/fuzz/lang.dat", "/fuzz/main.dat"};

}  // namespace

std::vector<Piece> Pieces(const uint8_t* data, size_t size, size_t count) {
    std::vector<Piece> pieces;
    Piece rest(data, size);
    for (size_t i = 0; i + 1 < count; ++i) {
        uint32_t length = 0;
        // The length is little-endian, and missing bytes count as zero: 05 00 00 00 gives 5, while
        // a lone 02 01 at the end gives 258, which is then cut to the nothing that is left.
        for (size_t b = 0; b < 4 && b < rest.size(); ++b) length |= static_cast<uint32_t>(rest[b]) << (8 * b);
        rest = rest.subspan(std::min<size_t>(4, rest.size()));
        const size_t n = std::min<size_t>(length, rest.size());
        pieces.push_back(rest.first(n));
        rest = rest.subspan(n);
    }
    pieces.push_back(rest);
    return pieces;
}

void BootOnce() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    host::Options o;
    o.backend = host::Backend::kHeadless;
    if (!host::Start(o)) {
        std::fprintf(stderr, "fuzz: the headless host does not start\n");
        std::abort();
    }
    ConstructGlobals();
    gGxDisplayProps.ffFormat = kDisplayFormat565;
}

void MakeMapOnce(int width, int length) {
    // The first caller's size stands; later calls return at once, whatever size they ask for.
    static bool made = false;
    if (made) return;
    made = true;
    BootOnce();
    gGame.mapWidth = static_cast<uint8_t>(width);
    gGame.mapLength = static_cast<uint8_t>(length);
    for (int level = 0; level < kMapLevels; ++level) {
        for (int y = 0; y < gGame.MapRows(); ++y) {
            for (int x = 0; x < gGame.MapColumns(); ++x) {
                auto* tile = new Tile();
                tile->Init(x, y, level);
                gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = tile;
            }
        }
    }
}

FuzzArchive::FuzzArchive(std::initializer_list<Entry> entries) {
    datakit::ArchiveWriter main;
    for (const Entry& e : entries) main.Add(e.name, datakit::Bytes(e.bytes.begin(), e.bytes.end()));
    // An archive built with no entries, not a file of zero bytes.
    Load(datakit::ArchiveWriter{}.Build(), main.Build());
}

FuzzArchive::FuzzArchive(Piece lang, Piece main) {
    Load(std::vector<uint8_t>(lang.begin(), lang.end()), std::vector<uint8_t>(main.begin(), main.end()));
}

void FuzzArchive::Load(std::vector<uint8_t> lang, std::vector<uint8_t> main) {
    BootOnce();
    host::SetMemoryFile(kArchivePaths[0], std::move(lang));
    host::SetMemoryFile(kArchivePaths[1], std::move(main));
    for (int k = 0; k < kArchiveCount; ++k) {
        // The copy below leaves out the terminator, so the zero fill supplies it and clears any
        // longer path held before.
        gArchivePaths[static_cast<size_t>(k)].fill(0);
        std::memcpy(gArchivePaths[static_cast<size_t>(k)].data(), kArchivePaths[k], std::strlen(kArchivePaths[k]));
    }
    LoadGameData();
}

FuzzArchive::~FuzzArchive() {
    UnloadGameData();
    host::ClearMemoryFiles();
}

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz: %s\n", what);
    // Aborting makes the fuzzer record the input as a crash.
    std::abort();
}

}  // namespace fuzz
