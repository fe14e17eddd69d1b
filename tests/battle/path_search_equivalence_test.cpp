// The route search against its reference on seeded random battlefields:
// walls and doors of every kind, stairs, raised content, lifts, holes,
// missing tiles and upper floors, units of every side in the way, small and
// 2 x 2 walkers and fliers, near and far targets. Every tile must end with
// the reference's cost, arrival direction, stairs and queued marks, the
// answer and the number of expansions must match.
#include "battle/path_search.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "battle/battlefield.h"
#include "battle/game_object.h"
#include "battle/tile.h"
#include "battle/unit.h"
#include "platform/tile_part.h"
#include "tests/battle/path_search_reference.h"

namespace {

// The tile parts the maps are made of: every property the search reads, alone
// and in the combinations a data set may hold.
struct MapParts {
    // A part carries no kind of its own here; the tile slot it is put in decides whether it serves
    // as floor, wall or content. Tiles point straight at these members, so the struct has to
    // outlive the map that uses them.
    TilePart ground, lift, badFloor, badLift;
    TilePart wall, passableWall, slidingShut, slidingOpen, hinged;
    TilePart boulder, crate, stairsHigh, stairsTall, raised, lowStep, badStairs;

    // Only the properties that differ from a default TilePart are set. ground, passableWall and
    // crate stay at the defaults, and the bad variants repeat a usable part with kImpassable
    // added, so the search has to weigh both properties together.
    MapParts() {
        lift.verticalMoves = 1;
        badFloor.walking = kImpassable;
        badLift.verticalMoves = 1;
        badLift.walking = kImpassable;
        wall.walking = kImpassable;
        slidingShut.slidingDoor = 1;
        slidingShut.walking = kImpassable;
        slidingOpen.slidingDoor = 1;
        hinged.hingedDoor = 1;
        boulder.walking = kImpassable;
        stairsHigh.heightOffset = -16;
        stairsTall.heightOffset = -24;
        raised.heightOffset = -12;
        lowStep.heightOffset = -8;
        badStairs.heightOffset = -16;
        badStairs.walking = kImpassable;
    }
};

// What the search leaves on a tile.
struct TileMarks {
    // A cost of -1 stands for a grid slot without a tile.
    int32_t pathCost;
    uint8_t arrivalDirection, flags, visibility;
    bool operator==(const TileMarks&) const = default;
};

class Rng {
public:
    // The engine is seeded from the test's loop counter alone, so a failing seed can be run again
    // by itself and gives the same battlefield. Adding, removing or reordering a draw changes all
    // that follows it for that seed.
    explicit Rng(uint32_t seed) : engine_(seed) {}
    // Gives 0 to n - 1. n must be above zero: zero would divide by zero, and a negative n would
    // turn into a huge unsigned divisor.
    int Below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
    // Below(100) gives 0 to 99, so 0 percent never holds and 100 always does. A draw is used up
    // either way.
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::mt19937 engine_;
};

class PathSearchEquivalence : public testing::Test {
protected:
    void SetUp() override { gGame = GameObject{}; }
    void TearDown() override {
        FreeMapTiles();
        units_.clear();
    }

    Tile* At(int x, int y, int level) { return gGame.TileAt(x, y, level); }

