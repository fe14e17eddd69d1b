/*
 * Collects named byte blocks in memory and lays them out as one archive: the count, the directory,
 * then the data in directory order.
 */
#include "tools/datakit/archive_writer.h"

#include "tools/datakit/archive_file.h"

namespace datakit {

bool ArchiveWriter::Add(const std::string& name, Bytes bytes) {
    std::string folded = FoldEntryName(name);
    if (!IsValidEntryName(folded)) return false;
    for (Entry& e : entries) {
        if (e.name == folded) {
            // A replaced entry keeps its place in the directory.
            e.bytes = std::move(bytes);
            return true;
        }
    }
    entries.push_back({std::move(folded), std::move(bytes)});
    return true;
}

Bytes ArchiveWriter::Build() const {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(entries.size()));
    // Offsets count from the start of the file: two entries of 10 and 5 bytes start at 46 and 56.
    uint64_t offset = 4 + kDirRecordBytes * entries.size();
    for (const Entry& e : entries) {
        PutDirRecord(out, e.name, static_cast<uint32_t>(e.bytes.size()), static_cast<uint32_t>(offset));
        offset += e.bytes.size();
    }
    for (const Entry& e : entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return out;
}

bool ArchiveWriter::WriteFile(const std::string& path) const { return WriteFileBytes(path, Build()); }

}  // namespace datakit
