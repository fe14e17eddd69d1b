// What every fuzz target shares: the headless device booted once, the
// fuzzer's bytes cut into the files a reader takes, and those files served
// from memory by the host as the game's archives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

using Piece = std::span<const uint8_t>;

// The input cut into `count` pieces: each piece but the last is a u32
// length and that many bytes (fewer when the input ends first), the last
// piece is the rest. The seed writer joins pieces the same way.
std::vector<Piece> Pieces(const uint8_t* data, size_t size, size_t count);

// The headless host, the globals in start-up order and a 16-bit display,
// the first time it is called.
void BootOnce();

struct Entry {
    const char* name;
    Piece bytes;
};

// The program folder's "lang.dat" and "main.dat" as memory files, and the
// game data loaded from them as start-up loads it; unloaded again when the
// archive goes out of scope.
class FuzzArchive {
public:
    // An empty "lang.dat" and a "main.dat" holding the entries.
    explicit FuzzArchive(std::initializer_list<Entry> entries);
    // Both archive files exactly as given.
    FuzzArchive(Piece lang, Piece main);
    ~FuzzArchive();
    FuzzArchive(const FuzzArchive&) = delete;
    FuzzArchive& operator=(const FuzzArchive&) = delete;

private:
    void Load(std::vector<uint8_t> lang, std::vector<uint8_t> main);
};

// An empty battle map of width x length map blocks on every level, a tile
// everywhere and no parts, made once.
void MakeMapOnce(int width, int length);

// Ends the run with a report when a reader broke one of its own promises.
void Require(bool condition, const char* what);

}  // namespace fuzz
