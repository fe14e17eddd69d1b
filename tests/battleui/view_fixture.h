// A bare battle for the view's tests: the demo data with probe sprite sets
// (each frame a 2 x 2 block of a colour of its own), a small empty map of
// tiles the test fills, and the battle objects the view reads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "battle/action_queue.h"
#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/turn_controller.h"
#include "battle/unit.h"
#include "battleui/frame_renderer.h"
#include "battleui/hud.h"
#include "platform/palette.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "platform/tile_part.h"
#include "tests/support/battle_fixture.h"
#include "tools/datakit/spr_writer.h"

namespace viewtest {

// Where each probe set puts its block inside the frame, so that the block
// lands at anchor + (14, 30) however the view places the set.
struct ProbeSet {
    const char* name;
    int frames;
    int base;          // frame j has colour index ProbeIndex(base, j)
    int blockX, blockY;
    bool oneColour;
};

constexpr int ProbeIndex(int base, int frame) { return 16 + (base + frame) % 224; }

constexpr ProbeSet kProbeSets[] = {
    {"blanks", 1, 0, 14, 30, false},   {"cursor", 19, 20, 14, 30, false}, {"smoke", 60, 40, 14, 30, false},
    {"expl", 10, 110, 62, 42, false},   {"bullets", 22, 120, 14, 30, false}, {"handob", 160, 150, 14, 30, false},
    {"font", 256, 180, 1, 4, false},   {"kvar_0", 456, 205, 14, 30, true}, {"tanks", 192, 215, 14, 30, true},
};

inline datakit::Bytes ProbeSprites(const ProbeSet& s) {
    std::vector<datakit::Bytes> frames;
    for (int j = 0; j < s.frames; ++j) {
        datakit::Bitmap8 b(s.blockX + 2, s.blockY + 2);
        b.FillRect(s.blockX, s.blockY, 2, 2, static_cast<uint8_t>(ProbeIndex(s.base, s.oneColour ? 0 : j)));
        frames.push_back(datakit::EncodeRleFrame(b));
    }
    return datakit::BuildSpr(frames);
}

inline int ProbeBase(const char* name) {
    for (const ProbeSet& s : kProbeSets)
        if (std::string(s.name) == name) return s.base;
    return 0;
}

constexpr int kMapBlocks = 2;
constexpr int kTiles = kMapBlocks * 10;

struct Point {
    int x, y;
};

class ViewFixture : public battletest::BattleFixture {
protected:
    std::function<void(datakit::ArchiveWriter&)> Edit() const override {
        return [](datakit::ArchiveWriter& lang) {
            for (const ProbeSet& s : kProbeSets) lang.Add(std::string(s.name) + ".spr", ProbeSprites(s));
        };
    }

public:
    void SetUp() override {
        battletest::BattleFixture::SetUp();
        GameObject& g = gGame;
        g.mapWidth = kMapBlocks;
        g.mapLength = kMapBlocks;
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < kTiles; ++y)
                for (int x = 0; x < kTiles; ++x) {
                    auto* t = new Tile();
                    t->Init(x, y, level);
                    g.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
                }
        g.battleActive = 1;
        g.hudShown = 1;
        g.viewLevel = 0;
        g.SetViewMode(1);
        g.LoadBattleSpriteSets();
        LoadBattlePalettes();
        LoadBattleUiPictures();
        gActionQueue = new ActionQueue();
        gTurnController = new TurnController();
        g.spritePaletteBase = kBattlePaletteSlot;
        handobSet_ = gSpriteBank.SetOfFrame(gSpriteBank.namedFirstFrames[kFirstHandob]);
    }

    // A part drawn from the probe "handob" set with the same frame in every
    // phase (doors: frame first + phase).
    TilePart* Part(int frame, bool slidingDoor = false) {
        TilePart& p = parts_[partCount_++];
        p = TilePart{};
        for (int i = 0; i < 8; ++i) p.frames[static_cast<size_t>(i)] = static_cast<uint8_t>(frame + (slidingDoor ? i : 0));
        p.slidingDoor = slidingDoor ? 1 : 0;
        p.setNumber = static_cast<uint16_t>(handobSet_);
        return &p;
    }

    Tile* At(int x, int y, int level) { return gGame.TileAt(x, y, level); }

    // Lit, known and seen now.
    void Light(Tile* t) {
        t->MarkKnown();
        t->visibility |= kVisibleNow;
        t->light = 0;
    }

    // The anchor of a tile's cell, from the view origin of the scroll.
    static Point Anchor(int x, int y, int level) {
        const GameObject& g = gGame;
        const int ox = g.ViewOriginX(g.scrollX, g.scrollY);
        const int oy = g.ViewOriginY(g.scrollX, g.scrollY);
        const int dx = x - ox;
        const int dy = y - oy;
        return {16 * (dx - dy) - 16, 8 * (dx + dy) - 24 * level - 32};
    }

    static uint16_t Pixel(int x, int y) {
        const auto* p = reinterpret_cast<const uint16_t*>(gBackBuffer->pixels);
        return p[y * kBackBufferWidth + x];
    }
    static uint16_t Colour(int slot, int index) {
        return static_cast<uint16_t>(gPalettes[static_cast<size_t>(slot)].colours[static_cast<size_t>(index)]);
    }
    static uint16_t ProbeColour(const char* set, int frame, int shade = 0) {
        return Colour(kBattlePaletteSlot + std::min(shade, 19), ProbeIndex(ProbeBase(set), frame));
    }
    static uint16_t PartColour(int frame, int shade = 0) { return ProbeColour("handob", frame, shade); }

    static void FillBackBuffer(uint16_t value) {
        auto* p = reinterpret_cast<uint16_t*>(gBackBuffer->pixels);
        std::fill(p, p + kBackBufferWidth * kBackBufferHeight, value);
    }

protected:
    std::array<TilePart, 32> parts_{};
    int partCount_ = 0;
    int handobSet_ = -1;
};

}  // namespace viewtest
