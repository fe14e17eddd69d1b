// The sprite bank's numbering across sets, its reset and free, tile parts
// drawn by phase, pictures, and art whose bytes do not hold what they claim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/game_object.h"
#include "platform/picture.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "tests/platform/draw_fixture.h"
#include "tools/datakit/mc1_writer.h"
#include "tools/datakit/pad_writer.h"
#include "tools/datakit/pal_writer.h"
#include "tools/datakit/spr_writer.h"

namespace {

// Frame j of a set is one pixel of index base + j at (0, 0).
datakit::Bytes OnePixelFrames(int count, int base) {
    std::vector<datakit::Bytes> frames;
    for (int j = 0; j < count; ++j) frames.push_back({0, 0, static_cast<uint8_t>(base + j), 0xFF});
    return datakit::BuildSpr(frames);
}

datakit::Bytes TileParts(int count, int phase5Frame = 0) {
    datakit::Bytes out;
    for (int i = 0; i < count; ++i) {
        datakit::Bytes record(52, 0);
        record[5] = static_cast<uint8_t>(phase5Frame);
        record[38] = 0xAA;   // numbering fields the bank must overwrite
        record[40] = 0xBB;
        record[22] = static_cast<uint8_t>(100 + i);   // armour, to tell them apart
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

// Palette slot 0 gives index i the colour i, so a pixel names its frame.
void IdentitySlot0() {
    for (uint32_t i = 0; i < 256; ++i) gPalettes[0].colours[i] = i;
    gGame.spritePaletteBase = 0;
}

uint16_t BackPixel(int x, int y) { return reinterpret_cast<uint16_t*>(gBackBuffer->pixels)[y * 240 + x]; }
void ClearBack() { std::fill_n(reinterpret_cast<uint16_t*>(gBackBuffer->pixels), 240 * 320, uint16_t{0}); }

TEST(SpriteBank, NumbersFramesAndTilePartsAcrossSets) {
    datakit::DemoSet set;
    set.main.Add("seta.spr", OnePixelFrames(10, 1));
    set.main.Add("seta.mc1", TileParts(3));
    set.main.Add("setb.spr", OnePixelFrames(5, 101));
    set.main.Add("setc.spr", OnePixelFrames(1, 201));
    set.main.Add("setc.mc1", TileParts(2));
    drawtest::LoadArchives(set);
    IdentitySlot0();

    SpriteBank& bank = gSpriteBank;
    bank.Reset();
    ASSERT_TRUE(bank.LoadSet("seta"));
    ASSERT_TRUE(bank.LoadSet("setb"));
    bank.BuildIndex();
    EXPECT_EQ(bank.firstFrame[0], 0);
    EXPECT_EQ(bank.firstFrame[1], 10);
    EXPECT_EQ(bank.frameTotal, 15);
    EXPECT_EQ(bank.tilePartTotal, 3);
    EXPECT_EQ(bank.tilePartCount[1], 0);
    EXPECT_STREQ(bank.setNames[1].data(), "setb");

    ClearBack();
    bank.DrawFrame(0, 0, 12, 0);   // frame 2 of B
    EXPECT_EQ(BackPixel(0, 0), 103);

    // Sets loaded later continue the numbering; the index is built again.
    ASSERT_TRUE(bank.LoadSet("setc"));
    bank.BuildIndex();
    EXPECT_EQ(bank.firstFrame[2], 15);
    EXPECT_EQ(bank.firstTilePart[2], 3);
    EXPECT_EQ(bank.tilePartTotal, 5);
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        const TilePart* part = bank.GetTilePart(n);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->globalNumber, n);
        EXPECT_EQ(part->setNumber, n < 3 ? 0 : 2);
        EXPECT_EQ(part->armour, 100 + (n < 3 ? n : n - 3));
    }
    EXPECT_EQ(bank.GetTilePart(5), nullptr);
    EXPECT_EQ(bank.GetTilePart(-1), nullptr);
    bank.Free();
}

TEST(SpriteBank, ResetAfterFreeLeavesNothingToFree) {
    datakit::DemoSet set;
    set.main.Add("seta.spr", OnePixelFrames(4, 1));
    set.main.Add("seta.mc1", TileParts(2));
    drawtest::LoadArchives(set);
    SpriteBank& bank = gSpriteBank;
    bank.Reset();
    bank.LoadSet("seta");
    bank.BuildIndex();
    bank.Free();
    EXPECT_EQ(bank.loaded, 0);
    bank.Free();   // nothing twice
    bank.Reset();
    EXPECT_EQ(bank.loaded, 1);
    EXPECT_EQ(bank.setCount, 0);
    EXPECT_EQ(bank.frameTotal, 0);
    EXPECT_EQ(bank.frameTable, nullptr);
    bank.Free();   // finds the bank empty
    EXPECT_TRUE(bank.Frame(0).empty());
    EXPECT_EQ(bank.GetTilePart(0), nullptr);
}

TEST(SpriteBank, TilePartDrawsItsSetsFrameForThePhase) {
    datakit::DemoSet set;
    for (int k = 0; k < 4; ++k) set.main.Add("set" + std::to_string(k) + ".spr", OnePixelFrames(10, 1 + 20 * k));
    set.main.Add("set3.mc1", TileParts(1, 7));
    drawtest::LoadArchives(set);
    IdentitySlot0();
    SpriteBank& bank = gSpriteBank;
    bank.Reset();
    for (int k = 0; k < 4; ++k) bank.LoadSet(("set" + std::to_string(k)).c_str());
    bank.BuildIndex();
    const TilePart* part = bank.GetTilePart(0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->setNumber, 3);
    ClearBack();
    bank.DrawTilePart(3, 4, part, 5, 0);
    EXPECT_EQ(BackPixel(3, 4), 1 + 60 + 7);   // first frame of set 3 (30) + 7 = frame 37
    // Phase 0 uses its own frame number (0 here).
    bank.DrawTilePart(5, 4, part, 0, 0);
    EXPECT_EQ(BackPixel(5, 4), 1 + 60);
    // No phase 8, no part, no set of that number: nothing drawn.
    ClearBack();
    bank.DrawTilePart(0, 0, part, 8, 0);
    bank.DrawTilePart(0, 0, nullptr, 0, 0);
    TilePart stray = *part;
    stray.setNumber = 9;
    bank.DrawTilePart(0, 0, &stray, 0, 0);
    EXPECT_EQ(BackPixel(0, 0), 0);
    bank.Free();
}

TEST(SpriteBank, ShadeChoosesTheLightLevelSlot) {
    datakit::DemoSet set;
    set.main.Add("one.spr", OnePixelFrames(1, 5));
    drawtest::LoadArchives(set);
    for (uint32_t s = 0; s < 55; ++s) gPalettes[s].colours[5] = 0x100 + s;
    gGame.spritePaletteBase = 18;
    gSpriteBank.Reset();
    gSpriteBank.LoadSet("one");
    gSpriteBank.BuildIndex();
    for (int shade : {0, 1, 19, 25}) {
        SCOPED_TRACE(shade);
        DrawShadedSprite(0, 0, 0, shade);
        EXPECT_EQ(BackPixel(0, 0), 0x100 + 18 + (shade < 19 ? shade : 19));
    }
    // A base that runs past the slots draws nothing.
    ClearBack();
    gGame.spritePaletteBase = 40;
    DrawShadedSprite(0, 0, 0, 19);
    EXPECT_EQ(BackPixel(0, 0), 0);
    gSpriteBank.Free();
}

TEST(SpriteBank, MalformedSetsStayInBounds) {
    datakit::Bytes good = OnePixelFrames(3, 1);
    datakit::Bytes outside = good;
    outside[4] = 0xFF;   // frame 1 offset far past the entry
    outside[5] = 0x7F;
    datakit::Bytes claimsMore = good;
    claimsMore[0] = 200;   // 200 frames, 3 offsets and the frames' bytes
    datakit::Bytes noEnd = datakit::BuildSpr({{0, 0, 9, 9, 9}});
    datakit::Bytes tiny = {7};   // not even a frame count
    datakit::Bytes mc1 = TileParts(2);
    mc1.resize(mc1.size() + 30);   // a remainder that is not a record

    datakit::DemoSet set;
    set.main.Add("outside.spr", outside);
    set.main.Add("claims.spr", claimsMore);
    set.main.Add("noend.spr", noEnd);
    set.main.Add("tiny.spr", tiny);
    set.main.Add("parts.mc1", mc1);
    drawtest::LoadArchives(set);
    IdentitySlot0();
    SpriteBank& bank = gSpriteBank;
    bank.Reset();
    for (const char* name : {"outside", "claims", "noend", "tiny", "missing", "parts"}) bank.LoadSet(name);
    bank.BuildIndex();

    EXPECT_EQ(bank.frameCount[0], 3);
    EXPECT_EQ(bank.frameCount[1], 200);   // the numbering keeps what the header says
    EXPECT_EQ(bank.frameCount[2], 1);
    EXPECT_EQ(bank.frameCount[3], 0);
    EXPECT_EQ(bank.frameCount[4], 0);     // missing: a set of no frames, still set 4
    EXPECT_EQ(bank.setCount, 6);
    EXPECT_EQ(bank.tilePartCount[5], 2);
    EXPECT_EQ(bank.GetTilePart(1)->setNumber, 5);
    EXPECT_TRUE(bank.Frame(1).empty());   // its offset points outside
    EXPECT_FALSE(bank.Frame(0).empty());
    EXPECT_TRUE(bank.Frame(3 + 150).empty());   // no offset for it
    // Every number draws or draws nothing; none reads outside the sets.
    ClearBack();
    for (int n = -2; n < bank.frameTotal + 5; ++n) bank.DrawFrame(10, 10, n, 0);
    EXPECT_EQ(BackPixel(10, 10), 9);   // the frame without an end code drew its pixels
    EXPECT_EQ(BackPixel(12, 10), 9);
    bank.Free();
}

TEST(SpriteBank, FortyOneSetsAndLongNames) {
    datakit::DemoSet set;
    drawtest::LoadArchives(set);
    SpriteBank& bank = gSpriteBank;
    bank.Reset();
    for (int k = 0; k < 40; ++k) EXPECT_TRUE(bank.LoadSet("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_FALSE(bank.LoadSet("one more"));
    EXPECT_EQ(bank.setCount, 40);
    EXPECT_STREQ(bank.setNames[39].data(), "abcdefghijklmnopqrs");
    bank.BuildIndex();
    bank.Free();
}

TEST(SpriteBank, UnitSetSlots) {
    gGame.races = {40, 23, 35, 2};
    struct Case {
        int type, slot;
    };
    for (const Case& c : {Case{0, 5}, Case{3, 8}, Case{4, 18}, Case{8, 18}, Case{16, 14}, Case{17, 13},
                          Case{40, 9}, Case{35, 11}, Case{2, 7}, Case{12, 17}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(SpriteBank::GetUnitSetSlot(c.type), c.slot);
    }
}

TEST(Picture, LoadDrawAndMissing) {
    datakit::Bitmap8 art(3, 2, 4);
    art.Set(1, 0, 0);
    datakit::Bytes shortPad = datakit::BuildPad(datakit::Bitmap8(10, 10, 6));
    shortPad.resize(4 + 15);
    datakit::DemoSet set;
    set.main.Add("pic.pad", datakit::BuildPad(art));
    set.main.Add("short.pad", shortPad);
    drawtest::LoadArchives(set);
    for (uint32_t i = 0; i < 256; ++i) gPalettes[5].colours[i] = 0x4000 + i;

    Picture p;
    p.Init();
    ASSERT_TRUE(p.Load("pic", 5));
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    p.x = 10;
    p.y = 20;
    ClearBack();
    p.Draw();
    EXPECT_EQ(BackPixel(10, 20), 0x4004);
    EXPECT_EQ(BackPixel(11, 20), 0x4000);
    ClearBack();
    p.DrawKeyed(0);
    EXPECT_EQ(BackPixel(11, 20), 0);
    EXPECT_EQ(BackPixel(12, 21), 0x4004);

    EXPECT_FALSE(p.Load("nothere", 5));
    EXPECT_EQ(p.data, nullptr);
    ClearBack();
    p.Draw();
    EXPECT_EQ(BackPixel(10, 20), 0);

    ASSERT_TRUE(p.Load("short", 5));
    p.x = 0;
    p.y = 0;
    p.Draw();
    EXPECT_EQ(BackPixel(9, 0), 0x4006);
    EXPECT_EQ(BackPixel(4, 1), 0x4006);
    EXPECT_EQ(BackPixel(5, 1), 0);
    p.Free();
    p.Free();
}

}  // namespace
