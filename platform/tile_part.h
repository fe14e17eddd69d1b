// One kind of floor, wall or object: a 52-byte record of a ".mc1" entry,
// laid out field for field as the entry holds it. The sprite bank loads and
// numbers the records; the battle defines the rules on them.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

constexpr int kTilePartBytes = 52;
constexpr int kLoftLayers = 12;
constexpr uint8_t kImpassable = 255;
constexpr uint8_t kIndestructible = 255;

struct TilePart {
    std::array<uint8_t, 8> frames{};        // frame within the set's sprites, per animation phase
    std::array<uint8_t, kLoftLayers> loftLayers{};   // "loftemps.dat" template per voxel layer, bottom first
    uint16_t minimapSymbol = 0;             // "scang" frame - 35, 0 = not drawn
    uint8_t armour = 0;                     // 255 = indestructible
    uint8_t blastAbsorption = 0;
    uint8_t explosivePower = 0;             // released when destroyed
    uint8_t ignitionThreshold = 0;
    std::array<uint8_t, 2> reserved26{};
    uint8_t light = 0;                      // 0 = none, else darkness at its own tile
    uint8_t stepSound = 0;
    uint8_t recoveryKind = 0;
    uint8_t reserved31 = 0;
    uint8_t walking = 0;                    // 255 = impassable
    std::array<uint8_t, 3> reserved33{};
    int8_t heightOffset = 0;                // negative = the top stands higher (stairs)
    int8_t drawYOffset = 0;
    uint16_t setNumber = 0;                 // written at load: the sprite bank's set
    uint16_t globalNumber = 0;              // written at load: the number across all sets
    uint8_t slidingDoor = 0;
    uint8_t blocksSight = 0;
    std::array<uint8_t, 2> reserved44{};
    uint8_t verticalMoves = 0;              // a lift floor
    uint8_t hingedDoor = 0;
    std::array<uint8_t, 2> reserved48{};
    uint8_t destroyedForm = 0;              // index within the set, 0 = disappears
    uint8_t reserved51 = 0;

    bool IsImpassable() const { return walking == kImpassable; }
    bool IsIndestructible() const { return armour == kIndestructible; }
    bool IsSlidingDoor() const { return slidingDoor != 0; }
    bool IsHingedDoor() const { return hingedDoor != 0; }
    bool BlocksSight() const { return blocksSight != 0; }
    bool AllowsVerticalMoves() const { return verticalMoves != 0; }
    // The sound of a unit stepping off a tile whose content (or, without
    // content, floor) this is.
    int32_t StepSoundNumber() const { return stepSound == 1 ? 32 : 19; }

    // The battle's rules on the part, defined in battle/tile_part.cpp: the
    // platform calls none of them.
    // The LOFT template of a voxel layer; a layer outside 0..11 is empty.
    uint8_t LoftTemplate(int32_t layer) const;
    // Whether the part fills voxel (x, y) of a layer (x and y 0..15).
    // Template numbers past the loaded templates are empty.
    bool IsVoxelSolid(int32_t layer, int32_t x, int32_t y) const;

    // What replaces the part when it is destroyed, looked up in the sprite
    // bank: null for form 0 and for a form past the part's own set.
    TilePart* DestroyedForm() const;
    // The part a hinged door becomes when it opens: a north-wall door the
    // part one global number lower (placed as the west wall), a west-wall
    // door the part one higher (placed as the north wall). Null when that
    // number lies outside the door's own set.
    TilePart* OpenedHingedForm(bool northWallDoor) const;
};

static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(TilePart) == kTilePartBytes);
static_assert(std::is_trivially_copyable_v<TilePart>);
static_assert(offsetof(TilePart, loftLayers) == 8);
static_assert(offsetof(TilePart, minimapSymbol) == 20);
static_assert(offsetof(TilePart, armour) == 22);
static_assert(offsetof(TilePart, blastAbsorption) == 23);
static_assert(offsetof(TilePart, explosivePower) == 24);
static_assert(offsetof(TilePart, ignitionThreshold) == 25);
static_assert(offsetof(TilePart, light) == 28);
static_assert(offsetof(TilePart, stepSound) == 29);
static_assert(offsetof(TilePart, recoveryKind) == 30);
static_assert(offsetof(TilePart, walking) == 32);
static_assert(offsetof(TilePart, heightOffset) == 36);
static_assert(offsetof(TilePart, drawYOffset) == 37);
static_assert(offsetof(TilePart, setNumber) == 38 && offsetof(TilePart, globalNumber) == 40);
static_assert(offsetof(TilePart, slidingDoor) == 42);
static_assert(offsetof(TilePart, blocksSight) == 43);
static_assert(offsetof(TilePart, verticalMoves) == 46);
static_assert(offsetof(TilePart, hingedDoor) == 47);
static_assert(offsetof(TilePart, destroyedForm) == 50);
