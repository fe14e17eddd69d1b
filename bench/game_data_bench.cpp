// Start-up cost of the game data: LoadGameData on the demo set and on
// archives padded to 2000 entries each, and the directory lookup behind
// every DataEntry::Open.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/demo_data.h"
#include "platform/data_entry.h"
#include "platform/game_data.h"
#include "tools/datakit/archive_file.h"
#include "tools/datakit/archive_writer.h"

namespace {

constexpr int kPaddedEntries = 2000;

// Two copies of the demo archives in one temporary folder (so that both
// runs read from the same file system): "demo" as built, and "padded" with
// small filler entries in front of the real ones, so that every real lookup
// walks the whole filler first.
struct BenchSets {
    std::string dir;
    std::string demo;
    std::string padded;
    BenchSets() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/korvane_bench_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return;
        dir = pattern;
        demo = dir + "/demo";
        padded = dir + "/padded";
        std::filesystem::create_directories(demo);
        std::filesystem::create_directories(padded);
        for (const char* file : {"lang.dat", "main.dat"}) {
            std::filesystem::copy_file(std::string(KORVANE_DEMO_DIR) + "/" + file, demo + "/" + file);
            datakit::Bytes bytes;
            datakit::ReadFileBytes(demo + "/" + file, &bytes);
            datakit::Listing listing;
            std::string error;
            datakit::ReadListing(bytes, &listing, &error);
            datakit::ArchiveWriter writer;
            const int filler = kPaddedEntries - static_cast<int>(listing.entries.size());
            for (int i = 0; i < filler; ++i) {
                char name[24];
                std::snprintf(name, sizeof name, "pad%05d.dat", i);
                writer.Add(name, datakit::Bytes(16, static_cast<uint8_t>(i)));
            }
            for (const auto& e : listing.entries) {
                writer.Add(e.name, datakit::Bytes(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size));
            }
            writer.WriteFile(padded + "/" + file);
        }
    }
    ~BenchSets() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

const BenchSets& Sets() {
    static BenchSets sets;
    return sets;
}

// The whole start-up load of one archive pair.
void BM_LoadGameData(benchmark::State& state, std::string BenchSets::*archives) {
    benchsupport::SetArchivePaths(Sets().*archives);
    int32_t entries = 0;
    for (auto _ : state) {
        LoadGameData();
        entries = gArchiveCounts[0] + gArchiveCounts[1];
        UnloadGameData();
    }
    state.counters["entries"] = entries;
}
BENCHMARK_CAPTURE(BM_LoadGameData, Demo, &BenchSets::demo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadGameData, Padded, &BenchSets::padded)->Unit(benchmark::kMicrosecond);

// One lookup: arg 0 a name at the end of "main.dat" (4000 records walked),
// arg 1 a name in neither archive (the same walk).
void BM_OpenEntryPadded(benchmark::State& state) {
    benchsupport::SetArchivePaths(Sets().padded);
    LoadGameData();
    const char* name = state.range(0) == 0 ? "objects.dat" : "missing.dat";
    DataEntry e;
    for (auto _ : state) {
        e.Open(name);
        benchmark::DoNotOptimize(e);
    }
    UnloadGameData();
}
BENCHMARK(BM_OpenEntryPadded)->Arg(0)->Arg(1);

// The same lookup on the demo set as built, for scale.
void BM_OpenEntryDemo(benchmark::State& state) {
    benchsupport::SetArchivePaths(Sets().demo);
    LoadGameData();
    DataEntry e;
    for (auto _ : state) {
        e.Open("missing.dat");
        benchmark::DoNotOptimize(e);
    }
    UnloadGameData();
}
BENCHMARK(BM_OpenEntryDemo);

}  // namespace
