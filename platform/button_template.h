// The constant-data description a screen builds one button from.
#pragma once

#include <cstdint>

// 32 bytes, as the screens' tables lay them out.
struct ButtonTemplate {
    int16_t dx;           // offset from the screen's origin
    int16_t dy;
    char picture0[9];     // released or off; "" = none
    char picture1[9];     // pressed or on
    char picture2[9];     // toggle being pressed
    uint8_t kind;         // ButtonKind
};
static_assert(sizeof(ButtonTemplate) == 32);
