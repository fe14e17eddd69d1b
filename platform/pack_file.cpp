/*
 * Writes and reads a container of named entries behind a directory of fixed size. In create mode
 * Open lays down an empty directory, BeginEntry claims the next slot, Write gathers bytes in the
 * buffer, and Flush appends them and records the entry's size; Close must come last or the waiting
 * bytes are lost. In read mode Open loads the directory, FindEntry selects an entry and Read hands
 * out its bytes in order through the same buffer. The field fill counts waiting bytes in one mode
 * and marks the next unread byte in the other.
 */
#include "platform/pack_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/byte_reader.h"

PackFile gSaveFile;

namespace {

constexpr int32_t kDirRecordSize = 21;
constexpr int64_t kMaxEntryBytes = 0x7FFFFFFF;

// Stores the low byte first whatever the processor's own order, so 0x01020304 becomes 04 03 02 01.
void PutU32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Used both when an entry is written and when it is looked up, which makes names match without
// regard to case. Only the letters A to Z change.
void FoldName(char* name) {
    for (; *name; ++name) {
        if (*name >= 'A' && *name <= 'Z') *name = static_cast<char>(*name - 'A' + 'a');
    }
}

bool WriteAt(host::File* file, int64_t offset, const void* bytes, size_t n) {
    return file != nullptr && host::FileSeek(file, offset) && host::FileWrite(file, bytes, n) == n;
}

// Appends at the end of the file; returns the bytes that really arrived.
size_t Append(host::File* file, const void* bytes, size_t n) {
    if (file == nullptr || n == 0) return 0;
    // The end is sought again for each append because writing a directory slot or a size field
    // leaves the file position near the front.
    const int64_t end = host::FileSize(file);
    if (end < 0 || !host::FileSeek(file, end)) return 0;
    return host::FileWrite(file, bytes, n);
}

}  // namespace

// Drops the file handle without closing it, so this is for an object that has no file open.
void PackFile::Init() {
    mode = kPackFileClosed;
    directory.reset();
    file = nullptr;
    buffer.reset();
    bufferSize = kPackFileBufferSize;
    fill = 0;
    entryOpen = 0;
    found = 0;
    entryBegun = 0;
    bufferEnd = 0;
}

void PackFile::Destroy() {
    if (mode != kPackFileClosed) {
        host::FileClose(file);
        file = nullptr;
        directory.reset();
        mode = kPackFileClosed;
    }
    buffer.reset();
    found = 0;
    entryOpen = 0;
    entryBegun = 0;
}

bool PackFile::Exists(const char* path) {
    if (!host::FileExists(path)) return false;
    // Saved games are rewritten in place, so a file that cannot be opened
    // for writing does not count.
    host::File* f = host::FileOpen(path, host::FileMode::kReadWrite);
    if (f == nullptr) return false;
    host::FileClose(f);
    return true;
}

bool PackFile::Open(const char* path, int32_t openMode, int32_t slotCount) {
    // An unknown mode is refused before Close, so a file that is already open stays open.
    if (openMode != kPackFileRead && openMode != kPackFileCreate) return false;
    Close();
    slots = 0;
    fileSize = 0;
    found = 0;
    entryOpen = 0;
    entryBegun = 0;
    if (openMode == kPackFileRead) {
        file = host::FileOpen(path, host::FileMode::kRead);
        fileSize = file ? std::max<int64_t>(host::FileSize(file), 0) : 0;
        uint8_t countBytes[4];
        const bool haveCount = file && fileSize >= 4 && host::FileSeek(file, 0) &&
                               host::FileRead(file, countBytes, 4) == 4;
        const uint32_t count = haveCount ? ByteReader(countBytes, 4).U32() : 0;
        // Worked out in 64 bits because count can be any 32-bit value, and the product must be
        // compared with the file size before it is used for an allocation.
        const int64_t dirBytes = static_cast<int64_t>(count) * kDirRecordSize;
        // A directory that does not fit in the file is not read at all: the
        // file then holds no entries.
        if (count > 0 && dirBytes <= fileSize - 4) {
            directory.reset(new uint8_t[static_cast<size_t>(dirBytes)]);
            if (host::FileRead(file, directory.get(), static_cast<size_t>(dirBytes)) ==
                static_cast<size_t>(dirBytes)) {
                slots = static_cast<int32_t>(count);
            } else {
                directory.reset();
            }
        }
        for (int32_t i = 0; i < slots; ++i) {
            if (directory[static_cast<size_t>(i) * kDirRecordSize] == 0) {
                used = i;
                break;
            }
        }
    } else {
        file = host::FileOpen(path, host::FileMode::kCreate);
        slots = std::max(slotCount, 0);
        used = 0;
        const size_t dirBytes = static_cast<size_t>(slots) * kDirRecordSize;
        directory.reset(new uint8_t[dirBytes]());
        // The whole directory is written at once, still empty, so that entry bytes appended later
        // land behind it. With 10 slots it takes 4 + 210 bytes, and the first entry starts at
        // offset 214.
        std::vector<uint8_t> head(4 + dirBytes, 0);
        PutU32(head.data(), static_cast<uint32_t>(slots));
        WriteAt(file, 0, head.data(), head.size());
    }
    buffer.reset(new uint8_t[static_cast<size_t>(bufferSize)]);
    fill = 0;
    bufferEnd = 0;
    dirty = 0;
    mode = openMode;
    return true;
}

