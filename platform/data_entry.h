// A handle on one named entry of the data archives.
#pragma once

#include <cstdint>
#include <vector>

struct DataEntry {
    uint8_t found = 0;
    char name[15] = {};
    int32_t offset = 0;
    int32_t size = 0;
    int32_t position = 0;
    int32_t archive = 0;

    void Reset();
    // Looks the name up, lower-cased: "lang.dat" first, then "main.dat".
    void Open(const char* entryName);
    // All or nothing: reads n bytes when they lie within the entry and the
    // file delivers them all; otherwise reads nothing and returns false.
    bool Read(void* destination, int32_t n);
    bool IsFound() const { return found != 0; }
    int32_t GetSize() const { return size; }
};

extern DataEntry gDataEntry;

// The whole entry's bytes; empty when it is missing, empty or cannot be read
// in full. *found, when given, says whether the name was there at all.
std::vector<uint8_t> ReadWholeEntry(const char* name, bool* found = nullptr);
