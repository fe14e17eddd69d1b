/*
 * Builds the tile map of a battle out of map blocks ten tiles square. GenerateBattlefield drives
 * it: the sprite sets are loaded first because blocks, fills and joins look their parts up in the
 * bank, then the tile grid is allocated, then one of three generators lays the blocks. The alien
 * base and landing generators plan on a Layout, a grid of block cells that records what is taken
 * before the free cells are filled at random. Results go into gGame, whose tile grid owns its
 * tiles, and into gTilePartGroups and gRouteTable. The craft patch runs last, since it needs the
 * craft's position and overwrites tiles already laid.
 */
#include "battle/battlefield.h"

#include <algorithm>
#include <limits>
#include <string>

#include "bases/bases.h"
#include "battle/game_object.h"
#include "battle/map_block.h"
#include "battle/route_table.h"
#include "battle/tile.h"
#include "platform/random.h"
#include "platform/sprite_bank.h"
#include "platform/tile_part.h"

namespace {

// Draws of a random block (or of the craft's position) before the cell is
// settled without chance, so that data in which nothing fits cannot hang
// the generator.
constexpr int kPlacementDraws = 200;

// Road marks minus kRoadEastWest give the number of the urban block to lay: 2, 3 and 4 become
// blocks 0, 1 and 2. They must stay consecutive and differ from kCellTaken.
constexpr int kRoadEastWest = 2;
constexpr int kRoadNorthSouth = 3;
constexpr int kRoadCrossing = 4;
constexpr int kCellTaken = 1;

// The fourth quarter needs no constant: its joins to the east and downwards lead out of the
// hangar.
constexpr uint8_t kHangarTopLeft = 16;
constexpr uint8_t kHangarTopRight = 17;
constexpr uint8_t kHangarBottomLeft = 18;

// First rows in gBaseJoinTiles; a join reads four rows from there.
constexpr int kJoinRowsBaseDown = 0;
constexpr int kJoinRowsBaseEast = 4;
constexpr int kJoinRowsAlienDown = 8;
constexpr int kJoinRowsAlienEast = 12;

using CellGrid = std::array<std::array<uint8_t, kMapMaxBlocks>, kMapMaxBlocks>;   // [y][x]

// The plan of the map in block cells. Roads are written straight into cells and leave quarters at
// 0; MarkCells writes both grids.
struct Layout {
    CellGrid cells{};      // 0 free; what took the cell otherwise
    CellGrid quarters{};   // 0 a block's own corner; 1 top right, 2 bottom left, 3 bottom right
};

// An unknown terrain becomes jungle, so the result can index the terrain tables.
int32_t TerrainIndex(uint8_t terrain) { return terrain < kTerrainCount ? terrain : int32_t{kTerrainJungle}; }

// Terrain 5 and number 12 give "urban12".
std::string TerrainBlockName(int32_t terrain, int32_t n) {
    return std::string(gTerrainNames[static_cast<size_t>(terrain)]) + std::to_string(n);
}

// Takes a position in the whole bank, unlike CraftPart, which counts from the start of the craft's
// group.
TilePart* GlobalPart(int32_t n) { return gSpriteBank.GetTilePart(n); }

// The block must already be loaded, as its size and level count are passed on with the name.
// Without a route table nothing happens.
void LoadRoutes(const MapBlock& block, int32_t bx, int32_t by, const std::string& name) {
    if (!gRouteTable) return;
    gRouteTable->LoadBlock(bx, by, block.WidthInBlocks(), block.LengthInBlocks(), name.c_str(), block.Levels());
}

// The levels a block lacks are filled within its area with a floor and a
// content part, from the top level down.
void FillMissingLevels(const MapBlock& block, int32_t bx, int32_t by, int32_t floor, int32_t content) {
    // A block with two levels keeps levels 0 and 1 and has the ones above filled; one with
    // kMapLevels or more is left alone.
    const int32_t levels = std::clamp(block.Levels(), 0, kMapLevels);
    for (int32_t level = kMapLevels - 1; level >= levels; --level)
        for (int32_t y = 0; y < block.Rows(); ++y)
            for (int32_t x = 0; x < block.Columns(); ++x)
                if (Tile* t = gGame.TileAt(bx * kBlockTiles + x, by * kBlockTiles + y, level))
                    t->SetParts(GlobalPart(floor), nullptr, nullptr, GlobalPart(content));
}

// Every slot of the tile takes the join row's value; a zero clears it.
void LayJoinTile(int32_t x, int32_t y, int32_t row) {
    Tile* t = gGame.TileAt(x, y, 0);
    if (!t) return;
    for (size_t slot = 0; slot < 4; ++slot) {
        // Table values are one-based so that 0 can mean no part: 10 stands for global part 9.
        const uint16_t v = gBaseJoinTiles[static_cast<size_t>(row)][slot];
        t->parts[slot] = v ? GlobalPart(v - 1) : nullptr;
        // The damage belonged to the part just replaced.
        t->partDamage[slot] = 0;
    }
}

// Changes one slot on level 0 and leaves the other three; a null part empties the slot.
void SetPart(int32_t x, int32_t y, int32_t slot, TilePart* part) {
    Tile* t = gGame.TileAt(x, y, 0);
    if (!t) return;
    t->parts[static_cast<size_t>(slot)] = part;
    t->partDamage[static_cast<size_t>(slot)] = 0;
}

// Opens a passage three tiles wide to the block on the right. For block (2, 1) it relays tiles
// (29, 13) to (29, 16) and clears the west walls of (30, 13) to (30, 15). The fourth tile is no
// part of the opening: its north wall closes the passage's lower side. Both blocks must already
// lie.
void JoinEastwards(int32_t bx, int32_t by, int32_t firstRow) {
    for (int32_t r = 0; r < 4; ++r) LayJoinTile(10 * bx + 9, 10 * by + 3 + r, firstRow + r);
    for (int32_t r = 0; r < 3; ++r) SetPart(10 * bx + 10, 10 * by + 3 + r, kSlotWestWall, nullptr);
}

// The same passage turned to the block below: for block (2, 1), tiles (23, 19) to (26, 19) are
// relaid and the north walls of (23, 20) to (25, 20) cleared.
void JoinDownwards(int32_t bx, int32_t by, int32_t firstRow) {
    for (int32_t c = 0; c < 4; ++c) LayJoinTile(10 * bx + 3 + c, 10 * by + 9, firstRow + c);
    for (int32_t c = 0; c < 3; ++c) SetPart(10 * bx + 3 + c, 10 * by + 10, kSlotNorthWall, nullptr);
}

// True when the loaded block lies wholly on the map and on free cells only. Expects x and y not to
// be negative.
bool Fits(const MapBlock& block, const Layout& layout, int32_t x, int32_t y, int32_t width, int32_t length) {
    if (!block.IsUsable()) return false;
    const int32_t w = block.WidthInBlocks();
    const int32_t l = block.LengthInBlocks();
    // Must precede the cell loop, which indexes the grid without checks of its own.
    if (x + w > width || y + l > length) return false;
    for (int32_t j = 0; j < l; ++j)
        for (int32_t i = 0; i < w; ++i)
            if (layout.cells[static_cast<size_t>(y + j)][static_cast<size_t>(x + i)] != 0) return false;
    return true;
}

// Overwrites whatever mark the cells had, so a block laid over a road removes the road there.
// Cells off the grid are skipped.
void MarkCells(Layout& layout, int32_t x, int32_t y, int32_t w, int32_t l, uint8_t mark) {
    for (int32_t j = 0; j < l; ++j) {
        for (int32_t i = 0; i < w; ++i) {
            const int32_t cx = x + i;
            const int32_t cy = y + j;
            if (cx < 0 || cy < 0 || cx >= kMapMaxBlocks || cy >= kMapMaxBlocks) continue;
            layout.cells[static_cast<size_t>(cy)][static_cast<size_t>(cx)] = mark;
            // For a block of 2 x 2 cells this gives 0, 1 in the upper row and 2, 3 in the lower; a
            // nonzero value tells the join passes that a neighbour is the same block.
            layout.quarters[static_cast<size_t>(cy)][static_cast<size_t>(cx)] =
                static_cast<uint8_t>((i > 0 ? 1 : 0) + (j > 0 ? 2 : 0));
        }
    }
}

// How the random blocks of a terrain are drawn for the free cells.
struct FillRule {
    int32_t terrain = 0;
    int32_t firstNumber = 0;       // numbers are drawn from firstNumber below the count
    bool alienBase = false;        // never 0, 4 or 15, and 12 only away from the edge
    int32_t width = kMapMaxBlocks;
    int32_t length = kMapMaxBlocks;

