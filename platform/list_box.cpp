/*
 * Shows a window of rows on a longer list and turns pen events into a picked row. Init allocates
 * the row strings and puts the settings back to their defaults, after which positions, colours and
 * rows can be filled in. Draw paints the rows from topRow on. PenDown and PenMove both ask RowAt
 * which row the pen is on, store the absolute row in pickedRow and only then run the callback,
 * which takes no arguments and so finds the row there. WrapTextIntoListBox fills the same row
 * strings from one long text.
 */
#include "platform/list_box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/surface.h"
#include "platform/text.h"

int32_t gListHoldRow = 0;

namespace {

// The shadow is not looked at, so a row with only a shadow colour still draws in the list's own
// colours.
bool AnyText(const ListRowColours& c) { return c.text.r || c.text.g || c.text.b; }

// Copies at most 49 characters of [text, text + n) into a row string.
void CopyRow(char* row, const char* text, size_t n) {
    n = std::min(n, static_cast<size_t>(kListRowBytes - 1));
    std::memcpy(row, text, n);
    row[n] = 0;
}

}  // namespace

// Has to come before the colour and row setters, since it wipes what they stored; callback is left
// as it was. Rows from rowCount on keep a null string, which marks them as not existing.
void ListBox::Init(int32_t rows) {
    Free();   // a list set up again owns no stale rows
    rowCount = std::clamp(rows, 0, kListMaxRows);
    for (int32_t i = 0; i < rowCount; ++i) {
        rowTexts[static_cast<size_t>(i)] = new char[kListRowBytes]();
    }
    rowColours.fill(ListRowColours{});
    rowValues.fill(0);
    separatorColour = {};
    selectionColour = {};
    textColour = {};
    shadowColour = {};
    hoverRow = 0;
    hovering = 0;
    rowHeight = 17;
    topRow = 0;
    pickedRow = 0;
    enabled = 1;
    visibleRows = 1;
    textX = 0;
    topY = 0;
    hitX = 0;
    hitY = 0;
    hitWidth = 240;
    hitHeight = 320;
    separators = 1;
    numberMode = 0;
    plusPrefix = 0;
    alignment = kAlignLeft;
    tick = 0;
    holdCounter = 0;
    holdTicks = 0;
    selectionAlpha = 255;
}

void ListBox::Free() {
    for (char*& text : rowTexts) {
        delete[] text;
        // A null pointer lets Free run twice and tells the other methods that the row is gone.
        text = nullptr;
    }
}

void ListBox::SetTextColours(uint8_t r, uint8_t g, uint8_t b, uint8_t sr, uint8_t sg, uint8_t sb) {
    textColour = {r, g, b};
    shadowColour = {sr, sg, sb};
}

void ListBox::SetSelectionColour(uint8_t r, uint8_t g, uint8_t b) { selectionColour = {r, g, b}; }

void ListBox::SetFrameColour(uint8_t r, uint8_t g, uint8_t b) { separatorColour = {r, g, b}; }

void ListBox::SetRowColours(int32_t row, uint8_t r, uint8_t g, uint8_t b, uint8_t sr, uint8_t sg,
                            uint8_t sb) {
    if (row < 0 || row >= kListMaxRows) return;
    rowColours[static_cast<size_t>(row)] = {{r, g, b}, {sr, sg, sb}};
}

void ListBox::SetRowText(int32_t row, const char* text) {
    if (row < 0 || row >= kListMaxRows || !rowTexts[static_cast<size_t>(row)]) return;
    if (!text) text = "";
    CopyRow(rowTexts[static_cast<size_t>(row)], text, std::strlen(text));
}

void ListBox::FormatRow(int32_t row, char* out, int32_t size) const {
    if (size <= 0) return;
    out[0] = 0;
    if (row < 0 || row >= kListMaxRows) return;
    if (numberMode) {
        int32_t value = rowValues[static_cast<size_t>(row)];
        std::snprintf(out, static_cast<size_t>(size), plusPrefix && value > 0 ? "+%d" : "%d", value);
        return;
    }
    const char* text = rowTexts[static_cast<size_t>(row)];
    if (!text) return;
    size_t n = strnlen(text, kListRowBytes - 1);
    n = std::min(n, static_cast<size_t>(size - 1));
    std::memcpy(out, text, n);
    out[n] = 0;
}

int32_t ListBox::RowTextX(const char* text) const {
    switch (alignment) {
        case kAlignCentre: return textX - GetTextWidth(text) / 2;
        case kAlignRight: return textX - GetTextWidth(text);
        default: return textX;
    }
}

int32_t ListBox::RowTextY(int32_t row) const {
    // Half of the height beyond 16 pixels goes above the text. With topY 50, rowHeight 20 and
    // topRow 5, row 7 lands at 50 + 2 + 40 = 92.
    return topY + (rowHeight - 16) / 2 + rowHeight * (row - topRow);
}

