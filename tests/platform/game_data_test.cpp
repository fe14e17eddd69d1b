/*
 * Loads game data from archives built for each test and checks the global tables that LoadGameData
 * fills: texts, name tables, item types, font widths and the back buffer. The tests set
 * gArchivePaths, load, compare the globals with the bytes that went in, and unload. Most put a
 * single entry into main.dat and leave lang.dat out, so the other tables stay empty. The last test
 * reads the demo archives instead.
 */
#include "platform/game_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/game_object.h"
#include "battle/item_type.h"
#include "platform/surface.h"
#include "tools/datakit/archive_file.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/demo_texts.h"
#include "tools/datakit/text_writer.h"

namespace {

using datakit::Bytes;

// strnlen stops at the slot's end, so a slot without a terminator gives a full-length string and
// no read beyond it.
std::string Text(const TextSlot& slot) { return std::string(slot.data(), strnlen(slot.data(), slot.size())); }

template <size_t Size>
std::string Name(const std::array<char, Size>& slot) {
    return std::string(slot.data(), strnlen(slot.data(), Size));
}

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "korvane_gamedata_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        UnloadGameData();
        std::filesystem::remove_all(dir_);
    }

    static void SetPaths(const std::string& lang, const std::string& main) {
        // Both paths are cleared first: the copies bring no terminator, and a shorter path would
        // otherwise keep the tail of a longer one.
        for (auto& p : gArchivePaths) p.fill(0);
        std::memcpy(gArchivePaths[0].data(), lang.data(), lang.size());
        std::memcpy(gArchivePaths[1].data(), main.data(), main.size());
    }

    // Loads from a "main.dat" holding the given entries and no "lang.dat".
    void LoadMain(const datakit::ArchiveWriter& main) {
        ASSERT_TRUE(main.WriteFile(dir_ + "/main.dat"));
        SetPaths(dir_ + "/lang.dat", dir_ + "/main.dat");
        LoadGameData();
    }

    std::string dir_;
};

TEST_F(GameDataTest, TextsDatGivesWholeRecordsAndIgnoresTheRemainder) {
    Bytes texts = datakit::BuildTextsDat({"alpha", "beta", std::string(200, 'x')});
    // The file has a 2-byte head and 200-byte records. The 50 extra bytes are too few for a fourth
    // record, so gTexts[3] must stay empty and show no z.
    texts.insert(texts.end(), 50, 'z');   // 2 + 200 x 3 + 50 bytes
    datakit::ArchiveWriter main;
    main.Add("texts.dat", texts);
    LoadMain(main);

    EXPECT_EQ(Text(gTexts[0]), "alpha");
    EXPECT_EQ(Text(gTexts[1]), "beta");
    // A full record has no terminator of its own; the slot's last five bytes end it.
    EXPECT_EQ(Text(gTexts[2]), std::string(200, 'x'));
    for (int i = 200; i < kTextSlotSize; ++i) EXPECT_EQ(gTexts[2][i], 0);
    EXPECT_EQ(Text(gTexts[3]), "");
}

TEST_F(GameDataTest, TextsBeyondTheTableAreIgnored) {
    // Three texts more than the table holds; the last slot must keep its own text.
    std::vector<std::string> many(kTextSlots + 3);
    for (size_t i = 0; i < many.size(); ++i) many[i] = std::string("t").append(std::to_string(i));
    datakit::ArchiveWriter main;
    main.Add("texts.dat", datakit::BuildTextsDat(many));
    LoadMain(main);
    EXPECT_EQ(Text(gTexts[0]), "t0");
    EXPECT_EQ(Text(gTexts[kTextSlots - 1]), std::string("t").append(std::to_string(kTextSlots - 1)));
}

