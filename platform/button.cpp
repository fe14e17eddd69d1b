#include "platform/button.h"

#include <algorithm>

#include "platform/picture.h"
#include "platform/platform_state.h"

namespace {

constexpr int32_t kButtonPalette = 1;

}  // namespace

void Button::Init() {
    x = 0;
    y = 0;
    width = 10;
    height = 10;
    kind = kButtonPush;
    enabled = 1;
    state = 0;
    keyed = 0;
    pictures = {};
}

void Button::Free() {
    for (Picture*& p : pictures) {
        if (!p) continue;
        p->Free();
        delete p;
        p = nullptr;
    }
}

void Button::SetPictures(const char* name0, const char* name1, const char* name2) {
    Free();
    const char* names[3] = {name0, name1, name2};
    for (int i = 0; i < 3; ++i) {
        if (!names[i] || !names[i][0]) continue;
        Picture* p = new Picture;
        p->Init();
        p->Load(names[i], kButtonPalette);   // a missing picture simply draws nothing
        pictures[static_cast<size_t>(i)] = p;
    }
}

void Button::Place(int32_t newX, int32_t newY, uint8_t newKind) {
    x = static_cast<int16_t>(newX);
    y = static_cast<int16_t>(newY);
    kind = newKind;
    // Hotspots keep the size their screen gave them; a button without a
    // pressed picture keeps its size too.
    if (kind != kButtonHotspot && pictures[1]) {
        width = static_cast<uint16_t>(pictures[1]->width);
        height = static_cast<uint16_t>(pictures[1]->height);
    }
    state = 0;
}

void Button::Setup(int32_t originX, int32_t originY, const ButtonTemplate& t) {
    // The template's names are fixed-size fields: never read past them.
    char names[3][10] = {};
    std::copy_n(t.picture0, 9, names[0]);
    std::copy_n(t.picture1, 9, names[1]);
    std::copy_n(t.picture2, 9, names[2]);
    SetPictures(names[0], names[1], names[2]);
    Place(originX + t.dx, originY + t.dy, t.kind);
}

void Button::Draw() {
    if (!enabled || kind == kButtonHotspot) return;
    int index = 0;
    if (kind == kButtonPush) index = std::min<int>(state, 2);
    else if (kind == kButtonToggle) index = std::min<int>(state, 2);
    Picture* p = pictures[static_cast<size_t>(index)];
    if (!p) return;
    p->x = x;
    p->y = y;
    if (keyed) p->DrawKeyed(0);
    else p->Draw();
}

bool Button::Contains(int32_t px, int32_t py) const {
    // The last column and the last row do not count.
    return px >= x && py >= y && px < x + width - 1 && py < y + height - 1;
}

bool Button::HandleStylus(int32_t px, int32_t py, bool penOnScreen, bool immediate) {
    if (!enabled) return false;
    const bool pushLike = kind == kButtonPush || kind == kButtonHotspot;
    if (immediate && kind == kButtonPush && state == kButtonPressed) {
        if (callback) callback();
        return true;
    }
    if (penOnScreen) {
        const bool inside = Contains(px, py);
        if (pushLike) {
            if (inside && state == kButtonReleased) {
                state = kButtonPressed;
                Draw();
            } else if (!inside && state == kButtonPressed) {
                state = kButtonReleased;
                Draw();
            }
            gPlatform.inputTickCounter = 0;
        } else if (kind == kButtonToggle) {
            if (inside && state < kButtonPressedOff) {
                state = static_cast<uint8_t>(state + 2);
                Draw();
            } else if (!inside && state >= kButtonPressedOff) {
                state = static_cast<uint8_t>(state - 2);
            }
        }
        return inside;
    }
    if (pushLike) {
        if (state != kButtonPressed) return false;
        state = kButtonReleased;
        Draw();
        if (callback) callback();
        return true;
    }
    if (kind == kButtonToggle) {
        if (state == kButtonPressedOff) state = kButtonOn;
        else if (state == kButtonPressedOn) state = kButtonOff;
        else return false;
        Draw();
        if (callback) callback();
        return true;
    }
    return false;
}
