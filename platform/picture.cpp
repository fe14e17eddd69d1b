/*
 * Loads a named picture entry into a heap buffer that the Picture owns, and draws it through its
 * palette slot. Load frees the old buffer first, so a failed load leaves nothing to draw. Both
 * draws do nothing without data.
 */
#include "platform/picture.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/data_entry.h"
#include "platform/surface.h"

void Picture::Init() {
    // Forgets the pointer without freeing it, so a loaded picture needs Free instead.
    data = nullptr;
    dataSize = 0;
}

void Picture::Free() {
    delete[] data;
    data = nullptr;
    dataSize = 0;
}

bool Picture::Load(const char* name, uint8_t slot) {
    Free();
    if (!name) return false;
    DataEntry entry;
    // Only the first 8 characters count: "background" opens "backgrou.pad".
    entry.Open((std::string(name, strnlen(name, 8)) + ".pad").c_str());
    if (!entry.IsFound()) return false;
    int32_t size = entry.GetSize();
    if (size > 0) {
        data = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
        if (data && !entry.Read(data, size)) {
            // An archive cut short inside the entry: as good as missing.
            Free();
            return false;
        }
        if (data) dataSize = static_cast<uint32_t>(size);
    }
    Image image = GetImage();
    width = image.Width();
    height = image.Height();
    paletteSlot = slot;
    return data != nullptr;
}

void Picture::Draw() const {
    if (data) DrawImage(x, y, GetImage(), paletteSlot);
}

void Picture::DrawKeyed(uint8_t key) const {
    if (data) DrawImageKeyed(x, y, GetImage(), paletteSlot, key);
}