    void BuildMap(Rng& r) {
        FreeMapTiles();
        units_.clear();
        // Both pointers may still aim at units of the previous seed, which the line above has just
        // destroyed.
        gGame.selectedUnit = gGame.pathIgnoredUnit = nullptr;
        const bool full = r.Chance(40);
        // About two maps in five are forced to the full 6 by 6; the others take 1 to 6 for each
        // side independently, so narrow strips occur too.
        gGame.mapWidth = static_cast<uint8_t>(full ? 6 : 1 + r.Below(6));
        gGame.mapLength = static_cast<uint8_t>(full ? 6 : 1 + r.Below(6));
        const int columns = gGame.MapColumns(), rows = gGame.MapRows();
        const int wallShare = r.Below(4) * 6;         // 0, 6, 12 or 18 in a hundred
        const int contentShare = r.Below(4) * 4;
        // Ranges from 0 to 3 and also sets the number of buildings below: 0, 3, 6 or 9. Loose
        // floors are scattered over the upper levels only at 3.
        const int upperShare = r.Below(4);            // how built-up the upper levels are
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x) {
                    if (r.Below(500) == 0) continue;  // a hole in the grid
                    auto* t = new Tile();
                    t->Init(x, y, level);
                    gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)] = t;
                    if (level == 0 && !r.Chance(4)) t->parts[kSlotFloor] = &parts_.ground;
                    if (level > 0 && upperShare == 3 && r.Chance(10)) t->parts[kSlotFloor] = &parts_.ground;
                    // Comes after the ordinary floor choice and replaces it, on any level, so
                    // about one tile in 300 has a floor that cannot be walked on.
                    if (r.Below(300) == 0) t->parts[kSlotFloor] = r.Chance(50) ? &parts_.badFloor : &parts_.badLift;
                    if (r.Chance(wallShare)) t->parts[kSlotWestWall] = AnyWall(r);
                    if (r.Chance(wallShare)) t->parts[kSlotNorthWall] = AnyWall(r);
                    if (r.Chance(contentShare)) t->parts[kSlotContent] = AnyContent(r);
                }
        // Buildings: floors over a rectangle on the upper levels, walled
        // round with a door or two, stairs up from below and a lift shaft.
        const int buildings = upperShare * 3;
        for (int b = 0; b < buildings; ++b) {
            const int w = 2 + r.Below(10), l = 2 + r.Below(10);
            // The corner lies on the map but the rectangle may run over its edge: with w = 11 and
            // bx two columns from the end, nine columns fall outside. The null checks on At skip
            // those, and they skip holes as well.
            const int bx = r.Below(columns), by = r.Below(rows);
            const int top = 1 + r.Below(kMapLevels - 1);
            for (int level = 1; level <= top; ++level)
                for (int y = by; y < by + l; ++y)
                    for (int x = bx; x < bx + w; ++x) {
                        Tile* t = At(x, y, level);
                        if (!t) continue;
                        // Later buildings overwrite floors and walls of earlier ones where they
                        // overlap. Walls are laid along the west column and the north row only,
                        // and about one in five of them comes from AnyWall instead of being solid.
                        t->parts[kSlotFloor] = r.Chance(97) ? &parts_.ground : &parts_.badFloor;
                        if (x == bx) t->parts[kSlotWestWall] = r.Chance(80) ? &parts_.wall : AnyWall(r);
                        if (y == by) t->parts[kSlotNorthWall] = r.Chance(80) ? &parts_.wall : AnyWall(r);
                    }
            // Stairs two wide now and then, for the 2 x 2 walkers.
            for (int s = 0; s < 2; ++s) {
                // The stairs start at 0 to top - 1, so the level above them still belongs to the
                // building. Its floor is taken out over the stairs to leave an opening.
                const int sx = bx + r.Below(w), sy = by + r.Below(l), level = r.Below(top);
                const int width = r.Chance(50) ? 2 : 1;
                for (int dx = 0; dx < width; ++dx)
                    if (Tile* t = At(sx + dx, sy, level)) {
                        t->parts[kSlotContent] = r.Chance(50) ? &parts_.stairsHigh : &parts_.stairsTall;
                        if (Tile* above = At(sx + dx, sy, level + 1)) above->parts[kSlotFloor] = nullptr;
                    }
            }
            // The shaft is cut last and may close an opening left by the stairs. About one level
            // in twenty gets plain ground instead of a lift, which interrupts the shaft.
            const int lx = bx + r.Below(w), ly = by + r.Below(l);
            for (int level = 0; level <= top; ++level)
                if (Tile* t = At(lx, ly, level)) t->parts[kSlotFloor] = r.Chance(95) ? &parts_.lift : &parts_.ground;
        }
        // What an earlier search or another mark left on the tiles.
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x)
                    if (Tile* t = At(x, y, level)) {
                        // About four tiles in five start at cost 0 and the rest at 0 to 299, while
                        // flags and visibility take any byte value. Both searches must therefore
                        // cope alike with stale marks and with bits that are not their own.
                        t->pathCost = r.Chance(20) ? r.Below(300) : 0;
                        t->arrivalDirection = static_cast<uint8_t>(r.Below(10));
                        t->flags = static_cast<uint8_t>(r.Below(256));
                        t->visibility = static_cast<uint8_t>(r.Below(256));
                    }
    }

    TilePart* AnyWall(Rng& r) {
        const std::array<TilePart*, 5> walls = {&parts_.wall, &parts_.passableWall, &parts_.slidingShut,
                                                &parts_.slidingOpen, &parts_.hinged};
        return walls[static_cast<size_t>(r.Below(5))];
    }

    TilePart* AnyContent(Rng& r) {
        const std::array<TilePart*, 7> contents = {&parts_.boulder, &parts_.crate,  &parts_.stairsHigh, &parts_.stairsTall,
                                                   &parts_.raised,  &parts_.lowStep, &parts_.badStairs};
        return contents[static_cast<size_t>(r.Below(7))];
    }

    Unit* AddUnit(uint8_t type, uint8_t side, int x, int y, int level) {
        // Units are held through pointers, so the address returned here stays good when the vector
        // grows; selectedUnit and pathIgnoredUnit rely on that.
        units_.push_back(std::make_unique<Unit>());
        Unit* u = units_.back().get();
        u->unitType = type;
        u->side = side;
        u->tile = nullptr;
        u->PlaceOnTiles(x, y, level);
        return u;
    }

    // Others in the way, then the walker; returns whether the walker flies.
    bool PlaceUnits(Rng& r) {
        const int columns = gGame.MapColumns(), rows = gGame.MapRows();
        // The product runs from 0 to 21 and is zero in 11 cases of 32, so empty fields are common
        // and crowded ones rare.
        const int others = r.Below(4) * r.Below(8);
        for (int i = 0; i < others; ++i) {
            const uint8_t type = static_cast<uint8_t>(r.Below(kUnitTypeCount));
            uint8_t side = type <= kLastTankType ? kSidePlayer : kSideAlien;
            if (r.Chance(10)) side = kFirstSideOutOfPlay;
            Unit* u = AddUnit(type, side, r.Below(columns), r.Below(rows), r.Below(kMapLevels));
            u->spottedMark = static_cast<uint8_t>(r.Chance(50));
        }
        constexpr std::array<uint8_t, 8> kWalkers = {kUnitArmour0,       kUnitFlyingArmour, kUnitTankGun, kUnitFlyingTankArc,
                                                     kUnitVorlan,        kUnitHovrel,       kUnitOrbix,   kUnitXFang};
        const uint8_t type = kWalkers[static_cast<size_t>(r.Below(8))];
        // Near the edges often, where the footprint and the wall tables
        // reach past the map.
        auto coordinate = [&r](int size) { return r.Chance(30) ? (r.Chance(50) ? r.Below(2) : size - 1 - r.Below(2)) : r.Below(size); };
        int x = coordinate(columns), y = coordinate(rows), level = r.Chance(50) ? 0 : r.Below(kMapLevels);
        // Mostly on a floor, so walkers start on upper floors too.
        for (int tries = 0; tries < 50 && r.Chance(90); ++tries) {
            // A retry redraws the column and row but keeps the level. The loop gives up after 50
            // tries, or earlier on the one-in-ten chance, so some walkers still start without a
            // floor under them.
            const Tile* t = At(x, y, level);
            if (t && t->Floor()) break;
            x = r.Below(columns);
            y = r.Below(rows);
        }
        Unit* walker = AddUnit(type, type <= kLastTankType ? kSidePlayer : kSideAlien, x, y, level);
        // The tile is cleared after placement, and the next line sometimes selects nobody. Both
        // searches must give the same answer without a start tile or without a unit, and the test
        // has to check both pointers before using them.
        if (r.Below(40) == 0) walker->tile = nullptr;
        gGame.selectedUnit = r.Below(60) == 0 ? nullptr : walker;
        // The draw covers the whole list, so the ignored unit may be the walker itself.
        if (r.Chance(30) && !units_.empty()) gGame.pathIgnoredUnit = units_[static_cast<size_t>(r.Below(static_cast<int>(units_.size())))].get();
        // One time in ten the flag is a coin toss, so that it may contradict the unit and the
        // search is tested on its argument.
        return r.Chance(10) ? r.Chance(50) : walker->Flies();
    }

    // Walks the whole grid and not just the map's columns and rows, so a mark written to a tile
    // beyond the map would be noticed too. Holes get an entry as well, which keeps the position in
    // the list tied to the coordinates.
    std::vector<TileMarks> Snapshot() {
        std::vector<TileMarks> marks;
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < kMapMaxTiles; ++y)
                for (int x = 0; x < kMapMaxTiles; ++x) {
                    const Tile* t = gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)];
                    marks.push_back(t ? TileMarks{t->pathCost, t->arrivalDirection, t->flags, t->visibility} : TileMarks{-1, 0, 0, 0});
                }
        return marks;
    }

    void Restore(const std::vector<TileMarks>& marks) {
        // The index must advance over holes too, in the same level, row, column order as Snapshot,
        // or later tiles would receive another tile's marks.
        size_t i = 0;
        for (int level = 0; level < kMapLevels; ++level)
            for (int y = 0; y < kMapMaxTiles; ++y)
                for (int x = 0; x < kMapMaxTiles; ++x, ++i)
                    if (Tile* t = gGame.tiles[static_cast<size_t>(level)][static_cast<size_t>(y)][static_cast<size_t>(x)]) {
                        t->pathCost = marks[i].pathCost;
                        t->arrivalDirection = marks[i].arrivalDirection;
                        t->flags = marks[i].flags;
                        t->visibility = marks[i].visibility;
                    }
    }

    MapParts parts_;
    std::vector<std::unique_ptr<Unit>> units_;
};