    int32_t Count() const { return gTerrainBlockCounts[static_cast<size_t>(terrain)]; }
    // For urban ground, with firstNumber 3 and a count of 15, this is 3 + Random(12).
    int32_t Draw() const { return firstNumber + Random(std::max(0, Count() - firstNumber)); }
    bool Allowed(int32_t n, int32_t x, int32_t y) const {
        if (!alienBase) return true;
        // GenerateAlienBase lays the entrance (4) and the control block (0 or 15) itself; the
        // random fill must not add more of them.
        if (n == 4 || n == 0 || n == 15) return false;
        const bool edge = x == 0 || y == 0 || x == width - 1 || y == length - 1;
        return !(n == 12 && edge);
    }
};

// Fills every free cell, row by row, with a random block that fits. When
// the draws run out, the block with the smallest area that fits is taken
// (the lowest number among equals); when none fits, the cell stays empty.
void FillFreeCells(Layout& layout, const FillRule& rule, bool fillLevels) {
    MapBlock block;
    for (int32_t y = 0; y < rule.length; ++y) {
        for (int32_t x = 0; x < rule.width; ++x) {
            // Also skips cells covered by a larger block laid earlier in this same pass.
            if (layout.cells[static_cast<size_t>(y)][static_cast<size_t>(x)] != 0) continue;
            int32_t chosen = -1;
            // A draw the rule forbids uses up a try as well, so the loop ends whatever the rule.
            for (int32_t draw = 0; draw < kPlacementDraws && chosen < 0; ++draw) {
                const int32_t n = rule.Draw();
                if (!rule.Allowed(n, x, y)) continue;
                block.Load(TerrainBlockName(rule.terrain, n).c_str(), kGroupTerrain);
                // Success ends the loop at once, so the block still holds the chosen data and
                // needs no second load.
                if (Fits(block, layout, x, y, rule.width, rule.length)) chosen = n;
            }
            if (chosen < 0) {
                int32_t bestArea = std::numeric_limits<int32_t>::max();
                for (int32_t n = rule.firstNumber; n < rule.Count(); ++n) {
                    if (!rule.Allowed(n, x, y)) continue;
                    block.Load(TerrainBlockName(rule.terrain, n).c_str(), kGroupTerrain);
                    if (!Fits(block, layout, x, y, rule.width, rule.length)) continue;
                    const int32_t area = block.WidthInBlocks() * block.LengthInBlocks();
                    // The strict comparison keeps the lowest number among equal areas.
                    if (area < bestArea) {
                        bestArea = area;
                        chosen = n;
                    }
                }
                if (chosen < 0) {
                    // Nothing is laid here; the mark only keeps later, larger blocks from covering
                    // the cell.
                    MarkCells(layout, x, y, 1, 1, kCellTaken);
                    continue;
                }
                // The search left the last candidate in the block, not necessarily the chosen one.
                block.Load(TerrainBlockName(rule.terrain, chosen).c_str(), kGroupTerrain);
            }
            const std::string name = TerrainBlockName(rule.terrain, chosen);
            block.PlaceAt(x, y);
            if (fillLevels) FillMissingLevels(block, x, y, kAlienFillFloor, kAlienFillContent);
            LoadRoutes(block, x, y, name);
            MarkCells(layout, x, y, block.WidthInBlocks(), block.LengthInBlocks(), kCellTaken);
        }
    }
}

// Lays the player's base from defenceLayout, which holds a block number for each cell, row by row.
// Joins come in separate passes because each one changes tiles of two neighbouring blocks, so both
// must lie first.
void GenerateBase() {
    MapBlock block;
    const std::array<uint8_t, kBaseGridCells>& blocks = gBases.defenceLayout;
    auto at = [&blocks](int32_t x, int32_t y) { return blocks[static_cast<size_t>(y * kBaseGridSize + x)]; };
    for (int32_t y = 0; y < kBaseGridSize; ++y) {
        for (int32_t x = 0; x < kBaseGridSize; ++x) {
            const int32_t n = at(x, y);
            const std::string name = TerrainBlockName(kTerrainBase, n);
            block.Load(name.c_str(), kGroupTerrain);
            block.PlaceAt(x, y);
            FillMissingLevels(block, x, y, kBaseFillFloor, kBaseFillContent);
            // Empty cells still get their block and filled levels, but no routes.
            if (n != kDefenceBlockEmpty) LoadRoutes(block, x, y, name);
        }
    }
    // A hangar's quarters are one room: no joins inside it.
    for (int32_t y = 0; y < kBaseGridSize; ++y) {
        for (int32_t x = 0; x + 1 < kBaseGridSize; ++x) {
            const uint8_t left = at(x, y);
            // A passage needs a room on both sides.
            if (left == kDefenceBlockEmpty || at(x + 1, y) == kDefenceBlockEmpty) continue;
            if (left == kHangarTopLeft || left == kHangarBottomLeft) continue;
            JoinEastwards(x, y, kJoinRowsBaseEast);
        }
    }
    for (int32_t y = 0; y + 1 < kBaseGridSize; ++y) {
        for (int32_t x = 0; x < kBaseGridSize; ++x) {
            const uint8_t upper = at(x, y);
            if (upper == kDefenceBlockEmpty || at(x, y + 1) == kDefenceBlockEmpty) continue;
            if (upper == kHangarTopLeft || upper == kHangarTopRight) continue;
            JoinDownwards(x, y, kJoinRowsBaseDown);
            // Stands on the first of the three tiles just below the boundary, where JoinDownwards
            // has cleared the north wall.
            SetPart(10 * x + 3, 10 * y + 10, kSlotContent, GlobalPart(kBaseJoinPost));
        }
    }
}

// Lays the fixed blocks first, entrances and then the control block, fills the remaining cells at
// random, and finally joins neighbouring blocks. The fill relies on the marks of the fixed blocks,
// the joins on the quarters.
void GenerateAlienBase() {
    GameObject& g = gGame;
    const int32_t terrain = TerrainIndex(g.terrain);
    Layout layout;
    MapBlock block;

    const std::string entrance = TerrainBlockName(terrain, 4);
    block.Load(entrance.c_str(), kGroupTerrain);
    // Three copies of one loaded block, side by side at the right end of the bottom row.
    for (int32_t bx : {5, 4, 3}) {
        block.PlaceAt(bx, 5);
        FillMissingLevels(block, bx, 5, kAlienFillFloor, kAlienFillContent);
        LoadRoutes(block, bx, 5, entrance);
        MarkCells(layout, bx, 5, 1, 1, kCellTaken);
    }

    const std::string control = TerrainBlockName(terrain, g.finalMission ? 15 : 0);
    block.Load(control.c_str(), kGroupTerrain);
    g.controlBlockX = Random(5);
    // The control block takes 2 x 2 cells. A row of at most 3 makes it end in row 4 at the latest,
    // clear of the entrances in row 5.
    g.controlBlockY = Random(4);
    block.PlaceAt(g.controlBlockX, g.controlBlockY);
    FillMissingLevels(block, g.controlBlockX, g.controlBlockY, kAlienFillFloor, kAlienFillContent);
    MarkCells(layout, g.controlBlockX, g.controlBlockY, 2, 2, kCellTaken);
    LoadRoutes(block, g.controlBlockX, g.controlBlockY, control);

    FillRule rule;
    rule.terrain = terrain;
    rule.alienBase = true;
    FillFreeCells(layout, rule, true);

    for (int32_t y = 0; y < kMapMaxBlocks; ++y) {
        for (int32_t x = 0; x + 1 < kMapMaxBlocks; ++x) {
            const uint8_t q = layout.quarters[static_cast<size_t>(y)][static_cast<size_t>(x + 1)];
            // Quarter 1 or 3 to the right means that cell continues the block of this one, so no
            // passage is cut through its inside.
            if (q == 1 || q == 3) continue;
            JoinEastwards(x, y, kJoinRowsAlienEast);
            // Has to follow JoinEastwards, which clears this very slot. The opening is thereby
            // narrowed to rows 4 and 5 of the block.
            SetPart(10 * x + 10, 10 * y + 3, kSlotWestWall, GlobalPart(kAlienJoinWall));
        }
    }
    for (int32_t y = 0; y + 1 < kMapMaxBlocks; ++y) {
        for (int32_t x = 0; x < kMapMaxBlocks; ++x) {
            const uint8_t q = layout.quarters[static_cast<size_t>(y + 1)][static_cast<size_t>(x)];
            // Quarter 2 or 3 below belongs to the same block as this cell.
            if (q == 2 || q == 3) continue;
            JoinDownwards(x, y, kJoinRowsAlienDown);
            SetPart(10 * x + 3, 10 * y + 10, kSlotContent, GlobalPart(kAlienJoinWall));
        }
    }
}

// Plans first and lays afterwards: roads, ZAV and craft are marked in the layout, then ground,
// roads, ZAV and craft are laid in that order, and the random fill takes what is still free.
// Expects a landed craft type of 1 to 3 and a map size already clamped.
void GenerateLanding() {
    GameObject& g = gGame;
    const int32_t terrain = TerrainIndex(g.terrain);
    const bool urban = terrain == kTerrainUrban;
    const int32_t width = g.mapWidth;
    const int32_t length = g.mapLength;
    Layout layout;

    if (urban) {
        if (Random(2) == 0) {
            const int32_t c = Random(width);
            for (int32_t y = 0; y < length; ++y) layout.cells[static_cast<size_t>(y)][static_cast<size_t>(c)] = kRoadNorthSouth;
        }
        if (Random(2) == 0) {
            const int32_t r = Random(length);
            for (int32_t x = 0; x < width; ++x) {
                uint8_t& cell = layout.cells[static_cast<size_t>(r)][static_cast<size_t>(x)];
                // The column road is marked before this one, so a cell already set is where the
                // two meet.
                cell = cell != 0 ? kRoadCrossing : kRoadEastWest;
            }
        }
    }

    MapBlock zav;
    int32_t zavX = 0;
    int32_t zavY = 0;
    const bool hasZav = g.zavClass >= 1 && g.zavClass <= kZavClasses;
    std::string zavName;
    if (hasZav) {
        g.zavVariantCopy = static_cast<uint8_t>(g.zavVariant);
        const auto& names = gZavBlockNames[static_cast<size_t>(g.zavClass - 1)];
        // A class without a second block name falls back to the first.
        const size_t variant = g.zavVariant == 1 && names[1][0] != '\0' ? 1 : 0;
        zavName = names[variant];
        zav.Load(zavName.c_str(), kGroupZav);
        zavX = Random(std::max(0, width - zav.WidthInBlocks()));
        zavY = Random(std::max(0, length - zav.LengthInBlocks()));
        // Done before the craft is placed, so the craft's search avoids the ZAV. Road marks
        // underneath are replaced, and no road block is laid there.
        MarkCells(layout, zavX, zavY, zav.WidthInBlocks(), zav.LengthInBlocks(), kCellTaken);
    }

    MapBlock craft;
    craft.Load(gCraftBlockNames[g.landedCraftType], kGroupCraft);
    const int32_t cw = craft.WidthInBlocks();
    const int32_t cl = craft.LengthInBlocks();
    // Any mark refuses the place, roads included, so a craft placed by this test blocks no road.
    auto craftFits = [&](int32_t x, int32_t y) {
        if (x + cw > width || y + cl > length) return false;
        for (int32_t j = 0; j < cl; ++j)
            for (int32_t i = 0; i < cw; ++i)
                if (layout.cells[static_cast<size_t>(y + j)][static_cast<size_t>(x + i)] != 0) return false;
        return true;
    };
    int32_t craftX = -1;
    int32_t craftY = -1;
    for (int32_t draw = 0; draw < kPlacementDraws && craftX < 0; ++draw) {
        const int32_t x = Random(std::max(0, width - cw));
        const int32_t y = Random(std::max(0, length - cl));
        if (craftFits(x, y)) {
            craftX = x;
            craftY = y;
        }
    }
    // Out of luck: the first free place in row order, or the corner.
    for (int32_t y = 0; y < length && craftX < 0; ++y)
        for (int32_t x = 0; x < width && craftX < 0; ++x)
            if (craftFits(x, y)) {
                craftX = x;
                craftY = y;
            }
    if (craftX < 0) {
        craftX = 0;
        craftY = 0;
    }
    // Kept in the game object because PatchCraftTileParts finds its wall tiles from this corner.
    g.craftBlockX = static_cast<uint8_t>(craftX);
    g.craftBlockY = static_cast<uint8_t>(craftY);
    MarkCells(layout, craftX, craftY, cw, cl, kCellTaken);

    MapBlock block;
    // Ground under the ZAV and the craft, which are placed over it later. This must come before
    // FillFreeCells, which marks its own cells with the same kCellTaken.
    block.Load(TerrainBlockName(terrain, urban ? 4 : 0).c_str(), kGroupTerrain);
    for (int32_t y = 0; y < length; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (layout.cells[static_cast<size_t>(y)][static_cast<size_t>(x)] == kCellTaken) block.PlaceAt(x, y);

    if (urban) {
        for (int32_t y = 0; y < length; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t cell = layout.cells[static_cast<size_t>(y)][static_cast<size_t>(x)];
                if (cell < kRoadEastWest || cell > kRoadCrossing) continue;
                // A crossing, marked 4, becomes "urban2".
                const std::string name = TerrainBlockName(terrain, cell - kRoadEastWest);
                block.Load(name.c_str(), kGroupTerrain);
                block.PlaceAt(x, y);
                LoadRoutes(block, x, y, name);
            }
        }
    }

    if (hasZav) {
        zav.PlaceAt(zavX, zavY);
        LoadRoutes(zav, zavX, zavY, zavName);
    }
    craft.PlaceAt(craftX, craftY);

    FillRule rule;
    rule.terrain = terrain;
    // Urban blocks 0 to 2 are the roads and would make no sense as random filling.
    rule.firstNumber = urban ? 3 : 0;
    rule.width = width;
    rule.length = length;
    FillFreeCells(layout, rule, false);

    // Comes after all blocks are laid, because the blasts act on the finished tiles.
    if (hasZav && (g.zavClass == 2 || g.zavClass == 3)) {
        int32_t trailLength = Random(30);
        // A ZAV damaged less than this leaves no trail, and without a trail LayCrashTrail drops
        // the debris too.
        if (g.zavDamage < 50) trailLength = 0;
        LayCrashTrail(zavX, zavY, zav.Columns(), zav.Rows(), g.zavClass == 2 ? kTrailItemClass2 : kTrailItemClass3,
                      trailLength);
    }
}

void MakeTiles() {
    // The grid owns its tiles through raw pointers, so those of the previous battle go before the
    // slots are overwritten. The map size must be set by now: slots beyond it stay null.
    FreeMapTiles();
    GameObject& g = gGame;
    for (int32_t level = 0; level < kMapLevels; ++level) {
        for (int32_t y = 0; y < g.MapRows(); ++y) {
            for (int32_t x = 0; x < g.MapColumns(); ++x) {
                auto* t = new Tile();
                t->Init(x, y, level);
                g.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
            }
        }
    }
}

// The part of the landed craft's group with that index, when it has one.
TilePart* CraftPart(int32_t index) {
    const TilePartGroup& group = gTilePartGroups[kGroupCraft];
    // Without a landed craft the group is empty, as LoadBattleSpriteSets clears the groups, and
    // every index gives null.
    if (index < 0 || index >= group.count) return nullptr;
    return gSpriteBank.GetTilePart(group.first + index);
}

}  // namespace

