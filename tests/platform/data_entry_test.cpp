/*
 * Writes small archives to a fresh folder, loads them as game data and checks what DataEntry finds
 * and reads. The order matters: the paths are set, LoadGameData reads the directories, then Open
 * looks a name up and Read copies bytes from the entry's current position. Reads go back to the
 * file after loading, so the folder must last until the data is unloaded. A failed lookup or read
 * is expected to leave the caller's buffer and the position as they were.
 */
#include "platform/data_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/game_data.h"
#include "tools/datakit/archive_file.h"
#include "tools/datakit/archive_writer.h"

namespace {

using datakit::Bytes;

// Neighbouring bytes differ by 7 (seed 3 gives 3, 10, 17), so a read from a shifted position does
// not match. Different seeds tell entries apart.
Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

Bytes Archive(std::initializer_list<std::pair<const char*, Bytes>> entries) {
    datakit::ArchiveWriter w;
    for (const auto& [name, bytes] : entries) EXPECT_TRUE(w.Add(name, bytes));
    return w.Build();
}

// Byte offset of directory record i and of its fields.
size_t Record(size_t i) { return 4 + 21 * i; }
// A record is 21 bytes: 13 for the name, 4 for the size, 4 for the offset, after a 4-byte count.
// Record 1 starts at 25, its size at 38 and its offset at 42.
size_t SizeField(size_t i) { return Record(i) + 13; }
size_t OffsetField(size_t i) { return Record(i) + 17; }

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "korvane_archives_XXXXXX";
        // mkdtemp replaces the X's inside the string itself, so the folder's name is copied to
        // dir_ only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Unloads first, while the files the data came from still exist.
        UnloadGameData();
        std::filesystem::remove_all(dir_);
    }

    std::string Path(const char* name) const { return dir_ + "/" + name; }

    static void SetArchivePath(int k, const std::string& path) {
        gArchivePaths[k].fill(0);
        // Strictly less: memcpy brings no terminator, so at least one of the zeros filled in above
        // must remain.
        ASSERT_LT(path.size(), gArchivePaths[k].size());
        std::memcpy(gArchivePaths[k].data(), path.data(), path.size());
    }

    // Writes the archives that are given (a missing one stays missing) and
    // loads the game data from them.
    void Load(const Bytes* lang, const Bytes* main) {
        const char* names[2] = {"lang.dat", "main.dat"};
        const Bytes* files[2] = {lang, main};
        for (int k = 0; k < 2; ++k) {
            if (files[k]) {
                ASSERT_TRUE(datakit::WriteFileBytes(Path(names[k]), *files[k]));
            }
            // Set for an archive that was not written too, so its path names a file that does not
            // exist.
            SetArchivePath(k, Path(names[k]));
        }
        LoadGameData();
    }

    std::string dir_;
};

TEST_F(ArchiveTest, LangIsSearchedBeforeMain) {
    // The two copies differ in length, 3 against 4 bytes, so the size also shows which archive
    // answered.
    Bytes lang = Archive({{"shared.dat", {1, 2, 3}}});
    Bytes main = Archive({{"only.dat", {5, 6}}, {"shared.dat", {9, 9, 9, 9}}});
    Load(&lang, &main);

    DataEntry e;
    e.Open("shared.dat");
    ASSERT_TRUE(e.IsFound());
    EXPECT_EQ(e.archive, 0);
    EXPECT_EQ(e.GetSize(), 3);
    std::array<uint8_t, 3> got{};
    ASSERT_TRUE(e.Read(got.data(), 3));
    EXPECT_EQ(got, (std::array<uint8_t, 3>{1, 2, 3}));

    // The same entry object is opened again; nothing of the first lookup may remain.
    e.Open("only.dat");
    ASSERT_TRUE(e.IsFound());
    EXPECT_EQ(e.archive, 1);
    EXPECT_EQ(e.GetSize(), 2);
}

