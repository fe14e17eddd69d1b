/*
 * Runs the inventory screen: its buttons, the change of soldier, the ground filter and scroll, and
 * the drawing. The state lies in gGame; the buttons' callbacks change it and DrawInventory paints
 * from it. OpenInventory resets the filter and the carried item before it switches screens, and
 * CloseInventory settles the item again before it returns to the map. An item in play is held in
 * carriedItem with carrying set; forcenodrag decides whether it is lifted and follows the pen, or
 * is just marked in its place. The buttons must have been built before the screen is opened or
 * drawn.
 */
#include "battleui/inventory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "battle/battle_setup.h"
#include "battle/game_object.h"
#include "battle/inventory_cell.h"
#include "battle/inventory_moves.h"
#include "battle/item_type.h"
#include "battle/unit.h"
#include "battle/unit_tables.h"
#include "battle/vision.h"
#include "battleui/battle_controls.h"
#include "battleui/battle_view.h"
#include "battleui/frame_renderer.h"
#include "battleui/screen_state.h"
#include "platform/button_template.h"
#include "platform/game_data.h"
#include "platform/picture.h"
#include "platform/sound.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "platform/text.h"

namespace {

constexpr int32_t kSoundScreen = 16;
constexpr int32_t kSoundChoice = 17;
// A pen point off every cell, the ground strip and the unload area.
constexpr int32_t kNowhere = -1000;
constexpr int32_t kTextWeight = 55;
constexpr int32_t kTextWeightUnit = 68;

// Button numbers.
constexpr int kPrevious = 19;
constexpr int kNext = 20;
constexpr int kFilterDevice = 21;
constexpr int kScrollRight = 22;
constexpr int kScrollLeft = 23;
constexpr int kFilterAll = 24;
constexpr int kFilterPistol = 25;
constexpr int kFilterGrenade = 26;
constexpr int kFilterAmmunition = 27;
constexpr int kFilterRifle = 28;
constexpr int kFilterRocket = 29;
constexpr int kClose = 30;
constexpr int kInfo = 31;

// The seven exclusive filters and the category each shows.
struct Filter {
    int button;
    uint8_t category;
};
// OnFilter takes its entry by position, so the order here is tied to the OnFilter<0> to
// OnFilter<6> entries in kInventoryButtons. Moving a row here without changing those makes a
// button choose another category.
constexpr std::array<Filter, 7> kFilters = {{
    {kFilterDevice, kCategoryDevice},
    {kFilterAll, kGroundFilterAll},
    {kFilterPistol, kCategoryPistol},
    {kFilterGrenade, kCategoryGrenade},
    {kFilterAmmunition, kCategoryAmmunition},
    {kFilterRifle, kCategoryRifle},
    {kFilterRocket, kCategoryRocket},
}};

Button& B(int n) { return gBattleControls.At(n); }

// Sets all seven toggles, so exactly one is left on whatever their state was before. The scroll
// goes back to 0 because the old offset may lie past the end of a shorter list, and the category
// is stored before the list is rebuilt.
void ChooseFilter(int button, uint8_t category) {
    for (const Filter& f : kFilters) B(f.button).state = f.button == button ? kButtonOn : kButtonOff;
    gGame.groundScroll = 0;
    gGame.groundFilter = category;
    gGame.BuildGroundList();
}

// A button's callback is a plain function without arguments, so the filter's index is fixed at
// compile time and each filter gets a function of its own.
template <int Index>
void OnFilter() {
    PlaySoundEffect(kSoundChoice);
    ChooseFilter(kFilters[Index].button, kFilters[Index].category);
}

void OnPrevious() { SelectPreviousSoldier(); }
void OnNext() { SelectNextSoldier(); }

void OnClose() {
    PlaySoundEffect(kSoundScreen);
    CloseInventory();
}

// Does not go through CloseInventory: an item being carried and a running equipment phase are left
// as they are.
void OnInfo() {
    PlaySoundEffect(kSoundScreen);
    gGame.statsFromInventory = 1;
    gScreenState = kUnitStats;
}

struct InventoryButton {
    ButtonTemplate look;
    void (*action)();
};

// Entry k is built into button kInventoryButtonsFirst + k, while the code above finds buttons by
// their numbers. The rows must therefore keep the order of kPrevious to kInfo: the device filter
// is the third row here and the third number there.
constexpr std::array<InventoryButton, kInventoryButtonCount> kInventoryButtons = {{
    {{7, 224, "", "prev", "", kButtonPush}, OnPrevious},
    {{35, 224, "", "next", "", kButtonPush}, OnNext},
    {{182, 241, "", "devicevs", "devicev", kButtonToggle}, OnFilter<0>},
    {{190, 281, "", "scrollr", "", kButtonPush}, ScrollGroundRight},
    {{190, 299, "", "scrolll", "", kButtonPush}, ScrollGroundLeft},
    {{190, 262, "", "alls", "all", kButtonToggle}, OnFilter<1>},
    {{86, 224, "", "pistolvs", "pistolv", kButtonToggle}, OnFilter<2>},
    {{134, 224, "", "grenvs", "grenv", kButtonToggle}, OnFilter<3>},
    {{182, 224, "", "ammovs", "ammov", kButtonToggle}, OnFilter<4>},
    {{86, 241, "", "riflevs", "riflev", kButtonToggle}, OnFilter<5>},
    {{134, 241, "", "rocketvs", "rocketv", kButtonToggle}, OnFilter<6>},
    {{225, 3, "bclose", "bcloseu", "", kButtonPush}, OnClose},
    {{7, 244, "", "binfo", "", kButtonPush}, OnInfo},
}};

bool IsSoldierUnit(const Unit* u) { return u && u->IsSoldier(); }

// Steps through the player's list from the selected unit to the next
// soldier, wrapping; one lap at most.
void StepSoldier(int32_t step) {
    GameObject& g = gGame;
    // An item on its way belongs to the soldier shown: a lifted one goes
    // back to its place, a marked one is forgotten.
    if (g.carrying && g.carriedItem && !g.forcenodrag) DropCarriedItemAt(kNowhere, kNowhere);
    // Done before the list is searched, so even a step that finds no soldier ends with nothing
    // carried.
    g.carriedItem = nullptr;
    g.carrying = 0;
    const int32_t count = std::min<int32_t>(g.playerUnitCount, kMaxSideUnits);
    if (count <= 0) return;
    // Stays 0 when the selected unit is not in the list; the search then starts beside the first
    // entry.
    int32_t at = 0;
    for (int32_t i = 0; i < count; ++i)
        if (g.playerUnits[static_cast<size_t>(i)] == g.selectedUnit) at = i;
    // The last try, n == count, lands on the starting entry again, so a lone soldier is simply
    // selected anew. If no entry is a soldier, the selection stays as it was.
    for (int32_t n = 1; n <= count; ++n) {
        // The remainder of a negative number is negative in C++, hence the second one: from entry
        // 0 of 5 with step -1, -1 % 5 is -1, plus 5 is 4, the last entry.
        Unit* u = g.playerUnits[static_cast<size_t>(((at + step * n) % count + count) % count)];
        if (!IsSoldierUnit(u)) continue;
        g.SelectUnit(u);
        CentreOnSelectedUnit();
        u->ComputeCarriedWeight();
        g.BuildGroundList();
        return;
    }
}

// A picture's per-item nudge, so that each sits well in its cells.
struct Nudge {
    int32_t dx = 0;
    int32_t dy = 0;
};

// The two switches are independent, since an item may need a shift on one axis or both: 38 gives
// (-1, -3), 16 gives (0, -1), and an unlisted number gives (0, 0).
Nudge NudgeOf(int32_t id) {
    Nudge n;
    switch (id) {
        case 14: case 18: case 39: n.dx = 1; break;
        case 15: case 17: case 37: case 38: n.dx = -1; break;
        case 19: n.dx = 2; break;
        case 36: n.dx = -2; break;
        default: break;
    }
    switch (id) {
        case 14: case 15: case 16: case 18: case 39: n.dy = -1; break;
        case 17: case 19: n.dy = -2; break;
        case 36: case 38: n.dy = -3; break;
        case 37: n.dy = 1; break;
        default: break;
    }
    return n;
}

void DrawItemPicture(const BattleItem* item, int32_t x, int32_t y) {
    // The filler is a marker known by its address, not an item to show, so it is skipped just like
    // an empty cell.
    if (!item || item == &gCellFillerItem) return;
    const ItemType& type = item->Type();
    if (type.picture == 0) return;
    const Nudge n = NudgeOf(type.itemNumber);
    // Picture numbers count from 1 because 0 means no picture; number 1 is the first frame of the
    // bank's group.
    DrawShadedSprite(x + n.dx, y + n.dy, gSpriteBank.namedFirstFrames[kFirstBigobs] + type.picture - 1, 0);
}

// Centres the item in a hand box, counting 19 pixels for each cell across and 17 down. An item of
// 1 by 2 cells in the box at left 5 is drawn at x 5 + 19 / 2 = 14 and y 63 + 17 / 2 = 71, before
// its nudge.
void DrawHand(const BattleItem* item, int32_t left, const BattleItem* other, int32_t otherMarkX) {
    if (!item) return;
    const int32_t w = ItemCellWidth(*item);
    const int32_t h = ItemCellHeight(*item);
    DrawItemPicture(item, left + (38 - 19 * w) / 2, 63 + (51 - 17 * h) / 2);
    Picture* mark = gGame.groundFramePicture;
    // A two-handed item also marks the other hand, but only while that hand is empty. Both hands
    // share the one picture, so its place is set before each draw.
    if (IsTwoHandedItem(item) && !other && mark) {
        mark->x = otherMarkX;
        mark->y = 64;
        mark->DrawKeyed(0);
    }
}

// Draws every anchored item of a grid section from its cells' origin.
void DrawSection(const Unit& u, int32_t section, int32_t columns, int32_t rows, int32_t x0, int32_t y0) {
    // Every cell is asked for its item; DrawItemPicture drops the empty and filler ones, so no
    // test is needed here.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            DrawItemPicture(SlotItem(u, section, c, r), x0 + 19 * c, y0 + 19 * r);
}

// Paints the place a marked item came from, and must run before the items are drawn so that they
// lie on top. Apart from the ground, sourceKind is the section's number plus one. Sizes are a
// pixel short of the full cells: a 2 by 3 item at column 1, row 1 of the backpack fills 37 by 56
// pixels from (190, 42). The pockets have a single row, so their height is fixed.
void FillSourceOutline() {
    const GameObject& g = gGame;
    const BattleItem* item = g.carriedItem;
    const int32_t w = item ? ItemCellWidth(*item) : 1;
    const int32_t h = item ? ItemCellHeight(*item) : 1;
    const int32_t c = g.sourceColumn;
    const int32_t r = g.sourceRow;
    switch (g.sourceKind) {
        case kSourceGround: FillRectRgb(22 + 38 * c, 263, 37, 52, 0, 120, 120); break;
        case kUpperLeft + 1: FillRectRgb(23 + 19 * c, 23, 19 * w - 1, 19, 0, 120, 120); break;
        case kUpperRight + 1: FillRectRgb(104 + 19 * c, 23, 19 * w - 1, 19, 0, 120, 120); break;
        case kLowerLeft + 1: FillRectRgb(23 + 19 * c, 161, 19 * w - 1, 19, 0, 120, 120); break;
        case kLowerRight + 1: FillRectRgb(104 + 19 * c, 161, 19 * w - 1, 19, 0, 120, 120); break;
        case kHandA + 1: FillRectRgb(4, 62, 37, 50, 0, 120, 120); break;
        case kHandB + 1: FillRectRgb(123, 62, 37, 50, 0, 120, 120); break;
        case kBelt + 1: FillRectRgb(161 + 19 * c, 161 + 19 * r, 19 * w - 1, 19 * h - 1, 0, 120, 120); break;
        case kBackpack + 1: FillRectRgb(171 + 19 * c, 23 + 19 * r, 19 * w - 1, 19 * h - 1, 0, 120, 120); break;
        default: break;
    }
}

void DrawWeight(const Unit& u) {
    SetTextColours(55, 255, 55, 10, 93, 10);
    DrawText(113, 140, TextLine(kTextWeight));
    // A unit of strength 0 carries too much whatever it carries.
    const int32_t q = u.strength > 0 ? 4 * u.carriedWeight / u.strength : 2;
    if (q == 0) SetTextColours(55, 255, 55, 10, 93, 10);
    else if (q == 1) SetTextColours(255, 255, 55, 93, 93, 10);
    else SetTextColours(255, 55, 55, 93, 10, 10);
    std::array<char, 64> line{};
    std::snprintf(line.data(), line.size(), "%d", u.carriedWeight - 1);
    const size_t used = strnlen(line.data(), line.size());
    const char* unit = TextLine(kTextWeightUnit);
    // The copy is cut to the room left, less one byte. As the array starts zeroed, that byte ends
    // the text: after "12" at most 61 of the 64 bytes are filled.
    std::memcpy(line.data() + used, unit, std::min(strnlen(unit, kTextSlotSize), line.size() - 1 - used));
    DrawText(185, 140, line.data());
}

void DrawCarried() {
    const GameObject& g = gGame;
    const BattleItem* item = g.carriedItem;
    if (!item) return;
    const ItemType& type = item->Type();
    std::array<char, 64> line{};
    // Rounds are shown just for types that use ammunition; grenades and devices are left out even
    // if they do.
    const bool counted = type.category != kCategoryGrenade && type.category != kCategoryDevice && type.UsesAmmunition();
    if (counted) {
        // The precision stops the read at the end of the name field, so a name that fills it needs
        // no terminator.
        std::snprintf(line.data(), line.size(), "%.*s (%d)", static_cast<int>(type.name.size()), type.name.data(),
                      item->rounds);
    } else {
        std::snprintf(line.data(), line.size(), "%.*s", static_cast<int>(type.name.size()), type.name.data());
    }
    SetTextColours(26, 244, 252, 13, 122, 126);
    DrawText(3, 203, line.data());
    // A lifted item is drawn at the pen, shifted by the drag offset; a marked one shows its name
    // alone.
    if (!g.forcenodrag) DrawItemPicture(item, gBattleControls.lastPenX + g.dragOffsetX, gBattleControls.lastPenY + g.dragOffsetY);
}

}  // namespace

