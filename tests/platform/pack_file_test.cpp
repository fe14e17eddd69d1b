/*
 * Writes small archive files through PackFile in a fresh temporary directory and checks them from
 * two sides: the raw bytes on disk, decoded by a separate slot reader, and the values PackFile
 * returns when it reads them back. The order is the same throughout: open for creation, begin an
 * entry, write to it, close, then open for reading, find the entry and read. Entry data comes from
 * a seeded byte pattern, so misplaced bytes show up. Failure cases fill the target with marker
 * values first and check that a refused read left them alone.
 */
#include "platform/pack_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "tools/datakit/archive_file.h"
#include "tools/datakit/pack_writer.h"

namespace {

using datakit::Bytes;

// Multiplying by 13 alone would repeat every 256 bytes; the i / 251 term shifts the sequence
// slowly, so a block read from the wrong place in a large entry does not match by accident.
// Pattern(3, 1) is 1, 14, 27.
Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 13 + i / 251);
    return b;
}

// One slot takes 21 bytes in the file: 13 for the name, 4 for the size, 4 for the offset. The
// offset counts from the start of the file.
struct Slot {
    std::string name;
    uint32_t size;
    uint32_t offset;
};

// The directory slots exactly as the file holds them.
std::vector<Slot> Slots(const Bytes& file) {
    ByteReader r(file.data(), file.size());
    std::vector<Slot> slots(r.U32());
    for (Slot& s : slots) {
        char name[13];
        r.Bytes(name, 13);
        // strnlen stops at 13, so a name field without a terminator cannot run on into the size.
        s.name.assign(name, strnlen(name, 13));
        s.size = r.U32();
        s.offset = r.U32();
    }
    EXPECT_TRUE(r.Ok());
    return slots;
}

class PackFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "korvane_pack_XXXXXX";
        // mkdtemp replaces the X's inside the string itself, so the directory name can be taken
        // from pattern only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/sav0.sav";
        pack_.Init();
    }
    // The pack is destroyed before its directory is removed, also when a test ends with the file
    // still open.
    void TearDown() override {
        pack_.Destroy();
        std::filesystem::remove_all(dir_);
    }

    Bytes FileBytes() const {
        Bytes b;
        EXPECT_TRUE(datakit::ReadFileBytes(path_, &b));
        return b;
    }

    // An ASSERT inside a helper leaves only the helper: the test is marked failed but carries on
    // after the call.
    void Create(int slots = 100) { ASSERT_TRUE(pack_.Open(path_.c_str(), kPackFileCreate, slots)); }
    void OpenForReading() { ASSERT_TRUE(pack_.Open(path_.c_str(), kPackFileRead, 100)); }
    // Stops at a refused name without trying the write, so tests about writing after a refusal
    // call the two steps themselves.
    bool Put(const char* name, const Bytes& bytes) {
        return pack_.BeginEntry(name) && pack_.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    }

    std::string dir_;
    std::string path_;
    PackFile pack_;
};

TEST_F(PackFileTest, HundredSlotsThenEntriesInWritingOrder) {
    Create();
    ASSERT_TRUE(Put("first", Pattern(10, 1)));
    ASSERT_TRUE(pack_.BeginEntry("empty"));
    pack_.Close();

    const Bytes file = FileBytes();
    // 4 bytes of count + 100 slots of 21 bytes = 2104, where the data starts; the 10 bytes of
    // "first" bring it to 2114. The empty entry gets that end as its offset.
    EXPECT_EQ(file.size(), 2114u);
    const std::vector<Slot> slots = Slots(file);
    ASSERT_EQ(slots.size(), 100u);
    EXPECT_EQ(slots[0].name, "first");
    EXPECT_EQ(slots[0].size, 10u);
    EXPECT_EQ(slots[0].offset, 2104u);
    EXPECT_EQ(slots[1].name, "empty");
    EXPECT_EQ(slots[1].size, 0u);
    EXPECT_EQ(slots[1].offset, 2114u);
    for (size_t i = 2; i < slots.size(); ++i) {
        EXPECT_TRUE(slots[i].name.empty() && slots[i].size == 0 && slots[i].offset == 0) << i;
    }
    // The used slots end at byte 46. Looking at raw bytes also catches leftovers behind a name's
    // terminator, which the decoded slots would hide.
    for (size_t i = 4 + 21 * 2; i < 2104; ++i) ASSERT_EQ(file[i], 0) << i;

    // The datakit writes the same bytes, so fixtures made with it are real.
    datakit::PackWriter writer;
    writer.Add("first", Pattern(10, 1));
    writer.Add("empty", {});
    EXPECT_EQ(writer.Build(), file);
}

