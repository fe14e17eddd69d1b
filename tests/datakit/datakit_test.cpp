// The datakit's writers and its command, korvane-datakit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_setup_tables.h"
#include "battle/item_type.h"
#include "tools/datakit/archive_file.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/demo.h"
#include "tools/datakit/demo_items.h"
#include "tools/datakit/item_type_writer.h"
#include "tools/datakit/mc1_writer.h"
#include "tools/datakit/demo_texts.h"
#include "tools/datakit/fuzz_seeds.h"
#include "tools/datakit/pack_writer.h"
#include "tools/datakit/text_writer.h"

namespace {

using datakit::Bytes;

// What one run of the command gave back. A status of -1 means that no normal exit was seen, either
// because the pipe did not open or because the process did not exit by itself.
struct RunResult {
    int status;
    std::string output;   // stdout and stderr together
};

// Runs the datakit command through the shell and waits for it to end. The arguments are pasted in
// unquoted, so a space separates words, and a path with a space in it would arrive as two
// arguments. Sending stderr into the pipe lets the tests for refusals search for their messages in
// the same string as the normal listing.
RunResult RunDatakit(const std::string& args) {
    const std::string command = std::string(KORVANE_DATAKIT) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    RunResult run{-1, {}};
    if (!pipe) return run;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, n);
    // pclose returns a wait status, not an exit code, so the code has to be unpacked from it. The
    // pipe has been read to its end by now, so the child cannot be stuck on a full pipe while this
    // waits.
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// The lines of a listing, each split into its words.
std::vector<std::vector<std::string>> Rows(const std::string& output) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(output);
    // An empty line becomes an empty row instead of being dropped, so code that looks at a row has
    // to check its size first.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        rows.push_back(row);
    }
    return rows;
}

// Looks for a row whose first three words are the name, the size and the offset in decimal.
// Further words on the row are ignored, and so are the entry's inFile and terminated flags: a
// match says nothing about whether the command marked the entry as damaged.
bool Listed(const std::vector<std::vector<std::string>>& rows, const datakit::Listing::Entry& e) {
    for (const auto& row : rows) {
        if (row.size() >= 3 && row[0] == e.name && row[1] == std::to_string(e.size) &&
            row[2] == std::to_string(e.offset)) {
            return true;
        }
    }
    return false;
}

