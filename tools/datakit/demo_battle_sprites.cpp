// The demo set's battle-view sprites: off-map ground, the tile cursor, smoke
// and fire, explosion flashes, items in hand, and the marker over the
// selected unit. Every frame differs from its
// neighbours in shape and colour, so a captured frame tells them apart.
#include <algorithm>
#include <string>

#include "tools/datakit/demo.h"
#include "tools/datakit/demo_battle_sprites.h"
#include "tools/datakit/demo_items.h"
#include "tools/datakit/pad_writer.h"
#include "tools/datakit/spr_writer.h"

namespace datakit {

namespace {

constexpr int kCellW = 32;
constexpr int kCellH = 40;

// 16 + 16 family + shade: the demo palettes' colour families.
uint8_t Colour(int family, int shade) { return static_cast<uint8_t>(16 + 16 * (family % 15) + std::clamp(shade, 0, 15)); }

// The floor diamond of a cell, filled or as an outline of its upper or lower
// edges.
enum class Edges { kAll, kUpper, kLower };
void DiamondOutline(Bitmap8& b, uint8_t index, Edges edges) {
    for (int dy = 0; dy < 16; ++dy) {
        const int half = dy < 8 ? 2 * dy + 2 : 2 * (15 - dy) + 2;
        const bool upper = dy < 8;
        if (edges == Edges::kUpper && !upper) continue;
        if (edges == Edges::kLower && upper) continue;
        b.Set(16 - half, 24 + dy, index);
        b.Set(15 + half, 24 + dy, index);
        b.Set(17 - half, 24 + dy, index);
        b.Set(14 + half, 24 + dy, index);
    }
}

void FilledDiamond(Bitmap8& b, uint8_t index) {
    for (int dy = 0; dy < 16; ++dy) {
        const int half = dy < 8 ? 2 * dy + 2 : 2 * (15 - dy) + 2;
        for (int x = 16 - half; x < 16 + half; ++x) b.Set(x, 24 + dy, index);
    }
}

Bytes Blanks() {
    Bitmap8 b(kCellW, kCellH);
    FilledDiamond(b, 3);
    DiamondOutline(b, 5, Edges::kAll);
    return BuildSpr({EncodeRleFrame(b)});
}

// 0..2 back edges (on the cursor level with and without a unit, other
// levels), 3..5 front edges, 6..10 the fire target, 11..16 the overlays of
// the unit, waypoint and throw modes, 17 and 18 the marks of a unit in the
// dark.
Bytes Cursor() {
    std::vector<Bytes> frames;
    for (int f = 0; f < kDemoCursorFrames; ++f) {
        Bitmap8 b(kCellW, kCellH);
        const uint8_t c = Colour(f, 9 + f % 7);
        if (f <= 2) {
            DiamondOutline(b, c, Edges::kUpper);
            b.FillRect(14, 22 - 2 * f, 4, 3, c);
        } else if (f <= 5) {
            DiamondOutline(b, c, Edges::kLower);
            b.FillRect(13, 36 - (f - 3), 6, 2, c);
        } else if (f <= 10) {
            DiamondOutline(b, c, Edges::kAll);
            b.Line(16, 24, 16, 39, c);
            b.Line(4, 32, 27, 32, c);
            b.FillRect(14, 30, 4 + (f - 6), 4, c);
        } else if (f <= 16) {
            b.FillCircle(16, 12 + (f - 11), 3 + (f % 3), c);
        } else {
            b.FillCircle(16, 26, f == 17 ? 5 : 8, Colour(kDemoFamilyViolet, f == 17 ? 12 : 4));
        }
        frames.push_back(EncodeRleFrame(b));
    }
    return BuildSpr(frames);
}

// 0..19 smoke and fire in four phases per stage, 56..59 the close-range
// flash; the impact frames between come with the explosions.
Bytes Smoke() {
    std::vector<Bytes> frames;
    for (int f = 0; f < kDemoSmokeFrames; ++f) {
        const bool used = f < 20 || (f >= 56 && f < 60);
        if (!used) {
            frames.push_back(EmptyRleFrame());
            continue;
        }
        Bitmap8 b(kCellW, kCellH);
        const int stage = f / 4;
        const int phase = f % 4;
        if (f >= 56) {
            b.FillCircle(16, 22, 4 + phase, Colour(kDemoFamilyYellow, 15 - phase));
        } else if (stage == 2) {   // frames 8..11: flames
            for (int i = 0; i < 4; ++i) b.Line(8 + 5 * i, 36, 10 + 5 * i + phase, 22 - 2 * phase, Colour(0, 12 + i));
        } else {
            const int family = stage == 0 ? 1 : 12 + (stage % 3);
            b.FillCircle(16, 26 - 2 * phase - stage, 5 + phase + stage, Colour(family, 5 + 2 * stage));
        }
        frames.push_back(EncodeRleFrame(b));
    }
    return BuildSpr(frames);
}

// Flash frames, drawn 48 pixels left of the cell and 12 above it: the
// brightest first.
Bytes Explosions() {
    std::vector<Bytes> frames;
    for (int f = 0; f < kDemoExplFrames; ++f) {
        Bitmap8 b(128, 64);
        b.FillCircle(64, 44, 26 - 3 * f, Colour(1 + f % 3, 15 - f));
        b.FillCircle(64, 44, 12 - f, Colour(2, 15));
        frames.push_back(EncodeRleFrame(b));
    }
    return BuildSpr(frames);
}

int MaxOf(uint16_t (*field)(const ItemTypeRecord&)) {
    int most = 0;
    for (const ItemTypeRecord& r : DemoItems()) most = std::max<int>(most, field(r));
    return most;
}

// Eight facings per hand-sprite base: a short bar that turns with the unit.
Bytes HandItems() {
    const int bases = MaxOf([](const ItemTypeRecord& r) { return r.handSprite; }) / 8 + 1;
    std::vector<Bytes> frames;
    constexpr int kDx[8] = {3, 4, 3, 0, -3, -4, -3, 0};
    constexpr int kDy[8] = {-2, 0, 2, 3, 2, 0, -2, -3};
    for (int base = 0; base < bases; ++base)
        for (int facing = 0; facing < 8; ++facing) {
            Bitmap8 b(kCellW, kCellH);
            b.Line(20, 22, 20 + kDx[facing], 22 + kDy[facing], Colour(base, 12));
            b.Set(20, 22, Colour(base + 7, 15));
            frames.push_back(EncodeRleFrame(b));
        }
    return BuildSpr(frames);
}

// A downward arrow; index 255 is transparent.
Bitmap8 UnitMarker() {
    Bitmap8 b(11, 9, 255);
    for (int i = 0; i < 5; ++i) b.Line(i, i, 10 - i, i, Colour(kDemoFamilyYellow, 15 - i));
    b.FillRect(4, 5, 3, 4, Colour(kDemoFamilyYellow, 12));
    return b;
}

}  // namespace

// The minimap's 4 x 4 squares: 0..2 own units, 3..5 enemies, 9..11 items,
// 12..23 and 24..35 the quarters of large own and enemy units, and from 36
// the tile parts' symbols 1..5. Enemies are plain red, items yellow.
Bytes Scang() {
    std::vector<Bytes> frames;
    for (int f = 0; f < 41; ++f) {
        int family = -1;
        if (f < 3 || (f >= 12 && f < 24)) family = 5;
        else if ((f >= 3 && f < 6) || (f >= 24 && f < 36)) family = 0;
        else if (f >= 9 && f < 12) family = kDemoFamilyYellow;
        else if (f >= 36) family = 10 + (f - 36);
        if (family < 0) {
            frames.push_back(EmptyRleFrame());
            continue;
        }
        Bitmap8 b(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) b.Set(x, y, Colour(family, f >= 36 ? 12 : 15));
        frames.push_back(EncodeRleFrame(b));
    }
    return BuildSpr(frames);
}

void AddDemoBattleSprites(ArchiveWriter& main) {
    main.Add("scang.spr", Scang());
    main.Add("blanks.spr", Blanks());
    main.Add("cursor.spr", Cursor());
    main.Add("smoke.spr", Smoke());
    main.Add("expl.spr", Explosions());
    main.Add("handob.spr", HandItems());
    main.Add("selsold.pad", BuildPad(UnitMarker()));
}

}  // namespace datakit