TEST_F(PackFileTest, LargeEntryCrossesTheBufferAndReadsBackInAnyPieces) {
    const Bytes data = Pattern(200000, 7);
    Create();
    ASSERT_TRUE(pack_.BeginEntry("big"));
    ASSERT_TRUE(pack_.Write(data.data(), 100000));
    ASSERT_TRUE(pack_.Write(data.data() + 100000, 100000));
    // A small entry behind the big one shows that the big one's size and the next offset stay
    // right after two separate writes.
    ASSERT_TRUE(Put("after", {1, 2, 3}));
    pack_.Close();
    EXPECT_EQ(FileBytes().size(), 2104u + 200000 + 3);
    EXPECT_EQ(Slots(FileBytes())[0].size, 200000u);

    // The read buffer holds 150000 bytes, so these sizes end just before its edge, exactly on it
    // and beyond it. Pieces of 7 leave a last one of 3 bytes, hence the min below.
    for (int32_t piece : {1, 7, 4096, 149999, 150000, 200000}) {
        SCOPED_TRACE(piece);
        OpenForReading();
        ASSERT_TRUE(pack_.FindEntry("big"));
        Bytes got(data.size());
        for (int32_t at = 0; at < 200000; at += piece) {
            const int32_t n = std::min(piece, 200000 - at);
            ASSERT_TRUE(pack_.Read(got.data() + at, n)) << at;
        }
        EXPECT_EQ(got, data);
        pack_.Close();
    }
}

// Twelve is the limit because the 13-byte field also needs room for the terminator.
TEST_F(PackFileTest, EntryNamesAreOneToTwelveCharactersFoldedToLowerCase) {
    struct Case { const char* name; bool ok; const char* lookup; };
    for (const Case& c : {Case{"thirteenchars", false, "thirteenchars"}, Case{"", false, ""},
                          Case{"twelve_chars", true, "twelve_chars"}, Case{"GameState", true, "GAMESTATE"},
                          Case{"soldiers", true, "Soldiers"}}) {
        SCOPED_TRACE(c.name);
        Create();
        const Bytes before = FileBytes();
        EXPECT_EQ(pack_.BeginEntry(c.name), c.ok);
        if (!c.ok) {
            EXPECT_EQ(FileBytes(), before);   // the failed entry wrote nothing
        }
        EXPECT_EQ(pack_.Write("abcd", 4), c.ok);
        pack_.Close();

        OpenForReading();
        // The empty lookup is a real case: the unused slots all have empty names, and none of them
        // may count as a match.
        EXPECT_EQ(pack_.FindEntry(c.lookup), c.ok);
        char got[4] = {'-', '-', '-', '-'};
        EXPECT_EQ(pack_.Read(got, 4), c.ok);
        EXPECT_EQ(std::string(got, 4), c.ok ? "abcd" : "----");
        pack_.Close();
    }
}

// A write after a refused entry must not run on into the entry before it.
TEST_F(PackFileTest, WriteAfterAFailedBeginEntryWritesNothing) {
    struct Case { const char* what; int slots; const char* refused; };
    for (const Case& c : {Case{"name too long", 100, "thirteenchars"}, Case{"all slots used", 1, "second"}}) {
        SCOPED_TRACE(c.what);
        Create(c.slots);
        ASSERT_TRUE(Put("first", {1, 2, 3, 4}));
        EXPECT_FALSE(pack_.BeginEntry(c.refused));
        EXPECT_FALSE(pack_.Write("\x05\x06\x07\x08\x09\x0a", 6));
        pack_.Close();

        const Bytes file = FileBytes();
        const std::vector<Slot> slots = Slots(file);
        EXPECT_EQ(slots[0].size, 4u);
        // With one slot the file is 4 + 21 + 4 = 29 bytes, with a hundred 2108. Six bytes more
        // would mean the refused write had been appended.
        EXPECT_EQ(file.size(), 4 + 21u * static_cast<uint32_t>(c.slots) + 4);
        if (slots.size() > 1) {
            EXPECT_TRUE(slots[1].name.empty());
        }
    }
}

TEST_F(PackFileTest, The101stEntryOfAHundredSlotFileFails) {
    Create();
    // Each entry holds its own number as its single byte, so a lookup that lands on the wrong slot
    // is noticed.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(Put(std::string("e").append(std::to_string(i)).c_str(), {static_cast<uint8_t>(i)})) << i;
    EXPECT_FALSE(pack_.BeginEntry("e100"));
    pack_.Close();

    OpenForReading();
    EXPECT_EQ(pack_.slots, 100);
    for (int i : {0, 57, 99}) {
        ASSERT_TRUE(pack_.FindEntry(std::string("E").append(std::to_string(i)).c_str()));
        uint8_t b = 0;
        ASSERT_TRUE(pack_.Read(&b, 1));
        EXPECT_EQ(b, i);
    }
    EXPECT_FALSE(pack_.FindEntry("e100"));
}