TEST_F(ArchiveTest, NamesAreFoldedToLowerCase) {
    Bytes main = Archive({{"Objects.DAT", Pattern(20, 1)}});
    Load(nullptr, &main);
    struct Case { const char* name; bool found; };
    // Case is ignored but length is not: one character less or more is another name.
    for (const Case& c : {Case{"objects.dat", true}, Case{"Objects.DAT", true}, Case{"OBJECTS.DAT", true},
                          Case{"objects.da", false}, Case{"objects.dat2", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        DataEntry e;
        e.Open(c.name);
        EXPECT_EQ(e.IsFound(), c.found);
        EXPECT_EQ(e.GetSize(), c.found ? 20 : 0);
    }
    DataEntry e;
    e.Open("OBJECTS.DAT");
    EXPECT_STREQ(e.name, "objects.dat");
}

TEST_F(ArchiveTest, ReadIsAllOrNothingAtTheEndOfAnEntry) {
    const Bytes data = Pattern(100, 3);
    // The entry has neighbours on both sides, so a read past its end would find bytes of after.dat
    // instead of the end of the file.
    Bytes main = Archive({{"before.dat", Pattern(7, 9)}, {"entry.dat", data}, {"after.dat", Pattern(5, 1)}});
    Load(nullptr, &main);

    DataEntry e;
    e.Open("entry.dat");
    ASSERT_TRUE(e.IsFound());
    std::array<uint8_t, 100> buf{};
    ASSERT_TRUE(e.Read(buf.data(), 95));
    EXPECT_EQ(e.position, 95);

    std::array<uint8_t, 10> tail;
    tail.fill(0xEE);
    // 95 + 10 is more than 100: refused as a whole, although 5 bytes are left.
    EXPECT_FALSE(e.Read(tail.data(), 10));
    EXPECT_EQ(e.position, 95);
    for (uint8_t b : tail) EXPECT_EQ(b, 0xEE);
    EXPECT_FALSE(e.Read(tail.data(), -1));
    EXPECT_EQ(e.position, 95);

    // Exactly the rest. It also shows that the refused reads did not move the position.
    ASSERT_TRUE(e.Read(tail.data(), 5));
    EXPECT_EQ(e.position, 100);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tail[i], data[95 + i]);
    EXPECT_EQ(tail[5], 0xEE);   // nothing beyond what was asked for
    EXPECT_FALSE(e.Read(tail.data(), 1));
}

TEST_F(ArchiveTest, MissingArchiveAndMissingEntryReadAsEmpty) {
    Bytes main = Archive({{"palette.pal", Pattern(768, 2)}});
    Load(nullptr, &main);   // no lang.dat beside the program
    EXPECT_EQ(gArchiveCounts[0], 0);
    EXPECT_EQ(gArchiveCounts[1], 1);

    DataEntry e;
    e.Open("palette.pal");
    EXPECT_TRUE(e.IsFound());
    EXPECT_EQ(e.archive, 1);

    e.Open("nowhere.pal");
    EXPECT_FALSE(e.IsFound());
    EXPECT_EQ(e.GetSize(), 0);
    // Filled with 7s to show that reading an entry that was not found writes nothing.
    std::array<uint8_t, 4> buf = {7, 7, 7, 7};
    EXPECT_FALSE(e.Read(buf.data(), 4));
    EXPECT_EQ(buf, (std::array<uint8_t, 4>{7, 7, 7, 7}));
}

// Damaged "lang.dat" files. Whatever cannot be read counts as missing: the
// lookup then falls through to "main.dat", and records of the same file that
// can be read still work.
TEST_F(ArchiveTest, MalformedArchivesReadAsMissing) {
    const Bytes good = Pattern(30, 4);
    const Bytes langProbe = Pattern(10, 8);
    const Bytes mainProbe = Pattern(12, 50);
    const Bytes valid = Archive({{"good.dat", good}, {"probe.dat", langProbe}});

    struct Case {
        const char* what;
        Bytes lang;
        // Whether good.dat, record 0 of the same file, can still be read after the damage.
        bool goodReadable;
    };
    // Changes a fresh copy of the valid archive, so each case has just one kind of damage.
    auto patched = [&](auto change) {
        Bytes b = valid;
        change(b);
        return b;
    };
    // Damage to the count or the directory's length loses the whole archive; damage to record 1
    // loses only that record. An offset 2 bytes before the end leaves no room for the probe's 10.
    // A size of 0xFFFFFFF0 added to the offset in 32 bits gives offset - 16, which would seem to
    // fit. The unterminated name fills all 13 bytes of its field.
    const Case cases[] = {
        {"zero-length file", {}, false},
        {"cut inside the count", {2, 0}, false},
        {"directory count larger than the file", patched([](Bytes& b) { datakit::PatchU32(b, 0, 1000); }), false},
        {"count of 2^32 - 1", patched([](Bytes& b) { datakit::PatchU32(b, 0, 0xFFFFFFFF); }), false},
        {"cut inside the directory", patched([](Bytes& b) { b.resize(Record(1) + 5); }), false},
        {"entry past the end of the file",
         patched([](Bytes& b) { datakit::PatchU32(b, OffsetField(1), static_cast<uint32_t>(b.size()) - 2); }), true},
        {"size that wraps the offset",
         patched([](Bytes& b) { datakit::PatchU32(b, SizeField(1), 0xFFFFFFF0); }), true},
        {"name without terminator",
         patched([](Bytes& b) { std::memcpy(&b[Record(1)], "probe.datxxxx", 13); }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes main = Archive({{"probe.dat", mainProbe}});
        // An empty lang is still passed as a file, so it is written with zero length, not left
        // out.
        Load(&c.lang, &main);

        DataEntry e;
        e.Open("probe.dat");
        ASSERT_TRUE(e.IsFound());
        EXPECT_EQ(e.archive, 1);
        EXPECT_EQ(e.GetSize(), static_cast<int32_t>(mainProbe.size()));

        // The name that fills its whole field must not be found under its 13 characters either.
        e.Open("probe.datxxxx");
        EXPECT_FALSE(e.IsFound());

        e.Open("good.dat");
        EXPECT_EQ(e.IsFound(), c.goodReadable);
        // The filler shows below whether a failed read wrote anything.
        Bytes got(good.size(), 0xAB);
        EXPECT_EQ(e.Read(got.data(), static_cast<int32_t>(got.size())), c.goodReadable);
        EXPECT_EQ(got, c.goodReadable ? good : Bytes(good.size(), 0xAB));
        // Each case starts from unloaded data, as the next round writes both files anew.
        UnloadGameData();
    }
}

TEST_F(ArchiveTest, ArchiveCutShortAfterLoadingReadsNothing) {
    const Bytes big = Pattern(10000, 6);
    Bytes main = Archive({{"big.dat", big}});
    Load(nullptr, &main);
    // The file loses its second half while the game runs.
    std::filesystem::resize_file(Path("main.dat"), main.size() - 5000);

    DataEntry e;
    e.Open("big.dat");
    ASSERT_TRUE(e.IsFound());
    Bytes got(big.size(), 0x5A);
    // 10000 bytes is within the recorded size, so only the file itself can make this fail.
    EXPECT_FALSE(e.Read(got.data(), static_cast<int32_t>(got.size())));
    EXPECT_EQ(got, Bytes(big.size(), 0x5A));   // no stale or partial bytes
    EXPECT_EQ(e.position, 0);

    ASSERT_TRUE(e.Read(got.data(), 4000));     // what is still there reads
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 4000, big.begin()));
    EXPECT_EQ(e.position, 4000);
    // 4000 + 2000 is inside the entry but past the 5000 bytes that were left.
    EXPECT_FALSE(e.Read(got.data(), 2000));
    EXPECT_EQ(e.position, 4000);
}

}  // namespace
