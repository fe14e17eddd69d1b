/*
 * Draws the demo's palettes, full-screen pictures and button faces from code and adds them to the
 * main archive. Palettes come from one standard colour layout, tinted per screen, apart from the
 * fade, which is computed on its own. Pictures hold palette indices, not colours, so the same
 * shade looks different under another palette. Shapes are painted back to front, and the order of
 * the drawing calls decides what stays visible.
 */
#include "tools/datakit/demo.h"
#include "tools/datakit/demo_inventory_art.h"
#include "tools/datakit/demo_shades.h"
#include "tools/datakit/font_art.h"
#include "tools/datakit/pad_writer.h"
#include "tools/datakit/pal_writer.h"
#include "tools/datakit/spr_writer.h"
#include "tools/datakit/text_writer.h"

namespace datakit {

namespace {

// The colours of the demo palettes' families (demo_shades.h), at full shade.
constexpr Rgb kFamilies[kShadeFamilies] = {
    {255, 60, 50},   {255, 150, 40},  {255, 230, 60},  {160, 240, 60},  {60, 220, 90},
    {50, 210, 190},  {70, 230, 255},  {90, 160, 255},  {70, 80, 255},   {160, 90, 255},
    {240, 80, 220},  {255, 140, 170}, {170, 110, 60},  {240, 190, 150}, {150, 160, 80},
};

uint8_t Scale(int component, int shade, int tint) {
    // Shade 15 is the family colour itself, shade 0 a sixteenth of it.
    int v = component * (shade + 1) / 16;
    // The tint is a percentage applied after shading, both with integer division: component 255 at
    // shade 7 gives 127, and a tint of 110 makes that 139. Tints over 100 can pass 255, as 255 at
    // 120 gives 306, hence the cap below.
    v = v * tint / 100;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
}

// Entry 0 keeps its initial value, 1 to 15 are a grey ramp, and the 15 families of 16 shades
// supply the other 240 colours.
PaletteColours StandardPalette(int redTint = 100, int greenTint = 100, int blueTint = 100) {
    PaletteColours p{};
    for (int i = 1; i < 16; ++i) {
        auto v = static_cast<uint8_t>(i * 17);
        // Steps of 17 take the ramp to exactly 255 at entry 15. Shade 15 leaves the component
        // unchanged, so only the tint acts here.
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
    // The greenish base has to come first, because the cycled colours overwrite some of its
    // entries, among them the greys 14 and 15. Those nine colours are stored untinted.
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
        // Red grows with the square of the index and so lags behind the others: entry 128 is (64,
        // 115, 157). Blue starts from 60, so entry 0 needs its own case to stay black.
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
    // Names must stay within 12 characters for Add to accept them; "enemystp.pal" uses all 12.
    for (const Named& p : palettes) out.Add(p.name, BuildPal(p.colours));
}

// Flat bands and shapes: cheap to store and easy to tell apart on screen.
Bitmap8 StartMenuBackground() {
    Bitmap8 b(240, 320, Shade(kBlue, 1));
    for (int band = 0; band < 8; ++band) b.FillRect(0, 200 + band * 15, 240, 15, Shade(kBlue, 2 + band));
    // A fixed seed puts the dots in the same places on every run, so the picture's bytes do not
    // change between builds.
    uint32_t seed = 12345;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of this kind of generator repeat after short periods, so they are shifted
        // out before the remainder is taken.
        int x = static_cast<int>((seed >> 8) % 240);
        seed = seed * 1103515245u + 12345u;
        int y = static_cast<int>((seed >> 8) % 190);
        b.Set(x, y, i % 3 == 0 ? 15 : 10);
    }
    // Drawn after the dots, so the discs cover those behind them.
    b.FillCircle(170, 90, 48, Shade(kSky, 6));
    b.FillCircle(160, 80, 40, Shade(kSky, 9));
    // Covers the last two bands, which start at rows 290 and 305, so only shades 2 to 7 of the
    // bands remain visible.
    b.FillRect(0, 290, 240, 30, Shade(kTeal, 4));
    b.Line(0, 289, 239, 289, Shade(kCyan, 12));
    return b;
}

Bitmap8 AlienTurnPicture() {
    Bitmap8 b(240, 320, Shade(kRed, 2));
    b.FillCircle(120, 160, 70, Shade(kRed, 6));
    // The darker disc leaves a ring 20 pixels wide from the one before it.
    b.FillCircle(120, 160, 50, Shade(kRed, 3));
    b.FillRect(60, 150, 120, 20, Shade(kOrange, 12));
    b.FillRect(110, 100, 20, 120, Shade(kOrange, 12));
    return b;
}

Bitmap8 DebriefingBackground() {
    Bitmap8 b(240, 320, Shade(kBlue, 0));
    // Leaves a border of 4 pixels in the background shade on each side.
    b.FillRect(4, 4, 232, 312, Shade(kSky, 2));
    b.FillRect(8, 30, 224, 220, Shade(kBlue, 3));
    b.Line(8, 250, 231, 250, Shade(kCyan, 10));
    b.Line(8, 30, 231, 30, Shade(kCyan, 10));
    return b;
}

// The final mission's briefing: a dark panel under a red planet.
Bitmap8 BriefingPicture() {
    Bitmap8 b(240, 320, Shade(kBlue, 0));
    b.FillCircle(190, 290, 80, Shade(kRed, 4));
    b.FillCircle(200, 300, 60, Shade(kOrange, 3));
    // Painted over the discs, so the planet shows only below row 295 and to the right of column
    // 233.
    b.FillRect(6, 34, 228, 262, Shade(kBlue, 2));
    b.Line(6, 34, 233, 34, Shade(kCyan, 9));
    b.Line(6, 295, 233, 295, Shade(kCyan, 9));
    return b;
}

// The motion scanner: rings round the holder at (120, 154).
Bitmap8 ScannerScreen() {
    Bitmap8 b(240, 320, Shade(kGreen, 0));
    // The discs must go from large to small, or a later one would hide the rings inside it. Radii
    // 110, 88, 66, 44 and 22 take shades 2, 1, 2, 1 and 2.
    for (int r = 110; r > 0; r -= 22) {
        b.FillCircle(120, 154, r, Shade(kGreen, (r / 22) % 2 ? 2 : 1));
    }
    b.Line(10, 154, 230, 154, Shade(kGreen, 6));
    b.Line(120, 44, 120, 264, Shade(kGreen, 6));
    return b;
}

// A blip, on the index the scanner never draws (255).
Bitmap8 Blip(int size, uint8_t colour) {
    Bitmap8 b(size, size, 255);
    // The radius stays one short of half the size, 3 for a blip of 8 and 7 for one of 16. The
    // colour must not be 255, or the disc would vanish into the background.
    b.FillCircle(size / 2, size / 2, size / 2 - 1, colour);
    return b;
}

// The minimap's cross at the centre; 63 is see-through.
Bitmap8 MinimapCursor() {
    Bitmap8 b(24, 24, 63);
    // The arms stop at 8 and resume at 15, which leaves the middle of the cross open.
    b.Line(0, 11, 8, 11, 15);
    b.Line(15, 11, 23, 11, 15);
    b.Line(11, 0, 11, 8, 15);
    b.Line(11, 15, 11, 23, 15);
    return b;
}

// The brightness lifts face and rim together, so the contrast between them stays at 7 shades. A
// brightness of 3 gives face 6 and rim 13; above 5 the rim would pass shade 15.
Bitmap8 Push(int w, int h, Family family, int brightness) {
    Bitmap8 b(w, h, Shade(family, 3 + brightness));
    b.Line(0, 0, w - 1, 0, Shade(family, 10 + brightness));
    b.Line(0, h - 1, w - 1, h - 1, Shade(family, 10 + brightness));
    b.Line(0, 0, 0, h - 1, Shade(family, 10 + brightness));
    b.Line(w - 1, 0, w - 1, h - 1, Shade(family, 10 + brightness));
    return b;
}

// An arrow face for the level and paging buttons.
Bitmap8 Arrow(int w, int h, int direction, int brightness) {
    Bitmap8 b = Push(w, h, kSky, brightness);
    const int cx = w / 2, cy = h / 2;
    // Five lines of 1, 3, 5, 7 and 9 pixels build the triangle from its tip. On a 20 by 18 face
    // the up arrow has its tip at (10, 7) and its base in row 11, from column 6 to 14.
    for (int i = 0; i < 5; ++i) {
        switch (direction) {
            case 0: b.Line(cx - i, cy - 2 + i, cx + i, cy - 2 + i, 15); break;    // up
            case 1: b.Line(cx - i, cy + 2 - i, cx + i, cy + 2 - i, 15); break;    // down
            case 2: b.Line(cx - 2 + i, cy - i, cx - 2 + i, cy + i, 15); break;    // right
            default: b.Line(cx + 2 - i, cy - i, cx + 2 - i, cy + i, 15); break;   // left
        }
    }
    return b;
}

}  // namespace

void AddDemoArt(DemoSet& set) {
    AddPalettes(set.main);
    set.main.Add("startg.pad", BuildPad(StartMenuBackground()));
    set.main.Add("enemystp.pad", BuildPad(AlienTurnPicture()));
    set.main.Add("endmiss.pad", BuildPad(DebriefingBackground()));
    set.main.Add("baseinfo.pad", BuildPad(BriefingPicture()));
    set.main.Add("mscanv.pad", BuildPad(ScannerScreen()));
    set.main.Add("ssold.pad", BuildPad(Blip(8, Shade(kYellow, 12))));
    set.main.Add("sbsold.pad", BuildPad(Blip(16, Shade(kYellow, 12))));
    set.main.Add("minimcur.pad", BuildPad(MinimapCursor()));
    set.main.Add("pushpu.pad", BuildPad(Push(154, 18, kTeal, 0)));
    set.main.Add("pushpd.pad", BuildPad(Push(154, 18, kTeal, 3)));
    set.main.Add("up.pad", BuildPad(Arrow(20, 18, 0, 0)));
    set.main.Add("sup.pad", BuildPad(Arrow(20, 18, 0, 3)));
    set.main.Add("down.pad", BuildPad(Arrow(20, 18, 1, 0)));
    set.main.Add("sdown.pad", BuildPad(Arrow(20, 18, 1, 3)));
    // The leading or trailing "s" does not mean the same thing throughout: "sup" and "sdown" are
    // the brighter faces, while "bprevs" and "bnexts" are the dimmer ones.
    set.main.Add("bprevs.pad", BuildPad(Arrow(26, 16, 3, 0)));
    set.main.Add("bprev.pad", BuildPad(Arrow(26, 16, 3, 3)));
    set.main.Add("bnexts.pad", BuildPad(Arrow(26, 16, 2, 0)));
    set.main.Add("bnext.pad", BuildPad(Arrow(26, 16, 2, 3)));
    AddDemoInventoryArt(set);

    // Glyphs and widths are taken from the same font object, which keeps the two entries in step.
    FontArt font = BuildDemoFont();
    set.main.Add("font.spr", font.SprBytes());
    set.main.Add("fontsize.dat", BuildFontSizeDat(font.widths));
}

}  // namespace datakit