TEST_F(PathSearchEquivalence, MatchesTheReferenceOnRandomBattlefields) {
    int found = 0, large = 0, fliers = 0, viaStairs = 0, vertical = 0, searches = 0;
    for (uint32_t seed = 1; seed <= 160; ++seed) {
        SCOPED_TRACE(seed);
        Rng r(seed);
        // The map comes first, because BuildMap discards all units and clears the selection that
        // PlaceUnits then makes.
        BuildMap(r);
        const bool canFly = PlaceUnits(r);
        const Unit* walker = gGame.selectedUnit;
        // Marks are not reset between the three searches, so the second and third start on what
        // the one before left behind.
        for (int search = 0; search < 3; ++search) {
            SCOPED_TRACE(search);
            int tx = r.Below(gGame.MapColumns()), ty = r.Below(gGame.MapRows()), tl = r.Below(kMapLevels);
            if (walker && walker->tile && r.Chance(50)) {
                // Close by, so the search stops early with the route found.
                tx = walker->tile->x + r.Below(13) - 6;
                // The offset is -6 to 6, and the level may move by one, so a target can fall
                // outside the map; both searches have to treat that alike.
                ty = walker->tile->y + r.Below(13) - 6;
                tl = walker->tile->level + (r.Chance(70) ? 0 : r.Below(3) - 1);
            }
            const int facing = r.Below(12) - 1;
            const std::vector<TileMarks> before = Snapshot();
            const bool expected = pathref::FindPath(tx, ty, tl, facing, canFly);
            const std::vector<TileMarks> reference = Snapshot();
            // Puts the tiles back as the reference found them, so both searches start from
            // identical marks. Only the four marks are restored: a search that changed anything
            // else the other one reads would spoil the comparison.
            Restore(before);
            const bool answer = gGame.FindPath(tx, ty, tl, facing, canFly);
            const std::vector<TileMarks> marks = Snapshot();
            ASSERT_EQ(answer, expected);
            // Equal counters show that both took the same amount of work, which equal routes alone
            // would not. They are checked before the tiles, so a difference in effort is reported
            // first.
            ASSERT_EQ(gPathSearch.expansions, pathref::gSearch.expansions);
            ASSERT_EQ(gPathSearch.fullestList, pathref::gSearch.fullestList);
            ASSERT_EQ(gPathSearch.stepTests, pathref::gSearch.stepTests);
            for (size_t i = 0; i < marks.size(); ++i) {
                // Undoes Snapshot's order: with M for kMapMaxTiles, column 3, row 2, level 1 is
                // entry (1 * M + 2) * M + 3, and the remainder and divisions give 3, 2 and 1
                // again.
                ASSERT_EQ(marks[i], reference[i]) << "tile " << i % kMapMaxTiles << ", " << i / kMapMaxTiles % kMapMaxTiles
                                                  << ", " << i / (kMapMaxTiles * kMapMaxTiles) << ": cost " << marks[i].pathCost
                                                  << " against " << reference[i].pathCost;
            }
            ++searches;
            found += answer;
            if (walker && walker->IsLarge()) ++large;
            fliers += canFly;
            for (const TileMarks& m : marks) {
                // Counts tiles, not searches, so a single long search can add many.
                if (m.pathCost > 0 && (m.flags & kTileStairs)) ++viaStairs;
                if (m.pathCost > 1 && m.arrivalDirection >= kUp) ++vertical;
            }
        }
    }
    // The maps must give the search real work of every kind.
    EXPECT_GT(found, searches / 5);
    // 160 seeds with three searches make 480, so more than 96 must involve a large walker. If a
    // change to the map maker starves a case, these checks fail instead of letting the comparison
    // pass on trivial maps.
    EXPECT_GT(large, searches / 5);
    EXPECT_GT(fliers, searches / 5);
    EXPECT_GT(viaStairs, 100);
    EXPECT_GT(vertical, 100);
}

}  // namespace