void FreeMapTiles() {
    for (auto& level : gGame.tiles)
        for (auto& row : level)
            for (Tile*& t : row) {
                delete t;
                // Lets the function run again without a double delete and marks slots outside a
                // smaller map as having no tile.
                t = nullptr;
            }
}

bool GameObject::IsInsideMap(int32_t x, int32_t y, int32_t level) const {
    // Tests against the size of this battle's map, which can be smaller than the tile grid.
    return x >= 0 && y >= 0 && level >= 0 && level < kMapLevels && x < MapColumns() && y < MapRows();
}

// Empties the bank and loads the sets this battle needs. The load order matters: fills and joins
// name parts by their position in the whole bank, so a set with tile parts added before the
// terrain would shift them.
void GameObject::LoadBattleSpriteSets() {
    SpriteBank& bank = gSpriteBank;
    bank.Free();
    bank.Reset();
    // Leaves the craft and ZAV groups empty when this battle has neither.
    gTilePartGroups = {};
    auto named = [&bank](int32_t slot, const char* name) {
        // Read before loading, when the running total is the number of the set's first frame.
        bank.namedFirstFrames[static_cast<size_t>(slot)] = bank.frameTotal;
        bank.LoadSet(name);
    };
    // The sets of a group follow each other, so one block's part bytes run
    // across all of them.
    auto group = [&bank](int32_t slot, const char* const* names, int32_t count) {
        const uint16_t first = bank.tilePartTotal;
        bank.namedFirstFrames[static_cast<size_t>(slot)] = first;
        for (int32_t i = 0; i < count; ++i)
            if (names[i] && names[i][0] != '\0') bank.LoadSet(names[i]);
        // The count spans all sets of the group: with 60 parts before and 100 after, the group is
        // {60, 40}.
        gTilePartGroups[static_cast<size_t>(slot)] = {first, static_cast<uint16_t>(bank.tilePartTotal - first)};
    };

    named(kFirstBlanks, "blanks");
    named(kFirstCursor, "cursor");
    const int32_t t = TerrainIndex(terrain);
    group(kFirstTerrainParts, gTerrainSetNames[static_cast<size_t>(t)].data(), kTerrainSets);
    if (landedCraftType >= 1 && landedCraftType < kCraftTypes)
        group(kFirstCraftParts, &gCraftBlockNames[landedCraftType], 1);
    if (zavClass >= 1 && zavClass <= kZavClasses) {
        // Class 3 with variant 1 gives 2 x 3 + 1 = row 7.
        const size_t row = static_cast<size_t>((zavClass - 1) * 3 + (zavVariant == 1 ? 1 : 0));
        group(kFirstZavParts, gZavSetNames[row].data(), kZavSets);
    }
    named(kFirstFont, "font");
    named(kFirstArmour0, "kvar_0");
    named(kFirstArmour0 + 1, "kvar_1");
    named(kFirstArmour0 + 2, "kvar_2");
    named(kFirstArmour0 + 3, "kvar_3");
    if (t == kTerrainUrban) {
        named(kFirstCivm, "civm");
        named(kFirstCivf, "civf");
    }
    named(kFirstTanks, "tanks");
    named(kFirstFloorob, "floorob");
    named(kFirstHandob, "handob");
    named(kFirstBigobs, "bigobs");
    named(kFirstBullets, "bullets");
    named(kFirstScang, "scang");
    named(kFirstSmoke, "smoke");
    named(kFirstExpl, "expl");
    bank.BuildIndex();
}

