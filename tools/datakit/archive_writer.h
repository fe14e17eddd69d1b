// Writes the game's archive container ("lang.dat", "main.dat"): a count,
// 21-byte directory records and the entries' bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

using Bytes = std::vector<uint8_t>;

struct ArchiveWriter {
    struct Entry {
        std::string name;   // folded to lower case by Add
        Bytes bytes;
    };
    std::vector<Entry> entries;

    // Adds or replaces an entry. False for a name over 12 characters.
    bool Add(const std::string& name, Bytes bytes);
    Bytes Build() const;
    bool WriteFile(const std::string& path) const;
};

}  // namespace datakit