// Each name table takes its texts up to the terminator; a text longer than
// the slot is cut so that the slot stays terminated.
TEST_F(GameDataTest, NameTablesComeFromTheirTextsAndFitTheirSlots) {
    std::vector<std::string> texts(400);
    for (size_t id = 0; id < texts.size(); ++id) {
        // Odd ids get 60 letters, longer than the widest slot of 40, and even ids a short text, so
        // cut and uncut names alternate in each table.
        texts[id] = std::to_string(id) + (id % 2 ? std::string(60, 'a' + id % 26) : std::string("-short"));
    }
    datakit::ArchiveWriter main;
    main.Add("texts.dat", datakit::BuildTextsDat(texts));
    LoadMain(main);

    struct Table {
        const char* name;
        int firstText, count;
        size_t slot;
        std::function<std::string(int)> row;
    };
    // The tables take consecutive runs of texts: 181 + 11 = 192 starts the ranks, and the last
    // names end at 318 + 71 - 1 = 388.
    const Table tables[] = {
        {"action names", 181, 11, 30, [](int i) { return Name(gActionNames[i]); }},
        {"soldier ranks", 192, 6, 20, [](int i) { return Name(gSoldierRankNames[i]); }},
        {"unit types", 198, 23, 40, [](int i) { return Name(gUnitTypeNames[i]); }},
        {"alien ranks", 221, 9, 20, [](int i) { return Name(gAlienRankNames[i]); }},
        {"first names", 230, 88, 20, [](int i) { return Name(gFirstNames[i]); }},
        {"last names", 318, 71, 20, [](int i) { return Name(gLastNames[i]); }},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        for (int i = 0; i < t.count; ++i) {
            // One byte of the slot is kept for the terminator: text 231 in a 20-byte slot becomes
            // "231" and 16 letters, 19 characters in all.
            EXPECT_EQ(t.row(i), texts[static_cast<size_t>(t.firstText + i)].substr(0, t.slot - 1)) << i;
        }
    }
    EXPECT_EQ(gLastNames[70].back(), 0);
    // Text 199 is a long one, so this is the terminator right after a cut name.
    EXPECT_EQ(gUnitTypeNames[1][39], 0);
}

TEST_F(GameDataTest, ObjectsDatCountIsWholeRecordsUpToTheTable) {
    struct Case { size_t bytes; int count; };
    // 208 bytes make a record: 208 x 3 + 100 gives 3, 207 gives none, and 1001 records are held to
    // the table's 1000.
    for (const Case& c : {Case{208 * 148, 148}, Case{208 * 3 + 100, 3}, Case{207, 0}, Case{208 * 1001, 1000}}) {
        SCOPED_TRACE(c.bytes);
        Bytes objects(c.bytes);
        // Mixes the record number into the bytes, so that neighbouring records differ and a
        // pointer to the wrong one is noticed.
        for (size_t i = 0; i < c.bytes; ++i) objects[i] = static_cast<uint8_t>(i / 208 + i % 5);
        datakit::ArchiveWriter main;
        main.Add("Objects.dat", objects);
        LoadMain(main);

        ASSERT_EQ(gGame.itemTypeCount, c.count);
        for (int k : {0, c.count - 1}) {
            // With no records the last index would be -1.
            if (c.count == 0) break;
            ASSERT_NE(gGame.itemTypes[k], nullptr);
            EXPECT_EQ(std::memcmp(gGame.itemTypes[k], &objects[208 * static_cast<size_t>(k)], 208), 0);
        }
        // A full table has no slot after the last record to look at.
        if (c.count < kMaxItemTypes) {
            EXPECT_EQ(gGame.itemTypes[c.count], nullptr);
        }
        // Unloading inside the loop shows that the count and the pointers are cleared, and gives
        // the next size an empty table.
        UnloadGameData();
        EXPECT_EQ(gGame.itemTypeCount, 0);
        EXPECT_EQ(gGame.itemTypes[0], nullptr);
    }
}

TEST_F(GameDataTest, FontWidthsHoldEveryCharacterCode) {
    struct Case { int size; };
    // The number of bytes in fontsize.dat; -1 leaves the entry out of the archive.
    for (const Case& c : {Case{256}, Case{10}, Case{0}, Case{-1}}) {
        SCOPED_TRACE(c.size);
        datakit::ArchiveWriter main;
        std::array<int8_t, 256> widths{};
        // Widths run from -1 to 7, so a negative one must keep its sign through the load.
        for (int i = 0; i < 256; ++i) widths[static_cast<size_t>(i)] = static_cast<int8_t>(i % 9 - 1);
        Bytes bytes = datakit::BuildFontSizeDat(widths);
        if (c.size >= 0) {
            bytes.resize(static_cast<size_t>(c.size));
            main.Add("fontsize.dat", bytes);
        }
        LoadMain(main);
        ASSERT_NE(gFontWidths, nullptr);
        // The size counts the bytes that were loaded, so a missing entry gives 0, the same as an
        // empty one.
        EXPECT_EQ(gFontWidthsSize, std::max(c.size, 0));
        for (int i = 0; i < 256; ++i) {
            // All 256 codes can be looked up even in a short file: with 10 bytes, code 9 has its
            // width of -1 and code 10 reads 0.
            EXPECT_EQ(gFontWidths[i], i < c.size ? widths[static_cast<size_t>(i)] : 0) << i;
        }
        UnloadGameData();
    }
}