void BuildInventoryButtons() {
    for (int k = 0; k < kInventoryButtonCount; ++k) {
        Button& b = B(kInventoryButtonsFirst + k);
        b.Setup(0, 0, kInventoryButtons[static_cast<size_t>(k)].look);
        b.callback = kInventoryButtons[static_cast<size_t>(k)].action;
    }
    B(kInfo).keyed = 1;
}

void OpenInventory() {
    GameObject& g = gGame;
    // Plays before the check below, so a refused opening can still be heard.
    if (g.battleReady) PlaySoundEffect(kSoundScreen);
    Unit* u = g.selectedUnit;
    if (g.playerUnitCount == 0 || !IsSoldierUnit(u)) return;
    // Each opening starts with all categories and the strip at its left end, whatever was chosen
    // last time.
    ChooseFilter(kFilterAll, kGroundFilterAll);
    g.mapActionMode = 0;
    g.MoveCursorTo(g.cursorX, g.cursorY);   // the marks of mode 0
    g.carriedItem = nullptr;
    g.carrying = 0;
    u->ComputeCarriedWeight();
    g.screenState = kInventory;
}

void CloseInventory() {
    GameObject& g = gGame;
    // An item still held by the pen goes back where it came from.
    if (g.carrying && g.carriedItem && !g.forcenodrag) DropCarriedItemAt(kNowhere, kNowhere);
    // Closing the screen in the equipment phase is what puts the squad on the map. The layouts are
    // stored after a held item has gone back, so it is not missed, and the units are deployed
    // before the view, lighting and vision are brought up to date.
    if (g.equipmentPhase) {
        StoreSquadLayouts(g);
        g.equipmentPhase = 0;
        DeployMissionUnits();
        CentreOnSelectedUnit();
        ComputeLighting(g);
        UpdatePlayerVision(g);
    }
    // Read only now, after any deployment, and may be null. The weight is recomputed last, once
    // the item is back and the hands are paired.
    if (Unit* u = g.selectedUnit) {
        PairHands(g, *u);
        u->ComputeCarriedWeight();
    }
    g.carriedItem = nullptr;
    g.carrying = 0;
    g.screenState = kMapView;
}

