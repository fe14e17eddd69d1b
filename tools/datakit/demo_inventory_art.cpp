// The demo's inventory screen, paperdolls, item pictures and the buttons of
// the inventory, the battle menu, its options and slot lists: flat shapes
// sized to where the screens put them.
#include "tools/datakit/demo_inventory_art.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "battle/inventory_cell.h"
#include "tools/datakit/demo_items.h"
#include "tools/datakit/demo_shades.h"
#include "tools/datakit/pad_writer.h"
#include "tools/datakit/spr_writer.h"

namespace datakit {

namespace {

void Frame(Bitmap8& b, int x, int y, int w, int h, uint8_t index) {
    b.Line(x, y, x + w - 1, y, index);
    b.Line(x, y + h - 1, x + w - 1, y + h - 1, index);
    b.Line(x, y, x, y + h - 1, index);
    b.Line(x + w - 1, y, x + w - 1, y + h - 1, index);
}

Bitmap8 InventoryBackground() {
    Bitmap8 b(240, 320, Shade(kTeal, 1));
    b.FillRect(0, 0, 240, 16, Shade(kTeal, 3));
    for (const InventoryCell& c : gInventoryCells) {
        b.FillRect(c.x0, c.y0, c.x1 - c.x0 + 1, c.y1 - c.y0 + 1, Shade(kTeal, 3));
        Frame(b, c.x0, c.y0, c.x1 - c.x0 + 1, c.y1 - c.y0 + 1, Shade(kCyan, 9));
    }
    // The ground strip in four columns, and the unload area.
    b.FillRect(23, 264, 151, 50, Shade(kBrown, 3));
    for (int k = 0; k < 4; ++k) Frame(b, 23 + 38 * k, 264, 38, 50, Shade(kOrange, 8));
    b.FillRect(185, 99, 37, 42, Shade(kBlue, 4));
    Frame(b, 185, 99, 37, 42, Shade(kSky, 10));
    b.Line(190, 104, 216, 135, Shade(kSky, 12));
    b.Line(216, 104, 190, 135, Shade(kSky, 12));
    // Where the buttons show their released or off faces.
    struct Box {
        int x, y, w, h;
    };
    for (const Box& k : {Box{7, 224, 26, 16}, Box{35, 224, 26, 16}, Box{7, 244, 74, 17}, Box{190, 281, 46, 17},
                         Box{190, 299, 46, 17}, Box{190, 262, 46, 18}}) {
        b.FillRect(k.x, k.y, k.w, k.h, Shade(kCyan, 4));
        Frame(b, k.x, k.y, k.w, k.h, Shade(kCyan, 8));
    }
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            b.FillRect(86 + 48 * column, 224 + 17 * row, 46, 16, Shade(kLime, 2));
            Frame(b, 86 + 48 * column, 224 + 17 * row, 46, 16, Shade(kLime, 6));
        }
    return b;
}

// A paperdoll: the suit's colour by armour, a broader or narrower figure by
// sex, a badge by look.
Bitmap8 PaperDoll(int armour, bool female, int look) {
    static constexpr std::array<Family, 4> kSuits = {kOlive, kSky, kViolet, kOrange};
    static constexpr std::array<Family, 4> kBadges = {kRed, kYellow, kGreen, kMagenta};
    const uint8_t suit = Shade(kSuits[static_cast<size_t>(armour & 3)], 9);
    const uint8_t dark = Shade(kSuits[static_cast<size_t>(armour & 3)], 5);
    Bitmap8 b(52, 100, 0);
    b.FillCircle(26, 10, 8, Shade(kSkin, 12));
    const int shoulders = female ? 14 : 18;
    b.FillRect(26 - shoulders, 20, 2 * shoulders, 36, suit);
    if (female) b.FillRect(26 - 16, 46, 32, 12, suit);
    b.FillRect(14, 56, 10, 44, dark);
    b.FillRect(28, 56, 10, 44, dark);
    b.FillRect(22 + 3 * (look & 3) - 4, 26, 8, 8, Shade(kBadges[static_cast<size_t>(look & 3)], 13));
    return b;
}

// An item's picture in its cells (19 x 17 each): a shape by category in a
// colour that differs from item to item, kept small in the middle of the
// cells so that every item's frame fits one sprite set.
Bitmap8 ItemPicture(const ItemTypeRecord& r) {
    const int cw = r.width ? r.width : 1;
    const int ch = r.height ? r.height : 1;
    Bitmap8 b(19 * cw, 17 * ch, 0);
    const int w = 10 * cw + 4;
    const int h = 9 * ch + 4;
    const int x = (19 * cw - w) / 2;
    const int y = (17 * ch - h) / 2;
    const uint8_t colour = Shade(r.itemNumber % 15, 9 + r.itemNumber % 6);
    const uint8_t edge = Shade(r.itemNumber % 15, 4);
    switch (r.category) {
        case 3: b.FillCircle(x + w / 2, y + h / 2, std::min(w, h) / 2, colour); break;   // grenades
        case 4: b.FillRect(x + w / 4, y, w / 2, h, colour); break;                        // clips
        case 5:                                                                            // devices
            b.FillRect(x, y, w, h, colour);
            b.FillCircle(x + w / 2, y + h / 2, 2, edge);
            break;
        default:   // weapons and the rest
            b.FillRect(x, y + h / 3, w, h / 3, colour);
            b.FillRect(x + w / 2, y + h / 3, 3, 2 * h / 3, edge);
            break;
    }
    return b;
}

Bitmap8 TwoHandedMark() {
    Bitmap8 b(34, 46, 0);
    for (int d = -46; d < 34; d += 6) b.Line(d, 0, d + 46, 46, Shade(kRed, 7));
    Frame(b, 0, 0, 34, 46, Shade(kRed, 11));
    return b;
}

// A button face: a filled box with a frame, brighter when pressed or on.
Bitmap8 Face(int w, int h, Family family, int brightness) {
    Bitmap8 b(w, h, Shade(family, 3 + brightness));
    Frame(b, 0, 0, w, h, Shade(family, 9 + brightness));
    return b;
}

struct ButtonArt {
    const char* name;
    int w;
    int h;
    Family family;
    int brightness;   // 0 released or off, 3 pressed or on, 5 being pressed
};

// Sized to the buttons' places: rows 23 pixels apart, option digits 24.
constexpr ButtonArt kButtons[] = {
    {"firebtn", 186, 21, kTeal, 0},   {"cfirebtn", 186, 21, kTeal, 3},
    {"initg", 23, 23, kSky, 0},       {"cinitg", 23, 23, kSky, 3},
    {"flag", 18, 18, kGreen, 0},      {"sflag", 18, 18, kGreen, 3},     {"cflag", 18, 18, kGreen, 5},
    {"soundf", 36, 23, kYellow, 0},   {"ssoundf", 36, 23, kYellow, 3},  {"csoundf", 36, 23, kYellow, 5},
    {"bclose", 14, 14, kRed, 0},      {"bcloseu", 14, 14, kRed, 3},
    {"prev", 26, 16, kCyan, 3},       {"next", 26, 16, kCyan, 3},
    {"binfo", 74, 17, kCyan, 3},
    {"scrollr", 46, 17, kOrange, 3},  {"scrolll", 46, 17, kOrange, 3},
    {"alls", 46, 18, kLime, 3},       {"all", 46, 18, kLime, 5},
    {"pistolvs", 46, 16, kLime, 3},   {"pistolv", 46, 16, kLime, 5},
    {"riflevs", 46, 16, kLime, 3},    {"riflev", 46, 16, kLime, 5},
    {"rocketvs", 46, 16, kLime, 3},   {"rocketv", 46, 16, kLime, 5},
    {"grenvs", 46, 16, kLime, 3},     {"grenv", 46, 16, kLime, 5},
    {"ammovs", 46, 16, kLime, 3},     {"ammov", 46, 16, kLime, 5},
    {"devicevs", 46, 16, kLime, 3},   {"devicev", 46, 16, kLime, 5},
};

}  // namespace