TEST_F(GameDataTest, WithoutArchivesEverythingIsEmptyButTheBackBuffer) {
    // Neither file is written, so both paths name nothing.
    SetPaths(dir_ + "/lang.dat", dir_ + "/main.dat");
    LoadGameData();
    EXPECT_EQ(gArchiveCounts[0], 0);
    EXPECT_EQ(gArchiveCounts[1], 0);
    EXPECT_EQ(gGame.itemTypeCount, 0);
    EXPECT_EQ(Text(gTexts[1]), "");
    EXPECT_EQ(Name(gFirstNames[0]), "");
    ASSERT_NE(gBackBuffer, nullptr);
    EXPECT_EQ(gBackBuffer->width, 240);
    EXPECT_EQ(gBackBuffer->height, 320);
    EXPECT_EQ(gBackBuffer->mode, kSurface16);
    ASSERT_NE(gBackBuffer->pixels, nullptr);
    // A black screen until something is drawn, not what the allocator left.
    const uint8_t* px = gBackBuffer->pixels;
    // Two bytes for each of the 240 x 320 pixels, 153600 in all, and every one must be 0.
    EXPECT_EQ(std::count(px, px + 240 * 320 * 2, 0), 240 * 320 * 2);

    // Done here to look at the pointers afterwards. TearDown unloads once more, so unloading twice
    // has to work.
    UnloadGameData();
    EXPECT_EQ(gBackBuffer, nullptr);
    EXPECT_EQ(gFontWidths, nullptr);
    EXPECT_EQ(gArchiveFiles[1], nullptr);
}

TEST_F(GameDataTest, DemoSetLoadsItsTextsAndItemTypes) {
    // The demo files are read where they are; TearDown removes only dir_, so they stay.
    SetPaths(std::string(KORVANE_DEMO_DIR) + "/lang.dat", std::string(KORVANE_DEMO_DIR) + "/main.dat");
    LoadGameData();
    ASSERT_GT(gArchiveCounts[0], 0);
    ASSERT_GT(gArchiveCounts[1], 0);

    const std::vector<std::string> texts = datakit::DemoTexts();
    for (int id = 0; id < kTextSlots; ++id) EXPECT_EQ(Text(gTexts[id]), texts[static_cast<size_t>(id)]) << id;
    EXPECT_EQ(Name(gActionNames[0]), texts[181]);
    // The last first name: 230 + 87 = 317.
    EXPECT_EQ(Name(gFirstNames[87]), texts[317]);
    EXPECT_EQ(Name(gLastNames[70]), texts[388]);

    // The item types are the records of the demo's "objects.dat", in order.
    Bytes main;
    // Reads the archive a second time without the game's loader, so the item types are compared
    // with the raw bytes of the file.
    ASSERT_TRUE(datakit::ReadFileBytes(std::string(KORVANE_DEMO_DIR) + "/main.dat", &main));
    datakit::Listing listing;
    std::string error;
    ASSERT_TRUE(datakit::ReadListing(main, &listing, &error)) << error;
    const auto objects = std::find_if(listing.entries.begin(), listing.entries.end(),
                                      [](const datakit::Listing::Entry& e) { return e.name == "objects.dat"; });
    ASSERT_NE(objects, listing.entries.end());
    const size_t count = objects->size / 208;
    ASSERT_GT(count, 0u);
    // The loader stops at the table's size, so a longer objects.dat is expected to give only
    // kMaxItemTypes.
    ASSERT_EQ(gGame.itemTypeCount, std::min<size_t>(count, kMaxItemTypes));
    for (size_t k = 0; k < gGame.itemTypeCount; ++k) {
        ASSERT_EQ(std::memcmp(gGame.itemTypes[k], &main[objects->offset + 208 * k], 208), 0) << k;
    }
}

}  // namespace