void DropInventoryItem() { DropCarriedItemAt(gBattleControls.lastPenX, gBattleControls.lastPenY); }

void SelectPreviousSoldier() {
    PlaySoundEffect(kSoundChoice);
    StepSoldier(-1);
}

void SelectNextSoldier() {
    PlaySoundEffect(kSoundChoice);
    StepSoldier(1);
}

void ScrollGroundRight() {
    // Stops when the last group stands in the last column shown; with no more groups than columns
    // the scroll stays at 0.
    if (gGame.groundScroll + kGroundColumnsShown < gGame.groundGroupCount) gGame.groundScroll++;
}

void ScrollGroundLeft() {
    if (gGame.groundScroll > 0) gGame.groundScroll--;
}

// The order of the calls is the layering: background, buttons, source outline, texts, items,
// paperdoll, and last the carried item, so that a dragged one covers the rest. Without a selected
// unit, just the background and buttons appear.
void FrameRenderer::DrawInventory() {
    GameObject& g = gGame;
    if (g.inventoryPicture) g.inventoryPicture->Draw();
    for (int k = 0; k < kInventoryButtonCount; ++k) B(kInventoryButtonsFirst + k).Draw();
    Unit* u = g.selectedUnit;
    if (!u) return;
    if (g.forcenodrag && g.carrying && g.carriedItem) FillSourceOutline();
    DrawWeight(*u);
    std::array<char, kDisplayNameBytes + 16> title{};
    std::snprintf(title.data(), title.size(), "%.*s (%d)", static_cast<int>(u->displayName.size()),
                  u->FormatDisplayName(), u->timeUnits);
    SetTextColours(26, 244, 252, 13, 122, 126);
    DrawText(3, 2, title.data());
    DrawInventoryItems();
    // Each unit type has eight dolls, four for each sex. Type 2, female, look 3 gives 16 + 4 + 3 =
    // 23; the masks keep the index within 0 to 31.
    const size_t doll = static_cast<size_t>((u->unitType & 3) * 8 + (u->female ? 4 : 0) + (u->look & 3));
    if (Picture* p = g.paperDolls[doll]) p->DrawKeyed(0);
    DrawCarried();
}

