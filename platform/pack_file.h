// The named-entry container file of saved games: a fixed number of 21-byte
// directory slots, then each entry's bytes in writing order.
#pragma once

#include <cstdint>
#include <memory>

#include "host/host.h"

enum PackFileMode : int32_t {
    kPackFileClosed = 0,
    kPackFileRead = 1,
    kPackFileCreate = 2,
};

constexpr int32_t kPackFileBufferSize = 150000;
constexpr int32_t kPackFileNameSize = 13;   // 12 characters and the terminator

struct PackFile {
    int32_t mode = kPackFileClosed;
    int32_t slots = 0;
    int32_t used = 0;                          // create: slots written; read: first free slot
    std::unique_ptr<uint8_t[]> directory;      // slots x 21 bytes, as in the file
    host::File* file = nullptr;
    uint8_t found = 0;
    char entryName[kPackFileNameSize] = {};
    int32_t entryOffset = 0;
    int32_t entrySize = 0;                     // read: the entry's size; create: bytes flushed so far
    int32_t readPosition = 0;
    uint8_t entryOpen = 0;
    std::unique_ptr<uint8_t[]> buffer;
    int32_t bufferSize = kPackFileBufferSize;
    int32_t fill = 0;                          // create: bytes waiting; read: next unread byte
    uint8_t dirty = 0;
    uint8_t entryBegun = 0;                    // create: the last BeginEntry succeeded
    int32_t bufferEnd = 0;                     // read: bytes the last refill delivered
    int64_t fileSize = 0;                      // read: the file's size when opened

    void Init();
    void Destroy();
    static bool Exists(const char* path);
    bool Open(const char* path, int32_t openMode, int32_t slotCount);
    void Close();
    bool BeginEntry(const char* name);
    bool Write(const void* bytes, int32_t n);
    void Flush();
    bool FindEntry(const char* name);
    // All or nothing: n bytes of the open entry, or nothing at all.
    bool Read(void* destination, int32_t n);
    bool IsEntryOpen() const { return mode == kPackFileRead && found && entryOpen; }
};

extern PackFile gSaveFile;