void AddDemoInventoryArt(DemoSet& set) {
    set.main.Add("invv.pad", BuildPad(InventoryBackground()));
    for (int armour = 0; armour < 4; ++armour)
        for (int female = 0; female < 2; ++female)
            for (int look = 0; look < 4; ++look) {
                std::array<char, 16> name{};
                std::snprintf(name.data(), name.size(), "man_%d%c%d.pad", armour, female ? 'f' : 'm', look);
                set.main.Add(name.data(), BuildPad(PaperDoll(armour, female != 0, look)));
            }
    set.main.Add("twonone.pad", BuildPad(TwoHandedMark()));

    // "bigobs": frame p - 1 for an item whose picture number is p; items
    // that never lie on a tile get an empty frame.
    std::vector<Bytes> frames;
    for (const ItemTypeRecord& r : DemoItems()) {
        if (r.picture == 0) continue;
        if (frames.size() < r.picture) frames.resize(r.picture, EmptyRleFrame());
        frames[r.picture - 1] = r.floorSprite ? EncodeRleFrame(ItemPicture(r)) : EmptyRleFrame();
    }
    const Bytes bigobs = BuildSpr(frames);
    set.main.Add("bigobs.spr", bigobs);

    for (const ButtonArt& a : kButtons) {
        set.main.Add(std::string(a.name) + ".pad", BuildPad(Face(a.w, a.h, a.family, a.brightness)));
    }
}

}  // namespace datakit
