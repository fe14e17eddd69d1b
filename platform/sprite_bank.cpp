/*
 * Loads sprite sets and their tile parts, gives both running numbers across all sets, and draws
 * frames by those numbers. The order is Reset, one LoadSet per set, then BuildIndex, which turns
 * the loaded blocks into tables for lookup and drawing. The frame table holds views into the
 * sprite blocks, not copies, so frames are valid only until Free. Small frames are also kept
 * decoded, and drawing prefers that form.
 */
#include "platform/sprite_bank.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/data_entry.h"
#include "platform/platform_state.h"
#include "platform/surface.h"

SpriteBank gSpriteBank;

namespace {

constexpr int32_t kMaxNumber = 0xFFFF;   // frames and tile parts are numbered in 16 bits

// The whole entry in a new block owned by the bank, or null (with *size 0)
// when it is missing, empty or cannot be read.
uint8_t* ReadEntryBlock(const std::string& name, uint32_t* size) {
    *size = 0;
    std::vector<uint8_t> bytes = ReadWholeEntry(name.c_str());
    if (bytes.empty()) return nullptr;
    uint8_t* block = new (std::nothrow) uint8_t[bytes.size()];
    if (!block) return nullptr;
    std::memcpy(block, bytes.data(), bytes.size());
    *size = static_cast<uint32_t>(bytes.size());
    return block;
}

}  // namespace

// Blocks still held would be lost here, so Free comes first when sets are loaded. The per-set
// arrays may keep old values, since setCount bounds their use and LoadSet fills them again.
void SpriteBank::Reset() {
    loaded = 1;
    setCount = 0;
    frameTotal = 0;
    tilePartTotal = 0;
    frameTable = nullptr;
    tilePartTable = nullptr;
    tilePartData.fill(nullptr);
    squareOf.clear();
    squares.clear();
}

// The counts keep their values, so Reset must run before the next LoadSet. Lookups already find
// nothing, because the tables are null and the square lists empty; clearing loaded makes a second
// call do nothing.
void SpriteBank::Free() {
    if (!loaded) return;
    for (int k = 0; k < setCount; ++k) {
        delete[] spriteData[k];
        delete[] tilePartData[k];
        spriteData[k] = nullptr;
        spriteDataSize[k] = 0;
        tilePartData[k] = nullptr;
    }
    delete[] frameTable;
    delete[] tilePartTable;
    frameTable = nullptr;
    tilePartTable = nullptr;
    squareOf.clear();
    squares.clear();
    loaded = 0;
}

// Once past the first check it returns true whatever the entries held, so the set takes its slot
// and the sets after it keep their order.
bool SpriteBank::LoadSet(const char* name) {
    if (setCount >= kMaxSpriteSets || !name) return false;
    const int k = setCount;
    // The name is cut to 19 characters, which leaves the last byte of setNames as its terminator.
    std::string setName(name, strnlen(name, kSpriteSetNameBytes - 1));
    firstTilePart[k] = tilePartTotal;
    firstFrame[k] = frameTotal;
    setNames[k].fill('\0');
    std::memcpy(setNames[k].data(), setName.data(), setName.size());

    spriteData[k] = ReadEntryBlock(setName + ".spr", &spriteDataSize[k]);
    ByteReader header(spriteData[k], spriteDataSize[k]);
    // The entry opens with a 16-bit frame count, followed by one 16-bit offset for each frame,
    // counted from the start of the entry.
    int32_t frames = header.U16();
    // Past 65535 the numbering would wrap: the frames beyond are not taken.
    frames = std::min(frames, kMaxNumber - frameTotal);
    frameCount[k] = static_cast<uint16_t>(frames);

    tilePartData[k] = nullptr;
    tilePartCount[k] = 0;
    const std::vector<uint8_t> mc1 = ReadWholeEntry((setName + ".mc1").c_str());
    if (!mc1.empty()) {
        // The entry has no count of its own: its length gives it, and an incomplete record at the
        // end is dropped.
        int32_t count = static_cast<int32_t>(std::min<size_t>(mc1.size() / kTilePartBytes, kMaxNumber));
        count = std::min(count, kMaxNumber - tilePartTotal);
        if (count > 0) {
            tilePartData[k] = new (std::nothrow) TilePart[static_cast<size_t>(count)];
            if (tilePartData[k]) {
                ByteReader r(mc1.data(), mc1.size());
                for (int32_t i = 0; i < count; ++i) {
                    TilePart& part = tilePartData[k][i];
                    r.Bytes(&part, kTilePartBytes);
                    // Both numbers are set after the copy, so they are the bank's own whatever
                    // bytes the record brought.
                    part.setNumber = static_cast<uint16_t>(k);
                    part.globalNumber = static_cast<uint16_t>(tilePartTotal + i);
                }
                // Stored only once the block exists, so a count above 0 means that tilePartData is
                // not null; BuildIndex relies on this.
                tilePartCount[k] = static_cast<uint16_t>(count);
            }
        }
    }

    ++setCount;
    // The totals move on last, because the first numbers above are the totals before this set.
    // With sets of 10 and 25 frames, the second starts at 10 and the total becomes 35.
    tilePartTotal = static_cast<uint16_t>(tilePartTotal + tilePartCount[k]);
    frameTotal = static_cast<uint16_t>(frameTotal + frameCount[k]);
    return true;
}

