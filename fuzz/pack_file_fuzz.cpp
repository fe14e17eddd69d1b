// PackFile in read mode, the container of saved games: the directory, then
// FindEntry and Read of every name it holds, in pieces of several sizes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/host.h"
#include "platform/pack_file.h"

namespace {

constexpr const char* kPath = "/fuzz/sav0.sav";
constexpr int32_t kChunks[] = {1, 13, 4096, kPackFileBufferSize + 1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::BootOnce();
    host::SetMemoryFile(kPath, std::vector<uint8_t>(data, data + size));
    PackFile pack;
    pack.Init();
    pack.Open(kPath, kPackFileRead, 0);
    // The names the directory holds, as a saved game's reader would ask
    // for them, and one that is never there.
    std::vector<std::string> names = {"nosuchentry"};
    for (int32_t i = 0; i < pack.slots && i < 16; ++i) {
        const char* slot = reinterpret_cast<const char*>(pack.directory.get()) + static_cast<size_t>(i) * 21;
        names.emplace_back(slot, strnlen(slot, kPackFileNameSize));
    }
    std::vector<uint8_t> buffer(kPackFileBufferSize + 1);
    int chunk = 0;
    for (const std::string& name : names) {
        if (!pack.FindEntry(name.c_str())) continue;
        fuzz::Require(pack.entrySize >= 0 && pack.entrySize <= static_cast<int64_t>(size), "an entry larger than its file");
        int32_t left = pack.entrySize;
        while (left > 0) {
            const int32_t n = std::min(left, kChunks[chunk++ % 4]);
            fuzz::Require(pack.Read(buffer.data(), n), "a read within a found entry fails");
            left -= n;
        }
        fuzz::Require(!pack.Read(buffer.data(), 1), "a read past the end of an entry succeeds");
    }
    pack.Close();
    host::ClearMemoryFiles();
    return 0;
}
