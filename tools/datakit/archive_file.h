// Reading and writing the bytes of the game's container files on the
// datakit's side: the shared 21-byte directory records of archives and pack
// files, a tolerant directory reader for listing, and whole-file helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/archive_writer.h"

namespace datakit {

constexpr size_t kEntryNameBytes = 13;    // name field of a directory record
constexpr size_t kMaxEntryName = 12;      // characters before the terminator
constexpr size_t kDirRecordBytes = 21;

// Entry names are stored and looked up in lower case.
std::string FoldEntryName(std::string name);
// A name fits a directory record: 1 to 12 characters, no NUL inside.
bool IsValidEntryName(const std::string& name);

void PutU16(Bytes& out, uint32_t v);
void PutU32(Bytes& out, uint32_t v);
void PatchU32(Bytes& out, size_t at, uint32_t v);
// One 21-byte directory record: the name NUL-padded to 13 bytes, size, offset.
void PutDirRecord(Bytes& out, const std::string& name, uint32_t size, uint32_t offset);

struct Listing {
    struct Entry {
        std::string name;        // up to the terminator, or all 13 bytes
        bool terminated = true;  // the name ends within its 13 bytes
        uint32_t size = 0;
        uint32_t offset = 0;
        bool inFile = true;      // offset + size lie within the file
    };
    uint32_t count = 0;          // the directory's own count
    std::vector<Entry> entries;  // records with a name, in directory order
};

// Reads the directory of an archive or pack file. False, with a reason,
// when the count or the directory does not fit in the bytes.
bool ReadListing(const Bytes& file, Listing* out, std::string* error);

bool ReadFileBytes(const std::string& path, Bytes* out);
bool WriteFileBytes(const std::string& path, const Bytes& bytes);

}  // namespace datakit
