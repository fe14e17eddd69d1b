/*
 * Encodes and decodes the pieces of a container file: little-endian numbers, fixed-size directory
 * records and whole files as byte vectors. The Put functions append, so the order of calls is the
 * layout on disk. ReadListing takes the same layout apart and keeps odd records, flagged, instead
 * of rejecting the file.
 */
#include "tools/datakit/archive_file.h"

#include <fstream>
#include <iterator>

#include "platform/byte_reader.h"

namespace datakit {

std::string FoldEntryName(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

bool IsValidEntryName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxEntryName && name.find('\0') == std::string::npos;
}

void PutU16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Overwrites bytes already in the buffer and never grows it; what would land past the end is
// dropped.
void PatchU32(Bytes& out, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4 && at + i < out.size(); ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutDirRecord(Bytes& out, const std::string& name, uint32_t size, uint32_t offset) {
    // Copying stops at 12 characters, so the 13th byte is always the terminator.
    for (size_t i = 0; i < kEntryNameBytes; ++i) {
        out.push_back(i < name.size() && i < kMaxEntryName ? static_cast<uint8_t>(name[i]) : 0);
    }
    PutU32(out, size);
    PutU32(out, offset);
}

bool ReadListing(const Bytes& file, Listing* out, std::string* error) {
    *out = Listing{};
    ByteReader r(file.data(), file.size());
    uint32_t count = r.U32();
    if (!r.Ok()) {
        *error = "shorter than the 4-byte directory count";
        return false;
    }
    out->count = count;
    // Widened to 64 bits because a 32-bit product can wrap: 204522253 records times 21 would come
    // out as 17.
    if (static_cast<uint64_t>(count) * kDirRecordBytes > r.Remaining()) {
        *error = "the directory of " + std::to_string(count) + " records runs past the end of the file";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        char name[kEntryNameBytes];
        r.Bytes(name, sizeof name);
        Listing::Entry e;
        e.size = r.U32();
        e.offset = r.U32();
        size_t length = 0;
        while (length < sizeof name && name[length] != '\0') ++length;
        // Size and offset are read before this, so skipping leaves the reader on the next record;
        // entries can end up fewer than count.
        if (length == 0) continue;   // a free slot
        e.name.assign(name, length);
        e.terminated = length < sizeof name;
        e.inFile = static_cast<uint64_t>(e.offset) + e.size <= file.size();
        out->entries.push_back(e);
    }
    return true;
}

bool ReadFileBytes(const std::string& path, Bytes* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in the check below.
    f.close();
    return !f.fail();
}

}  // namespace datakit
