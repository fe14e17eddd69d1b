// The scrolling list of the battle and strategic screens: rows of text or
// numbers, a bar under the row the pen is over, a callback when a row is
// picked (or held, for lists that opt in).
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t kListMaxRows = 500;
constexpr int32_t kListRowBytes = 50;   // at most 49 characters and the terminator

enum ListAlignment : int32_t {
    kAlignLeft = 0,      // text starts at text x
    kAlignCentre = 1,    // centred on text x
    kAlignRight = 2,     // ends at text x
};

struct ListColour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

struct ListRowColours {
    ListColour text;
    ListColour shadow;   // text all zero: the list's default colours
};

struct ListBox {
    ListColour separatorColour;
    ListColour selectionColour;
    ListColour textColour;
    ListColour shadowColour;
    int32_t hoverRow = 0;                      // relative to the top row
    std::array<ListRowColours, kListMaxRows> rowColours{};
    int32_t holdCounter = 0;
    void (*callback)() = nullptr;              // reads pickedRow
    uint8_t hovering = 0;
    int32_t topRow = 0;
    int32_t pickedRow = 0;                     // absolute
    int32_t rowCount = 0;
    int32_t visibleRows = 1;
    std::array<char*, kListMaxRows> rowTexts{};   // owned 50-byte strings
    std::array<int32_t, kListMaxRows> rowValues{};
    int32_t textX = 0;
    int32_t topY = 0;
    int32_t hitX = 0;
    int32_t hitY = 0;
    int32_t hitWidth = 240;
    int32_t hitHeight = 320;
    int32_t rowHeight = 17;
    uint8_t separators = 1;
    uint8_t enabled = 1;
    uint8_t numberMode = 0;
    int32_t alignment = kAlignLeft;
    uint8_t tick = 0;                          // set by the screen once per animation tick
    int32_t holdTicks = 0;
    uint8_t selectionAlpha = 255;
    uint8_t plusPrefix = 0;

    void Init(int32_t rows);
    void Free();
    void SetTextColours(uint8_t r, uint8_t g, uint8_t b, uint8_t sr, uint8_t sg, uint8_t sb);
    void SetSelectionColour(uint8_t r, uint8_t g, uint8_t b);
    void SetFrameColour(uint8_t r, uint8_t g, uint8_t b);
    void SetRowColours(int32_t row, uint8_t r, uint8_t g, uint8_t b, uint8_t sr, uint8_t sg, uint8_t sb);
    // Copies at most 49 characters; rows that do not exist are left alone.
    void SetRowText(int32_t row, const char* text);
    void Draw();
    void PenMove(int32_t x, int32_t y);
    void PenDown(int32_t x, int32_t y);
    void ScrollDown();
    void ScrollUp();

    // The visible row under a point, relative to the top row; -1 when the
    // point is not on the list.
    int32_t RowAt(int32_t x, int32_t y) const;
    // What row i shows (its text, or its value in number mode) and where.
    void FormatRow(int32_t row, char* out, int32_t size) const;
    int32_t RowTextX(const char* text) const;
    int32_t RowTextY(int32_t row) const;
};

// The row (relative to the top) the pen was last held on, shared by all lists.
extern int32_t gListHoldRow;

// Greedy word wrap at spaces by pixel width into the rows of a list, from
// firstRow on; the list's row count becomes firstRow + the rows written.
void WrapTextIntoListBox(int32_t width, int32_t firstRow, const char* text, ListBox* list);
