/*
 * Collects named entries and lays them out behind a directory of fixed size. Add folds and checks
 * names and enforces the slot limit; Build then derives the offsets from the entry sizes.
 */
#include "tools/datakit/pack_writer.h"

#include "tools/datakit/archive_file.h"

namespace datakit {

bool PackWriter::Add(const std::string& name, Bytes bytes) {
    std::string folded = FoldEntryName(name);
    if (!IsValidEntryName(folded)) return false;
    if (static_cast<int>(entries.size()) >= slots) return false;
    entries.push_back({std::move(folded), std::move(bytes)});
    return true;
}

Bytes PackWriter::Build() const {
    const size_t slotCount = slots > 0 ? static_cast<size_t>(slots) : 0;
    Bytes out;
    PutU32(out, static_cast<uint32_t>(slotCount));
    // Data starts after all slots, used or not, so the first entry's offset depends on slots and
    // not on the number of entries.
    uint64_t offset = 4 + kDirRecordBytes * slotCount;
    for (size_t i = 0; i < slotCount; ++i) {
        if (i < entries.size()) {
            PutDirRecord(out, entries[i].name, static_cast<uint32_t>(entries[i].bytes.size()),
                         static_cast<uint32_t>(offset));
            offset += entries[i].bytes.size();
        } else {
            PutDirRecord(out, "", 0, 0);
        }
    }
    // The slot bound matches the directory loop, so entries pushed directly into the vector past
    // the limit get neither record nor data.
    for (size_t i = 0; i < entries.size() && i < slotCount; ++i) {
        out.insert(out.end(), entries[i].bytes.begin(), entries[i].bytes.end());
    }
    return out;
}

bool PackWriter::WriteFile(const std::string& path) const { return WriteFileBytes(path, Build()); }

}  // namespace datakit