void ListBox::Draw() {
    if (separators) {
        FillRect(hitX, topY - 1, hitWidth, 1, separatorColour.r, separatorColour.g, separatorColour.b);
    }
    // The bar is drawn before the rows so that their text lies on top of it. hoverRow is a place
    // on the screen, so the bar stays put when the list scrolls.
    if (enabled && hovering) {
        BlendRectRgb(hitX + 1, topY + rowHeight * hoverRow, hitWidth - 2, rowHeight, selectionColour.r,
                     selectionColour.g, selectionColour.b, selectionAlpha);
    }
    const int32_t last = std::min(rowCount, kListMaxRows);
    for (int32_t i = std::max(topRow, 0); i - topRow < visibleRows && i < last; ++i) {
        const ListRowColours& c = rowColours[static_cast<size_t>(i)];
        if (AnyText(c)) {
            ::SetTextColours(c.text.r, c.text.g, c.text.b, c.shadow.r, c.shadow.g, c.shadow.b);
        } else {
            ::SetTextColours(textColour.r, textColour.g, textColour.b, shadowColour.r, shadowColour.g,
                             shadowColour.b);
        }
        if (separators) {
            FillRect(hitX, topY + (i - topRow + 1) * rowHeight, hitWidth, 1, separatorColour.r,
                     separatorColour.g, separatorColour.b);
        }
        char text[kListRowBytes + 16];
        FormatRow(i, text, sizeof text);
        DrawText(RowTextX(text), RowTextY(i), text);
    }
}

int32_t ListBox::RowAt(int32_t x, int32_t y) const {
    if (!enabled || rowHeight <= 0) return -1;
    // Truncation makes points up to a row height above the first row row 0;
    // points further up are not on the list.
    if (y - topY <= -rowHeight) return -1;
    int32_t row = (y - topY) / rowHeight;
    if (row > visibleRows - 1 || row > rowCount - 1) return -1;
    // A row past the end of the content (after the rows shrank under a
    // scrolled list) is empty: nothing to pick.
    if (topRow + row < 0 || topRow + row > std::min(rowCount, kListMaxRows) - 1) return -1;
    // The edges themselves are outside: with hitX 0 and hitWidth 240, x runs from 1 to 239.
    if (!(hitX < x && x < hitX + hitWidth && hitY < y && y < hitY + hitHeight)) return -1;
    return row;
}

void ListBox::PenDown(int32_t x, int32_t y) {
    gListHoldRow = 0;
    holdCounter = 0;
    hovering = 0;
    if (rowHeight > 0) hoverRow = (y - topY) / rowHeight;
    int32_t row = RowAt(x, y);
    if (row < 0) return;
    pickedRow = topRow + row;
    if (callback) callback();
}

void ListBox::PenMove(int32_t x, int32_t y) {
    if (rowHeight > 0) hoverRow = (y - topY) / rowHeight;
    int32_t row = RowAt(x, y);
    if (row < 0) {
        hovering = 0;
        holdCounter = 0;
        return;
    }
    hovering = 1;
    if (!tick) return;
    // Only moves that find tick set are counted, and a change of row starts the count again at 1.
    // With holdTicks 3, the third such move on one row picks it.
    if (row != gListHoldRow) holdCounter = 0;
    ++holdCounter;
    gListHoldRow = row;
    if (holdCounter >= holdTicks) {
        tick = 0;
        // Keeping the count at the limit makes the next move on this row pick again as soon as
        // tick is set, so a held row repeats.
        holdCounter = holdTicks;
        pickedRow = topRow + row;
        if (callback) callback();
    }
}

void ListBox::ScrollDown() {
    // Stops when the last row is at the bottom: 30 rows with 10 visible stop at topRow 20.
    if (topRow < rowCount - visibleRows) ++topRow;
}

void ListBox::ScrollUp() {
    if (topRow > 0) --topRow;
}

void WrapTextIntoListBox(int32_t width, int32_t firstRow, const char* text, ListBox* list) {
    if (!list) return;
    if (!text) text = "";
    width = std::max(width, 0);
    firstRow = std::clamp(firstRow, 0, kListMaxRows);
    std::string work(text);
    // The added space ends the last word, so the loop below, which acts only at spaces, handles
    // that word too.
    work.push_back(' ');

    int32_t row = firstRow;
    // Rows past the ones the list holds are dropped.
    auto emit = [&](size_t from, size_t n) {
        if (row >= kListMaxRows || !list->rowTexts[static_cast<size_t>(row)]) return;
        CopyRow(list->rowTexts[static_cast<size_t>(row)], work.data() + from, n);
        ++row;
    };
    auto widthOf = [&](size_t from, size_t to) {
        return GetTextWidth(work.substr(from, to - from).c_str());
    };

    size_t lineStart = 0;
    size_t lastFit = std::string::npos;
    // With 8-pixel characters and width 40, "one two three" runs like this: "one" fits, "one two"
    // is 56 wide, so "one " is written and scanning restarts at "two". "two three" is too wide as
    // well, so "two " is written, and "three", exactly 40 wide, is left for the line after the
    // loop.
    for (size_t pos = 0; pos < work.size(); ++pos) {
        if (work[pos] != ' ') continue;
        if (widthOf(lineStart, pos) <= width) {
            lastFit = pos;
            continue;
        }
        if (lastFit != std::string::npos) {
            // The row keeps its trailing space; scanning goes on after it.
            emit(lineStart, lastFit + 1 - lineStart);
            lineStart = lastFit + 1;
            pos = lastFit;
            lastFit = std::string::npos;
            continue;
        }
        // A word wider than the width: one character per row until the rest fits.
        while (lineStart < pos && widthOf(lineStart, pos) > width) {
            emit(lineStart, 1);
            ++lineStart;
        }
        lastFit = pos;
    }
    // The count leaves out the added space. Empty text writes no row.
    if (lineStart + 1 < work.size()) emit(lineStart, work.size() - 1 - lineStart);
    list->rowCount = row;
}
