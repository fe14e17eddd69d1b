// The record of one base: its id and slot; its stock lives in the item
// types' per-base columns.
#pragma once

#include <cstdint>

struct BaseRecord {
    int8_t baseId = 0;
    uint8_t slot = 0;
};