void GameObject::GenerateBattlefield() {
    LoadBattleSpriteSets();
    const bool landed = landedCraftType >= 1 && landedCraftType < kCraftTypes;
    if (landed) {
        // Layout has kMapMaxBlocks cells a side, and the generators index it by these sizes.
        mapWidth = static_cast<uint8_t>(std::clamp<int32_t>(mapWidth, 1, kMapMaxBlocks));
        mapLength = static_cast<uint8_t>(std::clamp<int32_t>(mapLength, 1, kMapMaxBlocks));
    } else {
        // Bases always use the full grid.
        mapWidth = kMapMaxBlocks;
        mapLength = kMapMaxBlocks;
    }
    MakeTiles();
    // Without a landed craft there is a base on either side: any terrain but the player's base is
    // built as an alien base.
    if (!landed && terrain == kTerrainBase) GenerateBase();
    else if (!landed) GenerateAlienBase();
    else GenerateLanding();
    PatchCraftTileParts(false);
}

// Adjusts the part definitions of craft type 2 and, for a new battle, also sets its slanting
// walls. The definitions live in the sprite bank and not in the tiles, so they need the patch
// after a load from a save as well.
void GameObject::PatchCraftTileParts(bool loadedFromSave) {
    if (landedCraftType != 2) return;
    for (int32_t index : {13, 3})
        if (TilePart* p = CraftPart(index)) p->loftLayers.fill(6);
    if (TilePart* p = CraftPart(21))
        for (size_t layer = 0; layer < 5; ++layer) p->loftLayers[layer] = 6;
    for (int32_t index = 42; index <= 45; ++index)
        if (TilePart* p = CraftPart(index)) p->minimapSymbol = 0;
    // A saved battle keeps its walls as they were, broken or not.
    if (loadedFromSave) return;
    struct Wall {
        int32_t dx, dy, part;
    };
    // Offsets in tiles from the craft block's corner, on level 1. Each part forms one diagonal of
    // three tiles. With the craft at block (2, 1) the first entry is tile (27, 12).
    constexpr Wall kWalls[] = {
        {7, 2, 42}, {6, 3, 42}, {5, 4, 42}, {11, 6, 43}, {10, 7, 43}, {9, 8, 43},
        {5, 6, 44}, {6, 7, 44}, {7, 8, 44}, {9, 2, 45}, {10, 3, 45}, {11, 4, 45},
    };
    for (const Wall& w : kWalls) {
        TilePart* part = CraftPart(w.part);
        Tile* tile = TileAt(10 * craftBlockX + w.dx, 10 * craftBlockY + w.dy, 1);
        if (!part || !tile) continue;
        tile->parts[kSlotWestWall] = part;
        tile->partDamage[kSlotWestWall] = 0;
    }
}