TEST_F(PackFileTest, ReadIsAllOrNothingAndMissingEntriesLeaveTheFields) {
    Create();
    ASSERT_TRUE(Put("time", {10, 20, 30, 40, 50, 60, 70, 80}));
    pack_.Close();

    OpenForReading();
    ASSERT_TRUE(pack_.FindEntry("time"));
    uint8_t two[2];
    ASSERT_TRUE(pack_.Read(two, 2));
    uint8_t field[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(pack_.Read(field, 8));   // 6 left
    // The refused read must not move the position: the next one still starts at the third byte,
    // 30, and takes the 6 that are left.
    EXPECT_EQ(pack_.readPosition, 2);
    EXPECT_EQ(field[0], 1);
    ASSERT_TRUE(pack_.Read(field, 6));
    EXPECT_EQ(field[0], 30);
    EXPECT_EQ(field[5], 80);

    EXPECT_FALSE(pack_.FindEntry("mcnt"));
    // A failed lookup also closes the entry found before it, so a later read cannot continue in
    // "time".
    EXPECT_FALSE(pack_.IsEntryOpen());
    int32_t counter = 77;
    EXPECT_FALSE(pack_.Read(&counter, 4));
    EXPECT_EQ(counter, 77);
}

// Damaged files: what cannot be read is missing, and the caller's fields
// keep their values.
TEST_F(PackFileTest, DamagedFilesReadAsMissing) {
    datakit::PackWriter writer;
    writer.Add("units", Pattern(300, 3));
    writer.Add("time", {1, 2, 3, 4});
    const Bytes valid = writer.Build();
    // Works on a copy, so each case damages the intact archive in one way only.
    auto patched = [&](auto change) {
        Bytes b = valid;
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        Bytes file;
        // True where only the first slot is damaged: "time" has a slot of its own and must stay
        // readable.
        bool timeReadable;
    };
    // The intact file has "units" at 2104 to 2403 and "time" from 2404, so a cut at 2204 loses
    // both. A count of 5000 would need a directory of 105004 bytes. The offset 0x7FFFFF00 plus the
    // size 300 goes beyond the signed 32-bit range, so an end computed in that type would wrap.
    // The 13 letters of the last case fill the name field completely.
    const Case cases[] = {
        {"zero-length file", {}, false},
        {"count only", Bytes(valid.begin(), valid.begin() + 4), false},
        {"directory count larger than the file", patched([](Bytes& b) { datakit::PatchU32(b, 0, 5000); }), false},
        {"cut inside the directory", Bytes(valid.begin(), valid.begin() + 1000), false},
        {"cut inside the first entry", Bytes(valid.begin(), valid.begin() + 2104 + 100), false},
        {"entry past the end of the file", patched([](Bytes& b) { datakit::PatchU32(b, 4 + 17, 0x7FFFFF00); }), true},
        {"name without terminator", patched([](Bytes& b) { std::memcpy(&b[4], "unitsunitsuni", 13); }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(datakit::WriteFileBytes(path_, c.file));
        // Opening succeeds even for the empty file; the damage shows only when an entry is looked
        // up.
        OpenForReading();
        Bytes units(300, 0xCD);
        EXPECT_FALSE(pack_.FindEntry("units"));
        EXPECT_FALSE(pack_.FindEntry("unitsunitsuni"));
        EXPECT_FALSE(pack_.Read(units.data(), 300));
        EXPECT_EQ(units, Bytes(300, 0xCD));

        uint8_t time[4] = {9, 9, 9, 9};
        EXPECT_EQ(pack_.FindEntry("time"), c.timeReadable);
        EXPECT_EQ(pack_.Read(time, 4), c.timeReadable);
        EXPECT_EQ(time[3], c.timeReadable ? 4 : 9);
        pack_.Close();
    }
}

TEST_F(PackFileTest, FileCutShortWhileOpenReadsNothing) {
    const Bytes data = Pattern(200000, 9);
    Create();
    ASSERT_TRUE(Put("tiles", data));
    pack_.Close();

    OpenForReading();
    ASSERT_TRUE(pack_.FindEntry("tiles"));
    Bytes got(200000, 0x11);
    ASSERT_TRUE(pack_.Read(got.data(), 10));   // fills the buffer with the first 150000
    // The cut lies inside the part already buffered: the last 30000 bytes of the next read are no
    // longer on disk and can come only from memory.
    std::filesystem::resize_file(path_, 2104 + 120000);

    ASSERT_TRUE(pack_.Read(got.data() + 10, 149990));   // still in the buffer
    Bytes rest(50000, 0x22);
    EXPECT_FALSE(pack_.Read(rest.data(), 50000));        // needs the part that is gone
    EXPECT_EQ(rest, Bytes(50000, 0x22));                 // no stale bytes from the buffer
    EXPECT_EQ(pack_.readPosition, 150000);
    // Even one byte must fail now: after the failed refill, the old buffer contents may not pass
    // for the data at 150000.
    EXPECT_FALSE(pack_.Read(rest.data(), 1));
    EXPECT_EQ(rest[0], 0x22);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 150000, data.begin()));
}

TEST_F(PackFileTest, ExistsOnlyForAWritableFile) {
    EXPECT_FALSE(PackFile::Exists(path_.c_str()));
    // A directory is not accepted either, although the path exists.
    EXPECT_FALSE(PackFile::Exists(dir_.c_str()));
    Create();
    pack_.Close();
    EXPECT_TRUE(PackFile::Exists(path_.c_str()));
    if (geteuid() != 0) {   // the superuser may write to anything
        chmod(path_.c_str(), 0444);
        EXPECT_FALSE(PackFile::Exists(path_.c_str()));
    }
}

}  // namespace
