// The palette slots all drawing looks colours up in. Entries hold colours
// already in the display's 16-bit format, so a blit is one look-up a pixel.
#pragma once

#include <array>
#include <cstdint>

struct Palette {
    std::array<uint32_t, 256> colours{};   // low 16 bits: display pixel
};

constexpr int kPaletteSlots = 55;
constexpr int kBattlePaletteSlot = 18;     // "tactical.pal", light level 0
constexpr int kLightLevels = 20;

extern std::array<Palette, kPaletteSlots> gPalettes;

// The display's pixel layouts, as GAPI reports them in ffFormat.
constexpr uint32_t kDisplayFormat555 = 0x40;
constexpr uint32_t kDisplayFormat565 = 0x80;
enum class PixelLayout { kOther, k555, k565 };
// 555 wins when a driver sets both bits.
PixelLayout DisplayPixelLayout();

// Reads the 768-byte ".pal" entry into the slot in the display's format.
// A missing or short entry, or a slot outside 0..54, leaves everything as
// it was.
void LoadPalette(const char* name, int slot);
void LoadBattlePalettes();
void ApplyGammaToPalettes();