// Destroy, after the bytes still waiting in the buffer have gone out.
void PackFile::Close() {
    Flush();
    Destroy();
}

bool PackFile::BeginEntry(const char* name) {
    // The previous entry has to be finished first: Flush writes its size into slot used - 1, and
    // the new entry's offset is the file size after those bytes have arrived.
    Flush();
    // Until an entry is begun again, writes have nowhere to go: they must not
    // run on into the previous entry.
    entryBegun = 0;
    if (mode != kPackFileCreate || used >= slots) return false;
    const size_t length = name ? strnlen(name, kPackFileNameSize) : 0;
    if (length == 0 || length >= static_cast<size_t>(kPackFileNameSize)) return false;
    std::memset(entryName, 0, sizeof entryName);
    std::memcpy(entryName, name, length);
    FoldName(entryName);

    const int64_t end = file ? std::max<int64_t>(host::FileSize(file), 0) : 0;
    uint8_t* slot = directory.get() + static_cast<size_t>(used) * kDirRecordSize;
    std::memcpy(slot, entryName, kPackFileNameSize);
    // A slot is 13 name bytes, the size at 13 and the offset at 17. The size stays 0 until Flush
    // has counted bytes in the file, so an entry begun but not filled reads as empty.
    PutU32(slot + 13, 0);
    PutU32(slot + 17, static_cast<uint32_t>(end));
    WriteAt(file, 4 + int64_t{kDirRecordSize} * used, slot, kDirRecordSize);

    entryOffset = static_cast<int32_t>(std::min(end, kMaxEntryBytes));
    fill = 0;
    dirty = 0;
    entrySize = 0;
    ++used;
    entryBegun = 1;
    return true;
}

bool PackFile::Write(const void* bytes, int32_t n) {
    if (mode != kPackFileCreate || !entryBegun || used == 0 || n < 0) return false;
    if (n > 0 && bytes == nullptr) return false;
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    int32_t left = n;
    while (left > 0) {
        // A full buffer goes out only when more bytes follow. Writing 200000 bytes into an empty
        // buffer of 150000 appends the first 150000 and leaves 50000 waiting for Flush. entrySize
        // counts what the file really took.
        if (fill == bufferSize) {
            entrySize += static_cast<int32_t>(Append(file, buffer.get(), static_cast<size_t>(fill)));
            fill = 0;
        }
        const int32_t chunk = std::min(left, bufferSize - fill);
        std::memcpy(buffer.get() + fill, from, static_cast<size_t>(chunk));
        fill += chunk;
        from += chunk;
        left -= chunk;
    }
    dirty = 1;
    return true;
}

