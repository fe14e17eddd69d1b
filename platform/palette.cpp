/*
 * Turns palette entries of 8-bit colour triples into 16-bit display colours held in gPalettes.
 * LoadBattlePalettes loads the battle's set, derives the darker light levels from the battle
 * palette and finishes with the gamma correction. The order matters, because each step overwrites
 * the slots the next one works from.
 */
#include "platform/palette.h"

#include "platform/byte_reader.h"
#include "platform/data_entry.h"
#include "platform/display.h"
#include "platform/settings.h"

std::array<Palette, kPaletteSlots> gPalettes{};

namespace {

constexpr int kPaletteBytes = 768;

struct Fields {
    int red;
    int green;
    int blue;
};

Fields Split565(uint32_t c) {
    return {static_cast<int>((c >> 11) & 31), static_cast<int>((c >> 5) & 63), static_cast<int>(c & 31)};
}

}  // namespace

PixelLayout DisplayPixelLayout() {
    uint32_t format = gGxDisplayProps.ffFormat;
    if (format & kDisplayFormat555) return PixelLayout::k555;
    if (format & kDisplayFormat565) return PixelLayout::k565;
    return PixelLayout::kOther;
}

void LoadPalette(const char* name, int slot) {
    if (slot < 0 || slot >= kPaletteSlots) return;
    DataEntry entry;
    entry.Open(name);
    std::array<uint8_t, kPaletteBytes> bytes{};
    // A failed read leaves the slot with the colours it had.
    if (!entry.Read(bytes.data(), kPaletteBytes)) return;

    PixelLayout layout = DisplayPixelLayout();
    if (layout == PixelLayout::kOther) return;
    ByteReader r(bytes.data(), bytes.size());
    Palette& palette = gPalettes[static_cast<size_t>(slot)];
    for (uint32_t& entryColour : palette.colours) {
        uint32_t red = r.U8();
        uint32_t green = r.U8();
        uint32_t blue = r.U8();
        if (layout == PixelLayout::k555) {
            entryColour = (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3);
        } else {
            // Green keeps six bits, red and blue five. The triple 200, 100, 50 becomes 25, 25, 6
            // and packs to 52006.
            entryColour = (red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3);
        }
    }
}

void LoadBattlePalettes() {
    LoadPalette("tactical.pal", kBattlePaletteSlot);
    LoadPalette("menu.pal", 1);
    LoadPalette("enemystp.pal", 9);
    LoadPalette("endmiss.pal", 11);
    LoadPalette("twonone.pal", 15);
    LoadPalette("scanner.pal", 16);

    // Level i darkens by 2 / (0.07 i^2 + 2); slot 18 is read as 565 whatever
    // the display, and the last level is black.
    const Palette source = gPalettes[kBattlePaletteSlot];
    for (int level = 0; level < kLightLevels; ++level) {
        Palette& out = gPalettes[static_cast<size_t>(kBattlePaletteSlot + level)];
        if (level == kLightLevels - 1) {
            out.colours.fill(0);
            continue;
        }
        // Level 0 gives f = 1 and keeps the colours. Level 5 gives 2 / 3.75, about 0.53, so a red
        // of 31 drops to 16.
        double f = 2.0 / (0.07 * level * level + 2.0);
        for (size_t j = 0; j < out.colours.size(); ++j) {
            Fields c = Split565(source.colours[j]);
            uint32_t red = static_cast<uint32_t>(static_cast<int>(c.red * f));
            uint32_t green = static_cast<uint32_t>(static_cast<int>(c.green * f));
            uint32_t blue = static_cast<uint32_t>(static_cast<int>(c.blue * f));
            out.colours[j] = red << 11 | green << 5 | blue;
        }
    }
    ApplyGammaToPalettes();
}

// Corrects the palettes in place, so a second call corrects colours that are already corrected;
// reload them before applying another gamma.
void ApplyGammaToPalettes() {
    PixelLayout layout = DisplayPixelLayout();
    if (layout == PixelLayout::kOther) return;
    double q = 0.1 * gSettings.gamma + 0.7;
    auto correct = [q](int field, int maximum) {
        // A gamma of 0 gives q = 0.7: 20 rises to 28, while 25 would give 35 and is held at 31.
        // Without the limit the extra bit would spill into the neighbouring colour. Above 1, q
        // darkens.
        int v = static_cast<int>(field / q);
        return static_cast<uint32_t>(v > maximum ? maximum : v);
    };
    for (Palette& palette : gPalettes) {
        for (uint32_t& c : palette.colours) {
            if (layout == PixelLayout::k555) {
                uint32_t red = correct(static_cast<int>((c >> 10) & 31), 31);
                uint32_t green = correct(static_cast<int>((c >> 5) & 31), 31);
                uint32_t blue = correct(static_cast<int>(c & 31), 31);
                c = red << 10 | green << 5 | blue;
            } else {
                Fields f = Split565(c);
                c = correct(f.red, 31) << 11 | correct(f.green, 63) << 5 | correct(f.blue, 31);
            }
        }
    }
}