class DatakitTest : public ::testing::Test {
protected:
    // mkdtemp replaces the six X's inside the string itself, so it needs the writable buffer, and
    // the pattern holds the real folder name only after the call.
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "korvane_datakit_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

// Reads each archive with the library and takes that listing as the reference for what the command
// prints.
TEST(DatakitList, PrintsEveryEntryOfTheDemoArchives) {
    for (const char* file : {"main.dat", "lang.dat"}) {
        SCOPED_TRACE(file);
        const std::string path = std::string(KORVANE_DEMO_DIR) + "/" + file;
        Bytes bytes;
        ASSERT_TRUE(datakit::ReadFileBytes(path, &bytes));
        datakit::Listing listing;
        std::string error;
        ASSERT_TRUE(datakit::ReadListing(bytes, &listing, &error)) << error;
        // Without this an archive with no entries would pass, since the loop below would have
        // nothing to check.
        ASSERT_FALSE(listing.entries.empty());

        const RunResult run = RunDatakit("list " + path);
        ASSERT_EQ(run.status, 0) << run.output;
        const auto rows = Rows(run.output);
        for (const auto& e : listing.entries) {
            EXPECT_TRUE(e.inFile && e.terminated) << e.name;
            EXPECT_TRUE(Listed(rows, e)) << e.name;
        }
    }
}

// Packs two entries, breaks the offset of the second and expects the command to list both all the
// same. Damage is reported in the text and the exit status stays 0.
TEST_F(DatakitTest, ListShowsPackFilesAndMarksDamage) {
    datakit::PackWriter save;
    save.Add("gamestate", {1});
    save.Add("Time", {1, 2, 3, 4});
    Bytes bytes = save.Build();
    // The directory starts after 4 bytes and a record takes 21, with the offset in its last four
    // bytes. The second record's offset is therefore at 4 + 21 + 17 = 42.
    datakit::PatchU32(bytes, 4 + 21 + 17, 999999);   // "time" now points past the end
    ASSERT_TRUE(datakit::WriteFileBytes(dir_ + "/sav0.sav", bytes));

    const RunResult run = RunDatakit("list " + dir_ + "/sav0.sav");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto rows = Rows(run.output);
    // The first entry's data start at 2104 = 4 + 100 * 21, so a pack file keeps room for 100
    // records even when two are used. The flags in these braces are not compared by Listed; the
    // search for "past the end" covers the mark.
    EXPECT_TRUE(Listed(rows, {"gamestate", true, 1, 2104, true}));
    EXPECT_TRUE(Listed(rows, {"time", true, 4, 999999, false}));
    EXPECT_NE(run.output.find("past the end"), std::string::npos);
    EXPECT_EQ(run.output.find("\n\n"), std::string::npos);   // free slots are not listed
}

// Every fuzz target starts from seeds of its own, and the pieces of a seed
// come apart where the targets cut them.
TEST_F(DatakitTest, FuzzSeedsCoverEveryTarget) {
    const RunResult run = RunDatakit("fuzz-seeds " + dir_ + "/seeds");
    ASSERT_EQ(run.status, 0) << run.output;
    int targets = 0;
    // The targets are taken from the source folder and not from a list here, so a new file ending
    // in _fuzz.cpp fails this test until the command writes seeds for it.
    for (const auto& source : std::filesystem::directory_iterator(std::string(KORVANE_SOURCE_DIR) + "/fuzz")) {
        const std::string file = source.path().filename().string();
        const std::string suffix = "_fuzz.cpp";
        // The size test comes first because the subtraction after it would wrap around for a name
        // shorter than the suffix. It also drops a file named just like the suffix, which would
        // give an empty target name.
        if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string target = file.substr(0, file.size() - suffix.size());
        SCOPED_TRACE(target);
        ++targets;
        const std::filesystem::path seeds = std::filesystem::path(dir_) / "seeds" / target;
        ASSERT_TRUE(std::filesystem::is_directory(seeds));
        EXPECT_GE(std::distance(std::filesystem::directory_iterator(seeds), std::filesystem::directory_iterator()), 3);
    }
    // Guards against a loop that matched few files or none and so proved nothing.
    EXPECT_GE(targets, 15);

    // Each piece but the last is preceded by its length in four bytes, low byte first, and the
    // last simply runs to the end. Here {1, 2, 3} becomes 3 0 0 0 1 2 3, the empty piece 0 0 0 0,
    // and {9} stays a bare 9.
    const Bytes joined = datakit::JoinPieces({{1, 2, 3}, {}, {9}});
    EXPECT_EQ(joined, (Bytes{3, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 9}));
}

// Packs a folder twice: first with names that fit, then with one more file whose name is too long,
// which must make the whole command fail.
TEST_F(DatakitTest, PackFoldsNamesAndRefusesLongOnes) {
    const std::string in = dir_ + "/in";
    std::filesystem::create_directories(in);
    // A capital M sorts before a small a, while the folded "menu.pal" would sort after "a.bin".
    // The order checked below therefore shows that sorting uses the names as they are on disk,
    // before folding.
    ASSERT_TRUE(datakit::WriteFileBytes(in + "/Menu.PAL", {1, 2, 3}));
    ASSERT_TRUE(datakit::WriteFileBytes(in + "/a.bin", {}));
    const RunResult ok = RunDatakit("pack " + dir_ + "/out.dat " + in);
    ASSERT_EQ(ok.status, 0) << ok.output;

    Bytes bytes;
    ASSERT_TRUE(datakit::ReadFileBytes(dir_ + "/out.dat", &bytes));
    datakit::Listing listing;
    std::string error;
    ASSERT_TRUE(datakit::ReadListing(bytes, &listing, &error));
    ASSERT_EQ(listing.entries.size(), 2u);
    EXPECT_EQ(listing.entries[0].name, "menu.pal");   // sorted by file name
    EXPECT_EQ(listing.entries[0].size, 3u);
    EXPECT_EQ(bytes[listing.entries[0].offset + 2], 3);
    EXPECT_EQ(listing.entries[1].name, "a.bin");

    // The name has 13 characters, one more than an entry can hold. The message must give it in the
    // spelling of the disk so that the user can find the file, and no archive may be left behind.
    ASSERT_TRUE(datakit::WriteFileBytes(in + "/Thirteen.Name", {9}));
    const RunResult refused = RunDatakit("pack " + dir_ + "/refused.dat " + in);
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.output.find("Thirteen.Name"), std::string::npos) << refused.output;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/refused.dat"));
}

