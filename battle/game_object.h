// The central record of the game: settings, world lists and the state of a
// running battle and of its screens.
#pragma once

#include <array>
#include <cstdint>

struct ItemType;

constexpr int kMaxItemTypes = 1000;

struct GameObject {
    // Battle and screen scalars.
    uint8_t battleActive = 0;
    uint8_t equipmentPhase = 0;
    uint8_t animationPhase = 0;
    uint16_t screenState = 0;
    uint8_t strategyMode = 0;
    uint8_t battleOver = 0;
    uint8_t battleOver2 = 0;
    int32_t fadeCounter = 0;            // end-of-battle fade
    uint8_t battleReady = 0;
    int32_t doubleTapWindow = 0;
    int32_t penHoldCounter = 0;
    std::array<uint8_t, 4> scrollZones{};
    uint8_t statsFromInventory = 0;
    uint8_t explosionInProgress = 0;
    int32_t alienFadeStep = 0;
    int32_t alienFadeLevel = 10;
    int32_t hudLampCounter = 0;
    int32_t hudLampColour = 0;

    // World lists.
    std::array<ItemType*, kMaxItemTypes> itemTypes{};
    uint16_t itemTypeCount = 0;

    // Inventory and view state.
    int32_t spritePaletteBase = 0;

    // Result and options.
    uint8_t missionWon = 0;
    uint8_t scrollbypen = 1;
    uint8_t showborder = 1;
    uint8_t runbydblclick = 1;
    uint8_t turnbypen = 0;
    uint8_t menubypen = 1;
    uint8_t musicoff = 0;
    uint8_t soundoff = 0;
    int32_t soundvolume = 5;
    int32_t musicvolume = 5;
    uint8_t forcenodrag = 0;
    int32_t typewriterCounter = 0;
    int32_t typewriterCounter2 = 0;
    int32_t gamespeed = 4;
    int32_t gamma = 2;

    // Mission block (only what start-up draws so far).
    uint8_t hudMinimised = 0;
    uint8_t terrain = 0;
    uint8_t night = 0;

    int32_t endingCounter = 0;

    // Start-up construction: initial values and the stored settings.
    void Construct();
    void Destroy();

    void Tick();
    void TickExplosionFlashes();
    void SetGameSpeed(int32_t speed);
    void FadeStep();
    void Present();
};

extern GameObject gGame;

// The screen state and strategic-mode flag live in the game object; these are
// the names the screens use for them.
inline uint16_t& gScreenState = gGame.screenState;
inline uint8_t& gStrategyMode = gGame.strategyMode;
