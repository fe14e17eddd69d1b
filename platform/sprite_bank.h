// The sprite sets and tile-part tables of the current mode, with all their
// frames and tile parts numbered one after the other across the sets.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/palette.h"
#include "platform/platform_state.h"
#include "platform/screen_writer.h"
#include "platform/tile_part.h"

constexpr int kMaxSpriteSets = 40;
constexpr int kSpriteSetNameBytes = 20;

// The named first frames: where the sets that other code finds by purpose
// begin (a tile-part number for the three tile sets).
enum NamedFirstFrame : int {
    kFirstBlanks = 0,
    kFirstCursor = 1,
    kFirstTerrainParts = 2,
    kFirstCraftParts = 3,
    kFirstZavParts = 4,
    kFirstArmour0 = 5,       // "kvar_0" .. "kvar_3": 5..8
    kFirstRace0 = 9,         // the four mission races: 9..12
    kFirstCivm = 13,
    kFirstCivf = 14,
    kFirstHandob = 16,
    kFirstFloorob = 17,
    kFirstTanks = 18,
    kFirstBigobs = 19,
    kFirstFont = 20,
    kFirstBullets = 21,
    kFirstBasebits = 22,
    kFirstScang = 23,
    kFirstSmoke = 24,
    kFirstExpl = 25,
    kFirstMapbits = 26,
    kNamedFirstFrames = 27,
};

struct SpriteBank {
    std::array<uint16_t, kNamedFirstFrames> namedFirstFrames{};
    uint16_t frameTotal = 0;
    uint16_t tilePartTotal = 0;
    std::array<uint16_t, kMaxSpriteSets> firstTilePart{};
    std::array<uint16_t, kMaxSpriteSets> firstFrame{};
    RleSprite* frameTable = nullptr;
    std::array<std::array<char, kSpriteSetNameBytes>, kMaxSpriteSets> setNames{};
    uint8_t setCount = 0;
    std::array<TilePart*, kMaxSpriteSets> tilePartData{};
    std::array<uint16_t, kMaxSpriteSets> tilePartCount{};
    std::array<uint8_t*, kMaxSpriteSets> spriteData{};
    std::array<uint32_t, kMaxSpriteSets> spriteDataSize{};
    std::array<uint16_t, kMaxSpriteSets> frameCount{};
    TilePart** tilePartTable = nullptr;
    uint8_t loaded = 1;
    // The frames that fit a 4 x 4 square, decoded when the index is built:
    // squareOf[n] is 1 + the frame's place in squares, 0 for other frames.
    std::vector<uint16_t> squareOf;
    std::vector<SquareSprite> squares;
    // Off, every frame takes the general routine and no square is known.
    bool useSquares = true;

    void Init() { Reset(); }
    // Forgets every set without freeing anything.
    void Reset();
    void Free();
    // Appends a set from name + ".spr" and, when it exists, name + ".mc1".
    // False, with nothing loaded, once 40 sets are held.
    bool LoadSet(const char* name);
    // Also decodes the square frames afresh.
    void BuildIndex();
    void DecodeSquares();

    // Null for a number past the tile-part total.
    TilePart* GetTilePart(int32_t n) const;
    // Empty for a number past the frame total (nothing to draw).
    RleSprite Frame(int32_t n) const;
    // The set holding global frame n, or -1.
    int32_t SetOfFrame(int32_t n) const;
    // Frame n decoded, or null when it is not a square's frame.
    const SquareSprite* Square(int32_t n) const {
        if (!useSquares || n < 0 || static_cast<size_t>(n) >= squareOf.size()) return nullptr;
        const uint16_t k = squareOf[static_cast<size_t>(n)];
        return k ? &squares[k - 1u] : nullptr;
    }
    // Whether drawing frame n with the shade overwrites all 16 pixels of its
    // square, so that nothing drawn there before it can show.
    bool CoversSquare(int32_t n, int32_t shade) const {
        const SquareSprite* square = Square(n);
        return square && square->Covers() && ShadeSlot(shade) >= 0;
    }
    // The palette slot a sprite of that shade is drawn with, or -1: none.
    static int32_t ShadeSlot(int32_t shade) {
        const int32_t slot = gPlatform.spritePaletteBase + std::min(shade, 19);
        return slot >= 0 && slot < kPaletteSlots ? slot : -1;
    }

    void DrawFrame(int32_t x, int32_t y, int32_t n, int32_t shade) const;
    void DrawTilePart(int32_t x, int32_t y, const TilePart* part, int32_t phase, int32_t shade) const;

    // The named-field index of a unit type's sprite set. Types past the
    // named fields come out past them too: callers bound the result.
    static int32_t GetUnitSetSlot(int32_t unitType);
};

extern SpriteBank gSpriteBank;
