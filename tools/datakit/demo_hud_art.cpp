// The battle HUD's art: the panel, its digits and buttons and the launch
// button.
#include <cstdio>
#include <string>

#include "tools/datakit/demo.h"
#include "tools/datakit/demo_shades.h"
#include "tools/datakit/pad_writer.h"

namespace datakit {

namespace {

// A framed box: the face of most HUD buttons.
Bitmap8 Box(int w, int h, uint8_t face, uint8_t rim) {
    Bitmap8 b(w, h, rim);
    b.FillRect(1, 1, w - 2, h - 2, face);
    return b;
}

// The panel: a dark body with wells where the hands, the numbers and the
// status light sit, and a lighter top strip that stays on screen when the
// panel is minimised.
Bitmap8 Panel() {
    Bitmap8 b(240, 96, Shade(kTeal, 2));
    b.FillRect(0, 0, 240, 17, Shade(kTeal, 5));
    b.Line(0, 17, 239, 17, Shade(kCyan, 11));
    b.FillRect(9, 39, 34, 53, Shade(kTeal, 0));
    b.FillRect(198, 39, 34, 53, Shade(kTeal, 0));
    b.FillRect(107, 58, 34, 30, Shade(kTeal, 0));
    b.FillRect(158, 58, 34, 30, Shade(kTeal, 0));
    b.FillRect(83, 11, 74, 6, 1);
    // The buttons' released faces are part of the panel; their pictures
    // show them pressed.
    constexpr int kButtonX[] = {8, 46, 84, 121, 159, 197};
    for (int i = 0; i < 6; ++i) {
        b.FillRect(kButtonX[i], 20, 36, 17, Shade(kTeal, 8));
        b.FillRect(kButtonX[i] + 1, 21, 34, 15, Shade(kTeal, 4));
    }
    for (int i = 1; i < 5; ++i) {
        b.FillRect(kButtonX[i], 38, 36, 17, Shade(kTeal, 8));
        b.FillRect(kButtonX[i] + 1, 39, 34, 15, Shade(kTeal, 4));
    }
    for (int x : {50, 69})
        for (int y : {60, 73}) b.FillRect(x, y, 18, 12, Shade(kYellow, 3));
    b.FillRect(0, 3, 34, 14, Shade(kGreen, 4));
    b.FillRect(206, 3, 34, 14, Shade(kCyan, 4));
    // The bottom corners are left out: the map shows through them.
    b.FillRect(0, 92, 4, 4, 0);
    b.FillRect(236, 92, 4, 4, 0);
    return b;
}

// Seven-segment digits, 9 rows high; their widths differ so that the
// spacing of a number shows which picture was drawn.
int DigitWidth(int d) { return d == 1 ? 3 : d == 10 ? 4 : 5 + d % 2; }

Bitmap8 Digit(int d) {
    const int w = DigitWidth(d);
    Bitmap8 b(w, 9, 0);
    if (d == 10) {
        // The blank: a faint base line only.
        b.Line(0, 8, w - 1, 8, 2);
        return b;
    }
    const uint8_t c = Shade(d % kShadeFamilies, 15);
    // Segments a (top), b, c (right), d (bottom), e, f (left), g (middle).
    static constexpr const char* kSegments[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg",
                                                   "acdfg",  "acdefg", "abc", "abcdefg", "abcdfg"};
    for (const char* s = kSegments[d]; *s; ++s) {
        switch (*s) {
            case 'a': b.Line(0, 0, w - 1, 0, c); break;
            case 'b': b.Line(w - 1, 0, w - 1, 4, c); break;
            case 'c': b.Line(w - 1, 4, w - 1, 8, c); break;
            case 'd': b.Line(0, 8, w - 1, 8, c); break;
            case 'e': b.Line(0, 4, 0, 8, c); break;
            case 'f': b.Line(0, 0, 0, 4, c); break;
            case 'g': b.Line(0, 4, w - 1, 4, c); break;
            default: break;
        }
    }
    return b;
}

}  // namespace

void AddDemoHudArt(DemoSet& set) {
    ArchiveWriter& out = set.main;
    out.Add("dpanelv.pad", BuildPad(Panel()));
    for (int d = 0; d <= 10; ++d) {
        char name[16];
        std::snprintf(name, sizeof name, "b%d.pad", d);
        out.Add(name, BuildPad(Digit(d)));
    }

    // The panel's top two rows of buttons, 36 x 17, each its own colour.
    const char* rows[] = {"nextu", "uplev", "cuplev", "map", "invent", "endturn", "dnlev", "cdnlev", "sit", "center"};
    int family = 0;
    for (const char* name : rows) {
        out.Add(std::string(name) + ".pad", BuildPad(Box(36, 17, Shade(family, 9), Shade(family, 14))));
        family = (family + 1) % kShadeFamilies;
    }
    // The reserve toggles, 19 x 13: lit when on, dim while pressed.
    const char* toggles[] = {"alwaysr", "single", "aim", "auto"};
    for (const char* name : toggles) {
        out.Add(std::string(name) + "s.pad", BuildPad(Box(19, 13, Shade(kYellow, 13), Shade(kYellow, 15))));
        out.Add(std::string(name) + ".pad", BuildPad(Box(19, 13, Shade(kYellow, 5), Shade(kYellow, 8))));
    }
    // The strip's two buttons, low enough for the 17-row strip.
    out.Add("mainmenu.pad", BuildPad(Box(34, 14, Shade(kGreen, 10), Shade(kGreen, 14))));
    out.Add("pmenu.pad", BuildPad(Box(34, 14, Shade(kCyan, 10), Shade(kCyan, 14))));

    out.Add("launch.pad", BuildPad(Box(52, 16, Shade(kRed, 5), Shade(kRed, 12))));
    out.Add("claunch.pad", BuildPad(Box(52, 16, Shade(kRed, 12), Shade(kRed, 15))));
}

}  // namespace datakit