// Must run after the last LoadSet and before any lookup: the totals grow with each set, while the
// tables keep the size they were built with.
void SpriteBank::BuildIndex() {
    delete[] frameTable;
    delete[] tilePartTable;
    frameTable = frameTotal ? new RleSprite[frameTotal] : nullptr;
    tilePartTable = tilePartTotal ? new TilePart*[tilePartTotal]() : nullptr;
    for (int k = 0; k < setCount; ++k) {
        // Frames past the offset table stay empty as made, so a damaged
        // count costs no more than the entry is long.
        const int32_t listed = spriteDataSize[k] > 2 ? static_cast<int32_t>((spriteDataSize[k] - 2) / 2) : 0;
        const int32_t framesListed = std::min<int32_t>(frameCount[k], listed);
        for (int32_t j = 0; j < framesListed; ++j) {
            int32_t global = firstFrame[k] + j;
            if (global >= frameTotal) break;
            // A frame whose offset is missing or points outside the entry
            // stays empty and draws nothing.
            ByteReader r(spriteData[k], spriteDataSize[k]);
            // Skips the count and the offsets before this one: the offset of frame 3 is at byte 8.
            r.Seek(2 + 2 * static_cast<size_t>(j));
            size_t offset = r.U16();
            RleSprite frame;
            if (r.Ok() && offset < spriteDataSize[k]) {
                r.Seek(offset);
                // No frame length is stored, so the view runs to the end of the entry and may take
                // in later frames; the end code stops the drawing.
                frame = r.View(r.Remaining());
            }
            frameTable[global] = frame;
        }
        for (int32_t i = 0; i < tilePartCount[k]; ++i) {
            int32_t global = firstTilePart[k] + i;
            if (global >= tilePartTotal) break;
            tilePartTable[global] = tilePartData[k] + i;
        }
    }
    // Comes last because it decodes from the finished frameTable.
    DecodeSquares();
}

void SpriteBank::DecodeSquares() {
    squareOf.assign(frameTotal, 0);
    squares.clear();
    for (int32_t n = 0; n < frameTotal; ++n) {
        SquareSprite square;
        if (!DecodeSquareSprite(frameTable[n], &square)) continue;
        squares.push_back(square);
        // The size after the push is the place plus 1, which keeps 0 free for frames that are not
        // squares. It fits 16 bits, as there are never more squares than frames.
        squareOf[static_cast<size_t>(n)] = static_cast<uint16_t>(squares.size());
    }
}

TilePart* SpriteBank::GetTilePart(int32_t n) const {
    if (!tilePartTable || n < 0 || n >= tilePartTotal) return nullptr;
    return tilePartTable[n];
}

RleSprite SpriteBank::Frame(int32_t n) const {
    if (!frameTable || n < 0 || n >= frameTotal) return {};
    return frameTable[n];
}

int32_t SpriteBank::SetOfFrame(int32_t n) const {
    for (int k = 0; k < setCount; ++k) {
        // The ranges follow one another without overlap, so at most one set matches, and a set
        // without frames never does.
        if (n >= firstFrame[k] && n < firstFrame[k] + frameCount[k]) return k;
    }
    return -1;
}

void SpriteBank::DrawFrame(int32_t x, int32_t y, int32_t n, int32_t shade) const {
    if (!gBackBuffer) return;
    // Shades above 19 share the slot of 19; a shade that leads to no palette slot draws nothing.
    const int32_t slot = ShadeSlot(shade);
    if (slot < 0) return;
    const Palette* palette = &gPalettes[static_cast<size_t>(slot)];
    // A null here means a larger frame, a number out of range or squares switched off; the general
    // path below handles all three.
    if (const SquareSprite* square = Square(n)) {
        gBackBuffer->DrawSquareSprite(x, y, *square, palette);
        return;
    }
    RleSprite frame = Frame(n);
    if (frame.empty()) return;
    gBackBuffer->DrawRleSprite(x, y, frame, palette);
}

void SpriteBank::DrawTilePart(int32_t x, int32_t y, const TilePart* part, int32_t phase, int32_t shade) const {
    if (!part || phase < 0 || phase >= static_cast<int32_t>(part->frames.size())) return;
    if (part->setNumber >= setCount) return;
    // A part numbers its frames within its own set: entry 5 of a set that starts at frame 120
    // draws frame 125.
    DrawFrame(x, y, firstFrame[part->setNumber] + part->frames[static_cast<size_t>(phase)], shade);
}

int32_t SpriteBank::GetUnitSetSlot(int32_t unitType) {
    if (unitType >= 0 && unitType <= 3) return unitType + kFirstArmour0;
    if (unitType >= 4 && unitType <= 8) return kFirstTanks;
    if (unitType == 16) return kFirstCivf;
    if (unitType == 17) return kFirstCivm;
    // The fixed types above are tested first, so a mission race with one of those numbers never
    // gets here. If two slots hold the same type, the lower one wins.
    for (int slot = 0; slot < 4; ++slot) {
        if (gPlatform.races[static_cast<size_t>(slot)] == unitType) return kFirstRace0 + slot;
    }
    // Type 30, when it is no mission race, gives 35, beyond the 27 named fields.
    return unitType + kFirstArmour0;
}
