#include "tools/datakit/demo.h"
#include "tools/datakit/demo_inventory_art.h"
#include "tools/datakit/font_art.h"
#include "tools/datakit/pad_writer.h"
#include "tools/datakit/pal_writer.h"
#include "tools/datakit/spr_writer.h"
#include "tools/datakit/text_writer.h"

namespace datakit {

namespace {

// The demo palettes share one layout: 0 black, 1..15 a grey ramp, then 15
// colour families of 16 shades each, darkest first: family f, shade s is
// index 16 + 16 f + s.
constexpr Rgb kFamilies[15] = {
    {255, 60, 50},   {255, 150, 40},  {255, 230, 60},  {160, 240, 60},  {60, 220, 90},
    {50, 210, 190},  {70, 230, 255},  {90, 160, 255},  {70, 80, 255},   {160, 90, 255},
    {240, 80, 220},  {255, 140, 170}, {170, 110, 60},  {240, 190, 150}, {150, 160, 80},
};

constexpr uint8_t Shade(int family, int shade) { return static_cast<uint8_t>(16 + 16 * family + shade); }

enum Family { kRed, kOrange, kYellow, kLime, kGreen, kTeal, kCyan, kSky, kBlue, kViolet, kMagenta, kPink, kBrown,
              kSkin, kOlive };

uint8_t Scale(int component, int shade, int tint) {
    // Shade 15 is the family colour itself, shade 0 a sixteenth of it.
    int v = component * (shade + 1) / 16;
    v = v * tint / 100;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
}

PaletteColours StandardPalette(int redTint = 100, int greenTint = 100, int blueTint = 100) {
    PaletteColours p{};
    for (int i = 1; i < 16; ++i) {
        auto v = static_cast<uint8_t>(i * 17);
        p[static_cast<size_t>(i)] = Rgb{Scale(v, 15, redTint), Scale(v, 15, greenTint), Scale(v, 15, blueTint)};
    }
    for (int f = 0; f < 15; ++f) {
        for (int s = 0; s < 16; ++s) {
            const Rgb& c = kFamilies[f];
            p[Shade(f, s)] = Rgb{Scale(c.r, s, redTint), Scale(c.g, s, greenTint), Scale(c.b, s, blueTint)};
        }
    }
    return p;
}

// The scanner cycles these nine entries: each gets a colour of its own.
PaletteColours ScannerPalette() {
    PaletteColours p = StandardPalette(40, 100, 60);
    constexpr int kCycled[9] = {28, 14, 15, 16, 18, 19, 20, 22, 24};
    constexpr Rgb kColours[9] = {{255, 0, 0},   {255, 128, 0}, {255, 255, 0}, {0, 255, 0},  {0, 255, 255},
                                 {0, 128, 255}, {0, 0, 255},   {160, 0, 255}, {255, 0, 255}};
    for (int i = 0; i < 9; ++i) p[static_cast<size_t>(kCycled[i])] = kColours[i];
    return p;
}

// The title trail: 0 is black, 255 the brightest glow.
PaletteColours FadePalette() {
    PaletteColours p{};
    for (int i = 0; i < 256; ++i) {
        double t = i / 255.0;
        p[static_cast<size_t>(i)] = Rgb{static_cast<uint8_t>(255 * t * t), static_cast<uint8_t>(230 * t),
                                        static_cast<uint8_t>(i ? 60 + 195 * t : 0)};
    }
    return p;
}

void AddPalettes(ArchiveWriter& out) {
    struct Named {
        const char* name;
        PaletteColours colours;
    };
    const Named palettes[] = {
        {"tactical.pal", StandardPalette()},
        {"menu.pal", StandardPalette()},
        {"enemystp.pal", StandardPalette(110, 70, 70)},
        {"endmiss.pal", StandardPalette(80, 90, 110)},
        {"twonone.pal", StandardPalette(90, 100, 90)},
        {"scanner.pal", ScannerPalette()},
        {"fade.pal", FadePalette()},
        {"startg.pal", StandardPalette()},
        {"titles.pal", StandardPalette()},
        {"goodend.pal", StandardPalette(100, 110, 90)},
        {"badend.pal", StandardPalette(110, 80, 80)},
        {"all_btn.pal", StandardPalette()},
        {"base.pal", StandardPalette(90, 95, 105)},
        {"baseat.pal", StandardPalette(110, 85, 85)},
        {"baseinfo.pal", StandardPalette(90, 95, 105)},
        {"bbuild.pal", StandardPalette(90, 100, 100)},
        {"buy_sell.pal", StandardPalette(100, 100, 90)},
        {"cic.pal", StandardPalette(85, 100, 105)},
        {"earth100.pal", StandardPalette()},
        {"earth_n.pal", StandardPalette(60, 70, 100)},
        {"funding.pal", StandardPalette(95, 105, 95)},
        {"manuf.pal", StandardPalette(105, 100, 90)},
        {"mapbits.pal", StandardPalette()},
        {"plane.pal", StandardPalette(95, 95, 105)},
        {"psi.pal", StandardPalette(105, 85, 110)},
        {"radar.pal", StandardPalette(70, 110, 80)},
        {"research.pal", StandardPalette(90, 100, 110)},
        {"river.pal", StandardPalette(80, 100, 110)},
        {"soldier.pal", StandardPalette(100, 95, 90)},
        {"transfer.pal", StandardPalette(95, 100, 100)},
        {"zavflash.pal", StandardPalette(120, 120, 120)},
        {"zavs.pal", StandardPalette(100, 90, 110)},
    };
    for (const Named& p : palettes) out.Add(p.name, BuildPal(p.colours));
}

// Flat bands and shapes: cheap to store and easy to tell apart on screen.
Bitmap8 StartMenuBackground() {
    Bitmap8 b(240, 320, Shade(kBlue, 1));
    for (int band = 0; band < 8; ++band) b.FillRect(0, 200 + band * 15, 240, 15, Shade(kBlue, 2 + band));
    uint32_t seed = 12345;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1103515245u + 12345u;
        int x = static_cast<int>((seed >> 8) % 240);
        seed = seed * 1103515245u + 12345u;
        int y = static_cast<int>((seed >> 8) % 190);
        b.Set(x, y, i % 3 == 0 ? 15 : 10);
    }
    b.FillCircle(170, 90, 48, Shade(kSky, 6));
    b.FillCircle(160, 80, 40, Shade(kSky, 9));
    b.FillRect(0, 290, 240, 30, Shade(kTeal, 4));
    b.Line(0, 289, 239, 289, Shade(kCyan, 12));
    return b;
}

Bitmap8 AlienTurnPicture() {
    Bitmap8 b(240, 320, Shade(kRed, 2));
    b.FillCircle(120, 160, 70, Shade(kRed, 6));
    b.FillCircle(120, 160, 50, Shade(kRed, 3));
    b.FillRect(60, 150, 120, 20, Shade(kOrange, 12));
    b.FillRect(110, 100, 20, 120, Shade(kOrange, 12));
    return b;
}

Bitmap8 DebriefingBackground() {
    Bitmap8 b(240, 320, Shade(kBlue, 0));
    b.FillRect(4, 4, 232, 312, Shade(kSky, 2));
    b.FillRect(8, 30, 224, 220, Shade(kBlue, 3));
    b.Line(8, 250, 231, 250, Shade(kCyan, 10));
    b.Line(8, 30, 231, 30, Shade(kCyan, 10));
    return b;
}

}  // namespace

void AddDemoArt(DemoSet& set) {
    AddPalettes(set.main);
    set.main.Add("startg.pad", BuildPad(StartMenuBackground()));
    set.main.Add("enemystp.pad", BuildPad(AlienTurnPicture()));
    set.main.Add("endmiss.pad", BuildPad(DebriefingBackground()));
    AddDemoInventoryArt(set);

    FontArt font = BuildDemoFont();
    set.main.Add("font.spr", font.SprBytes());
    set.main.Add("fontsize.dat", BuildFontSizeDat(font.widths));
}

}  // namespace datakit