void LayCrashTrail(int32_t zavBlockX, int32_t zavBlockY, int32_t columns, int32_t rows, int32_t trailItem,
                   int32_t length) {
    GameObject& g = gGame;
    // Each component is -1, 0 or 1.
    int32_t dx = 1 - Random(3);
    const int32_t dy = 1 - Random(3);
    // A zero sum covers standing still, which would pile the whole trail on one tile, and two
    // diagonals: (0, 0) becomes (1, 0), (-1, 1) becomes (1, 1), and (1, -1) stays.
    if (dx + dy == 0) dx = 1;
    const int32_t cx = 10 * zavBlockX + columns / 2;
    const int32_t cy = 10 * zavBlockY + rows / 2;
    auto blast = [&g](int32_t x, int32_t y, int32_t item) {
        // A trail that runs over the edge simply loses the blasts out there.
        if (!g.IsInsideMap(x, y, 0)) return;
        // The trace and impact tiles are set before Impact is called, as for a shot that ended on
        // this tile.
        g.traceTileX = x;
        g.traceTileY = y;
        g.impactTileX = x;
        g.impactTileY = y;
        g.impactTileLevel = 0;
        g.Impact(x, y, 0, 0, g.ItemTypeFor(item));
    };
    // The first blast hits the centre and the others follow on every second tile: length 3 heading
    // (1, 0) strikes cx, cx + 2 and cx + 4.
    for (int32_t k = 0; k < length; ++k) blast(cx + 2 * k * dx, cy + 2 * k * dy, trailItem);
    if (length <= 0) return;
    // Damage 75 gives 45 / 10 = 4 blasts; below 40 there are none.
    for (int32_t i = 0; i < (g.zavDamage - 30) / 10; ++i) {
        // Spreads the debris over the middle half of the ZAV: 20 columns give cx - 5 to cx + 4.
        const int32_t x = cx - columns / 4 + Random(columns / 2);
        const int32_t y = cy - rows / 4 + Random(rows / 2);
        blast(x, y, kCrashDebrisItem);
    }
}
