// The player's bases: facility grids, funds and the base being looked at.
#pragma once

#include <array>
#include <cstdint>

constexpr int kBaseGridSize = 6;
constexpr int kBaseGridCells = kBaseGridSize * kBaseGridSize;
// The map block that stands for a cell without a facility on the defence
// battlefield.
constexpr uint8_t kDefenceBlockEmpty = 20;

struct Bases {
    // Map block per cell (y x 6 + x) of the base whose defence battle is
    // being set up.
    std::array<uint8_t, kBaseGridCells> defenceLayout{};
    int8_t baseCount = 0;
    int8_t currentBase = 0;      // also the base a defence battle is fought for

    // The base with that id is lost.
    void DestroyBase(int32_t baseId);
};

extern Bases gBases;
