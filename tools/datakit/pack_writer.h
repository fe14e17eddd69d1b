// Writes pack files, the container of saved games: a fixed number of
// directory slots (unused ones zero), then each entry's bytes in order.
#pragma once

#include <string>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr int kSaveGameSlots = 100;

struct PackWriter {
    struct Entry {
        std::string name;   // folded to lower case by Add
        Bytes bytes;
    };
    int slots = kSaveGameSlots;
    std::vector<Entry> entries;

    // Appends an entry (pack files may repeat a name; the first one is
    // found). False for a name of 0 or over 12 characters or a full file.
    bool Add(const std::string& name, Bytes bytes);
    Bytes Build() const;
    bool WriteFile(const std::string& path) const;
};

}  // namespace datakit