void FrameRenderer::DrawInventoryItems() {
    const GameObject& g = gGame;
    const Unit* u = g.selectedUnit;
    if (!u) return;
    std::array<char, 8> number{};
    for (int32_t i = 0; i < kGroundColumnsShown; ++i) {
        const int32_t group = g.groundScroll + i;
        // Groups are consecutive, so the first one past the end leaves the remaining columns
        // blank.
        if (group < 0 || group >= g.groundGroupCount) break;
        const GroundGroup& gg = g.groundGroups[static_cast<size_t>(group)];
        if (!gg.item) continue;
        const int32_t w = ItemCellWidth(*gg.item);
        const int32_t h = ItemCellHeight(*gg.item);
        // Centred in its column as in a hand: a 1 by 1 item in column 2 goes to x 24 + 76 + 9 =
        // 109 and y 265 + 17 = 282.
        DrawItemPicture(gg.item, 24 + 38 * i + (38 - 19 * w) / 2, 265 + (51 - 17 * h) / 2);
        std::snprintf(number.data(), number.size(), "%d", gg.count);
        SetTextColours(55, 255, 55, 10, 93, 10);
        // The count is aligned to the right, ending at 52 in the first column: a text 10 pixels
        // wide starts at 42.
        DrawText(52 + 38 * i - GetTextWidth(number.data()), 301, number.data());
    }
    // Each hand is given the other's item and the place in the other's box for the two-handed
    // mark. With both hands full, neither mark is drawn.
    DrawHand(u->handB, 124, u->handA, 7);
    DrawHand(u->handA, 5, u->handB, 126);
    DrawSection(*u, kBelt, kBeltColumns, 2, 162, 163);
    DrawSection(*u, kBackpack, kBackpackColumns, 3, 172, 25);
    DrawSection(*u, kUpperLeft, kPocketCells, 1, 24, 25);
    DrawSection(*u, kUpperRight, kPocketCells, 1, 105, 25);
    DrawSection(*u, kLowerLeft, kPocketCells, 1, 23, 163);
    DrawSection(*u, kLowerRight, kPocketCells, 1, 105, 163);
}
