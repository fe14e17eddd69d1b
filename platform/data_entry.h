// A handle on one named entry of the data archives.
#pragma once

#include <cstdint>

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
