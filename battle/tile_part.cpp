/*
 * Reads a part's own layer table and finds its related forms in the shared sprite bank. Forms are
 * found by number and must lie within the part's own set, so a number outside it gives null
 * instead of another set's part.
 */
#include "platform/tile_part.h"

#include "battle/loft_templates.h"
#include "platform/sprite_bank.h"

namespace {

// The part with global number n, provided it belongs to the given set.
TilePart* PartOfSet(int32_t set, int32_t n) {
    const SpriteBank& bank = gSpriteBank;
    if (set < 0 || set >= bank.setCount) return nullptr;
    int32_t first = bank.firstTilePart[static_cast<size_t>(set)];
    int32_t count = bank.tilePartCount[static_cast<size_t>(set)];
    if (n < first || n >= first + count) return nullptr;
    return bank.GetTilePart(n);
}

}  // namespace

uint8_t TilePart::LoftTemplate(int32_t layer) const {
    if (layer < 0 || layer >= kLoftLayers) return 0;
    return loftLayers[static_cast<size_t>(layer)];
}

bool TilePart::IsVoxelSolid(int32_t layer, int32_t x, int32_t y) const {
    if (layer < 0 || layer >= kLoftLayers) return false;
    return gLoftTemplates.IsSolid(LoftTemplate(layer), x, y);
}

TilePart* TilePart::DestroyedForm() const {
    if (destroyedForm == 0 || setNumber >= gSpriteBank.setCount) return nullptr;
    // The stored number counts from the set's first part, and 0 means none: in a set starting at
    // 100, 7 gives part 107.
    return PartOfSet(setNumber, gSpriteBank.firstTilePart[setNumber] + destroyedForm);
}

TilePart* TilePart::OpenedHingedForm(bool northWallDoor) const {
    // The opened form is the door's direct neighbour by number: the one before for a north wall,
    // the one after for a west wall.
    return PartOfSet(setNumber, globalNumber + (northWallDoor ? -1 : 1));
}