void PackFile::Flush() {
    if (mode != kPackFileCreate || !dirty) return;
    entrySize += static_cast<int32_t>(Append(file, buffer.get(), static_cast<size_t>(fill)));
    // The bytes are in the file now; a later Write must not send them again.
    fill = 0;
    if (entrySize > 0 && used > 0) {
        uint8_t* sizeField = directory.get() + static_cast<size_t>(used - 1) * kDirRecordSize + 13;
        PutU32(sizeField, static_cast<uint32_t>(entrySize));
        // Slot used - 1 starts at 4 + 21 * (used - 1) and its size lies 13 bytes in, which comes
        // to 21 * used - 4. For the third entry that is 59.
        WriteAt(file, int64_t{kDirRecordSize} * used - 4, sizeField, 4);
    }
    dirty = 0;
}

bool PackFile::FindEntry(const char* name) {
    found = 0;
    entryOpen = 0;
    if (mode != kPackFileRead || name == nullptr) return false;
    char wanted[kPackFileNameSize] = {};
    const size_t length = strnlen(name, kPackFileNameSize);
    if (length == 0 || length >= static_cast<size_t>(kPackFileNameSize)) return false;
    std::memcpy(wanted, name, length);
    FoldName(wanted);

    ByteReader r(directory.get(), static_cast<size_t>(slots) * kDirRecordSize);
    for (int32_t i = 0; i < slots; ++i) {
        char slotName[kPackFileNameSize];
        r.Bytes(slotName, sizeof slotName);
        const uint32_t size = r.U32();
        // The whole slot is read before any test, so that a skipped one still leaves the reader at
        // the start of the next.
        const uint32_t offset = r.U32();
        if (strnlen(slotName, sizeof slotName) == sizeof slotName || std::strcmp(slotName, wanted) != 0) continue;
        // An entry whose bytes are not all in the file reads as missing.
        if (static_cast<int64_t>(offset) + size > fileSize || size > kMaxEntryBytes) continue;
        std::memcpy(entryName, wanted, sizeof wanted);
        entrySize = static_cast<int32_t>(size);
        entryOffset = static_cast<int32_t>(offset);
        readPosition = 0;
        found = 1;
        entryOpen = 1;
        // Marks the buffer as empty, since it may still hold bytes of the entry read before; the
        // first Read then goes to the file.
        fill = bufferSize;
        bufferEnd = 0;
        return true;
    }
    return false;
}

bool PackFile::Read(void* destination, int32_t n) {
    if (!IsEntryOpen() || n < 0 || static_cast<int64_t>(readPosition) + n > entrySize) return false;
    if (n == 0) return true;
    if (destination == nullptr) return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (fill < bufferEnd && n <= bufferEnd - fill) {
        std::memcpy(out, buffer.get() + fill, static_cast<size_t>(n));
        fill += n;
        readPosition += n;
        return true;
    }

    // The read needs the file. It goes through a staging copy so that a file
    // cut short since it was opened leaves the caller's bytes as they were.
    std::vector<uint8_t> staging(static_cast<size_t>(n));
    const int32_t startPosition = readPosition;
    int32_t done = 0;
    while (done < n) {
        if (fill >= bufferEnd) {
            // A refill stops at the end of the entry, so the buffer does not run into the next
            // one. Take an entry of 200000 bytes read in two halves: the first Read loads 150000
            // and uses 100000, the second takes the 50000 left over, then refills with the last
            // 50000.
            const int32_t want = std::min(entrySize - readPosition, bufferSize);
            const bool ok = host::FileSeek(file, static_cast<int64_t>(entryOffset) + readPosition) &&
                            host::FileRead(file, buffer.get(), static_cast<size_t>(want)) ==
                                static_cast<size_t>(want);
            if (!ok) {
                // The position goes back to where the call began and the buffer counts as empty,
                // because its bytes no longer match that position. A later Read starts afresh from
                // the file.
                readPosition = startPosition;
                fill = bufferSize;
                bufferEnd = 0;
                return false;
            }
            fill = 0;
            bufferEnd = want;
        }
        const int32_t chunk = std::min(n - done, bufferEnd - fill);
        std::memcpy(staging.data() + done, buffer.get() + fill, static_cast<size_t>(chunk));
        fill += chunk;
        done += chunk;
        readPosition += chunk;
    }
    std::memcpy(out, staging.data(), static_cast<size_t>(n));
    return true;
}