TEST_F(DatakitTest, BadUseFailsWithAMessage) {
    datakit::ArchiveWriter w;
    w.Add("x.dat", {1});
    Bytes shortDirectory = w.Build();
    // The leading four bytes count the records. 70000 records of 21 bytes would need 1470000
    // bytes, far more than this file of one entry has.
    datakit::PatchU32(shortDirectory, 0, 70000);
    ASSERT_TRUE(datakit::WriteFileBytes(dir_ + "/bad.dat", shortDirectory));

    // The expected text is a fragment, so the wording around it can change without breaking the
    // test.
    struct Case { std::string args; const char* says; };
    // The cases go from a bad command word, through wrong argument counts, to files that cannot be
    // read or make no sense. missing.dat and nofolder are never created in the test's folder.
    for (const Case& c : {Case{"", "no command"}, Case{"frobnicate", "unknown command"},
                          Case{"list", "list takes"}, Case{"pack " + dir_ + "/o.dat", "pack takes"},
                          Case{"list " + dir_ + "/missing.dat", "cannot read"},
                          Case{"list " + dir_ + "/bad.dat", "runs past the end"},
                          Case{"pack " + dir_ + "/o.dat " + dir_ + "/nofolder", "not a folder"}}) {
        SCOPED_TRACE(c.args);
        const RunResult run = RunDatakit(c.args);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

// Names are compared after folding to lower case, and adding a known name replaces its bytes but
// keeps its place. Twelve characters are accepted; thirteen or none return false and leave the
// entries as they were.
TEST(ArchiveWriter, FoldsReplacesAndRefusesNames) {
    datakit::ArchiveWriter w;
    EXPECT_TRUE(w.Add("Title0.DAT", {1}));
    EXPECT_TRUE(w.Add("title0.dat", {2, 2}));   // the same entry, replaced
    EXPECT_TRUE(w.Add("twelve_chars", {}));
    EXPECT_FALSE(w.Add("thirteen_char", {3}));
    EXPECT_FALSE(w.Add("", {3}));
    ASSERT_EQ(w.entries.size(), 2u);
    EXPECT_EQ(w.entries[0].name, "title0.dat");
    EXPECT_EQ(w.entries[0].bytes, (Bytes{2, 2}));

    datakit::Listing listing;
    std::string error;
    ASSERT_TRUE(datakit::ReadListing(w.Build(), &listing, &error));
    // Unlike the pack file, the archive's directory is as long as its entries need: 4 + 2 * 21 =
    // 46. The second entry starts at 48, right after the two replaced bytes, with no padding
    // between.
    EXPECT_EQ(listing.entries[0].offset, 4u + 2 * 21);
    EXPECT_EQ(listing.entries[1].offset, 4u + 2 * 21 + 2);
}

// Every demo text fits the 200-byte record, and the names fit the slots the
// game copies them into (one byte stays for the terminator).
TEST(DemoTexts, FitTheirRecordsAndNameSlots) {
    const std::vector<std::string> texts = datakit::DemoTexts();
    ASSERT_EQ(texts.size(), datakit::kTextSlots);
    for (size_t id = 0; id < texts.size(); ++id) {
        EXPECT_LE(texts[id].size(), datakit::kTextRecordBytes) << id;
        // A zero byte inside a text would look like its end to a reader that stops at the
        // terminator.
        EXPECT_EQ(texts[id].find('\0'), std::string::npos) << id;
    }
    // A run of text ids that is copied into slots of one size. Six of the runs follow one another
    // without a gap: 181 + 11 = 192, 192 + 6 = 198 and so on up to 388; the facility names stand
    // apart at 106 to 122.
    struct Table { const char* name; size_t first, count, slot; };
    for (const Table& t : {Table{"actions", 181, 11, 30}, Table{"soldier ranks", 192, 6, 20},
                           Table{"unit types", 198, 23, 40}, Table{"alien ranks", 221, 9, 20},
                           Table{"first names", 230, 88, 20}, Table{"last names", 318, 71, 20},
                           Table{"facility names", 106, 17, 20}}) {
        SCOPED_TRACE(t.name);
        for (size_t i = 0; i < t.count; ++i) {
            const std::string& text = texts[t.first + i];
            // A text that begins with "Text " counts as not filled in, the same as an empty one.
            EXPECT_FALSE(text.empty() || text.rfind("Text ", 0) == 0) << t.first + i;
            EXPECT_LT(text.size(), t.slot) << text;
        }
    }
    // The weapon chooser cuts two headings in the table itself.
    EXPECT_LE(texts[142].size(), 7u);
    EXPECT_LE(texts[143].size(), 5u);
    // The file is a two-byte head followed by records of a fixed 200 bytes, so short texts take
    // the same room as long ones.
    EXPECT_EQ(datakit::BuildTextsDat(texts).size(), 2 + 200 * texts.size());
}

}  // namespace

// The aliens price every shot by its snap cost; a weapon with none would
// shoot for nothing, so each one handed out has a cost or fires guided.
TEST(DemoItems, EveryAlienWeaponCostsTimeToFire) {
    const std::vector<datakit::ItemTypeRecord> items = datakit::DemoItems();
    for (int slot = kFirstAlienGunSlot; slot < kAlienWeaponSlots; ++slot) {
        const uint16_t type = gAlienWeaponSlots[static_cast<size_t>(slot)].itemType;
        SCOPED_TRACE(type);
        // The type is used as an index on the next line, so one out of range has to end the test
        // here.
        ASSERT_LT(type, items.size());
        const datakit::ItemTypeRecord& r = items[type];
        // The guided check goes by the record's item number, not by the index it was found under.
        EXPECT_TRUE(r.timeCost[kFireSnap] != 0 || IsGuidedLauncher(r.itemNumber));
    }
}

namespace {

// Finds an entry of the main archive by its exact name, or returns null. The pointer leads into
// the set, so it holds while the set lives and its entries are not changed.
const datakit::Bytes* DemoEntry(const datakit::DemoSet& set, const std::string& name) {
    for (const auto& e : set.main.entries)
        if (e.name == name) return &e.bytes;
    return nullptr;
}

}  // namespace

// What the end of a battle counts and ships must be in the demo data: the
// ZAV sets' materials of every recovery kind, and a named item type for
// every material, corpse and captive it sends home.
TEST(DemoItems, CarryWhatTheEndOfBattleRecovers) {
    datakit::DemoSet set;
    datakit::AddDemoItems(set);
    for (const char* zav : {"zav1", "z_ext02", "z_bits", "z_disec2", "z_oper2"}) {
        SCOPED_TRACE(zav);
        const datakit::Bytes* parts = DemoEntry(set, std::string(zav) + ".mc1");
        ASSERT_NE(parts, nullptr);
        std::vector<int> kinds;
        // Collects byte 30 of each record, the recovery kind, by starting at 30 and stepping by
        // the record size. The kinds are gathered anew for each set, so one set cannot make up for
        // a kind another lacks.
        for (size_t at = 30; at < parts->size(); at += datakit::kTilePartRecordBytes) kinds.push_back((*parts)[at]);
        for (int kind : {2, 3, 5, 7, 8, 9, 10})
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << "kind " << kind;
    }
    const datakit::Bytes* objects = DemoEntry(set, "objects.dat");
    ASSERT_NE(objects, nullptr);
    std::vector<int> types;
    for (int t = 31; t <= 35; ++t) types.push_back(t);
    for (int t = 77; t <= 114; ++t) types.push_back(t);
    for (int t = 142; t <= 148; ++t) types.push_back(t);
    for (int t : types) {
        // Records lie in type order without a head, so a type's record starts at its number times
        // the record size. The name comes first in it, and a zero first byte means an empty name.
        const size_t at = static_cast<size_t>(t) * datakit::kItemTypeRecordBytes;
        ASSERT_LE(at + datakit::kItemTypeRecordBytes, objects->size()) << t;
        EXPECT_NE((*objects)[at], 0) << "type " << t << " has no name";
    }
}
