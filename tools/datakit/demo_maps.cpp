// The demo battlefields: every block is drawn by code from a few pieces
// (open ground, buildings with doors and windows, upper floors with stairs,
// fences, fields, rock ridges, lamps), each terrain with its own mix and a
// fixed random stream per block, so no two blocks are alike.
#include "tools/datakit/demo_maps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "tools/datakit/demo.h"
#include "tools/datakit/demo_items.h"
#include "tools/datakit/pad_writer.h"
#include "tools/datakit/spr_writer.h"

namespace datakit {

namespace {

// --------------------------------------------------------------- pieces --

constexpr int kSecond = kDemoPartCount;   // part 0 of the group's second set
constexpr int kLastGroupPart = 253;       // the highest a part byte can name

enum Slot : int { kFloor = 0, kWest = 1, kNorth = 2, kContent = 3 };

// Size classes of the route nodes.
enum : uint8_t { kAny = 0, kFlying = 1, kSmall = 2, kFlyingLarge = 3, kLarge = 4 };

const std::vector<TilePartRecord>& Catalogue() {
    static const std::vector<TilePartRecord> parts = DemoTileParts();
    return parts;
}

// How a tile set holds the catalogue: the position of each catalogue part
// in the set, and the set's records by position.
struct SetLayout {
    std::vector<int> positionOf;
    std::vector<TilePartRecord> records;
};

// The records rearranged so that position i holds catalogue part from[i];
// destroyed forms follow their parts to their new positions.
SetLayout Rearranged(const std::vector<int>& from) {
    SetLayout s;
    s.positionOf.assign(static_cast<size_t>(kDemoPartCount), -1);
    for (size_t i = 0; i < from.size(); ++i)
        if (s.positionOf[static_cast<size_t>(from[i])] < 0) s.positionOf[static_cast<size_t>(from[i])] = static_cast<int>(i);
    for (int i = 0; i < kDemoPartCount; ++i)
        if (s.positionOf[static_cast<size_t>(i)] < 0) s.positionOf[static_cast<size_t>(i)] = i;   // left out: not laid
    for (int index : from) {
        TilePartRecord r = Catalogue()[static_cast<size_t>(index)];
        if (r.destroyedForm) r.destroyedForm = static_cast<uint8_t>(s.positionOf[r.destroyedForm]);
        s.records.push_back(r);
    }
    return s;
}

std::vector<int> Identity() {
    std::vector<int> v(static_cast<size_t>(kDemoPartCount));
    for (int i = 0; i < kDemoPartCount; ++i) v[static_cast<size_t>(i)] = i;
    return v;
}

const SetLayout& StandardLayout() {
    static const SetLayout s = Rearranged(Identity());
    return s;
}

// "kbase1" and "z_base" begin the part numbering of the player's base and
// of the alien base, and the battle lays its corridor joins and level
// fillers there by global number: the join floor 9, walls 14 (north) and 15
// (west); the alien joins' floor 65, walls 86 (north), 87 and 88 (west).
// Their copies of the catalogue are arranged so that those numbers hold
// parts of the slot they go into.
const SetLayout& BaseLayout() {
    static const SetLayout s = [] {
        std::vector<int> from = Identity();
        from[9] = kPartMetalFloor;
        from[10] = kPartRubble;
        from[14] = kPartMetalNorthWall;
        from[15] = kPartMetalWestWall;
        from[16] = kPartBrokenNorthWall;
        return Rearranged(from);
    }();
    return s;
}

const SetLayout& AlienBaseLayout() {
    static const SetLayout s = [] {
        std::vector<int> from = Identity();
        from[65] = kPartAlienFloor;
        from[66] = kPartAlienLiftFloor;
        from[86] = kPartAlienJoinNorthWall;
        from[87] = kPartAlienJoinWestWall;
        from[88] = kPartAlienJoinWestWall;   // the last floor variant makes room for a second join wall
        return Rearranged(from);
    }();
    return s;
}

// A small generator of its own, so that the blocks do not change when the
// game's generator does.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    int Next(int n) {
        state = state * 1103515245u + 12345u;
        return n > 0 ? static_cast<int>((state >> 16) & 0x7FFF) % n : 0;
    }
    bool Chance(int percent) { return Next(100) < percent; }
    template <typename T>
    T Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Next(static_cast<int>(v.size())))]; }
};

struct NodePlan {
    int x = 0;
    int y = 0;
    int level = 0;
    uint8_t rank = 0;
    uint8_t size = kAny;
};

class Builder {
public:
    // Parts below kDemoPartCount are catalogue parts of the group's first
    // set, laid where `first` holds them; the other sets hold the plain
    // catalogue.
    Builder(int rows, int columns, int levels, bool onGround = false, const SetLayout& first = StandardLayout())
        : data(rows, columns, levels), onGround_(onGround), first_(&first) {}

    MapBlockData data;
    std::vector<NodePlan> nodes;

    int Rows() const { return data.rows; }
    int Columns() const { return data.columns; }
    int Levels() const { return data.levels; }

    void Set(int x, int y, int level, int slot, int part) {
        if (!data.Contains(x, y, level) || part > kLastGroupPart) return;
        if (part >= 0 && part < kDemoPartCount) part = first_->positionOf[static_cast<size_t>(part)];
        data.At(x, y, level)[static_cast<size_t>(slot)] = part < 0 ? kMa1NoPart : PartByte(part);
    }
    int Get(int x, int y, int level, int slot) const {
        const uint8_t b = data.Get(x, y, level)[static_cast<size_t>(slot)];
        return b >= 2 ? b - 2 : -1;
    }
    void Floor(int x, int y, int level, int part) { Set(x, y, level, kFloor, part); }
    void West(int x, int y, int level, int part) { Set(x, y, level, kWest, part); }
    void North(int x, int y, int level, int part) { Set(x, y, level, kNorth, part); }
    void Content(int x, int y, int level, int part) { Set(x, y, level, kContent, part); }

    void FloorArea(int x0, int y0, int w, int h, int level, int part) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) Floor(x, y, level, part);
    }
    // Walls around the tiles x0..x0+w-1, y0..y0+h-1: west walls on the first
    // column and on the column after the last, north walls likewise.
    void Walls(int x0, int y0, int w, int h, int level, int west, int north) {
        for (int y = y0; y < y0 + h; ++y) {
            West(x0, y, level, west);
            West(x0 + w, y, level, west);
        }
        for (int x = x0; x < x0 + w; ++x) {
            North(x, y0, level, north);
            North(x, y0 + h, level, north);
        }
    }
    void Reserve(int x, int y) { reserved_.push_back({x, y}); }

    bool HasFloor(int x, int y, int level) const {
        return Get(x, y, level, kFloor) >= 0 || (onGround_ && level == 0 && data.Contains(x, y, level));
    }
    bool Standable(int x, int y, int level) const {
        if (!data.Contains(x, y, level) || !HasFloor(x, y, level)) return false;
        const int content = Get(x, y, level, kContent);
        if (content >= 0 && Impassable(content)) return false;
        for (const auto& r : reserved_)
            if (level == 0 && r[0] == x && r[1] == y) return false;
        return true;
    }
    bool Blocks(int x, int y, int level, int slot) const {
        const int part = Get(x, y, level, slot);
        return part >= 0 && Impassable(part);
    }
    // A 2 x 2 footprint with its corner here: all four tiles free, no wall
    // through it.
    bool RoomForLarge(int x, int y, int level) const {
        if (!Standable(x, y, level) || !Standable(x + 1, y, level) || !Standable(x, y + 1, level) ||
            !Standable(x + 1, y + 1, level))
            return false;
        return !Blocks(x + 1, y, level, kWest) && !Blocks(x + 1, y + 1, level, kWest) &&
               !Blocks(x, y + 1, level, kNorth) && !Blocks(x + 1, y + 1, level, kNorth);
    }
    bool HasNodeAt(int x, int y, int level) const {
        for (const NodePlan& n : nodes)
            if (n.x == x && n.y == y && n.level == level) return true;
        return false;
    }

    // A node near (x, y): the tile itself or the first standable one around
    // it. Nodes of rank 0 and 2 vary their size classes; the others take
    // every small unit. A size class given is used as it is.
    bool Node(int x, int y, int level, uint8_t rank, int sizeClass = -1) {
        static constexpr int kAround[9][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (const auto& d : kAround) {
            const int nx = x + d[0];
            const int ny = y + d[1];
            if (!Standable(nx, ny, level) || HasNodeAt(nx, ny, level)) continue;
            NodePlan n{nx, ny, level, rank, kSmall};
            const bool room = RoomForLarge(nx, ny, level);
            const int variant = static_cast<int>(nodes.size()) % 4;
            if (rank == 0 || rank == 2 || rank == 1) {
                if (room) n.size = variant == 1 ? kLarge : variant == 3 ? kFlyingLarge : kAny;
                else n.size = (level > 0 && variant == 2 && rank != 1) ? kFlying : kSmall;
            } else {
                n.size = room ? kAny : kSmall;
            }
            if (sizeClass >= 0) n.size = static_cast<uint8_t>(sizeClass);
            nodes.push_back(n);
            return true;
        }
        return false;
    }
    // Nodes on a grid of the level, their ranks taken in turn.
    void GridNodes(int level, int step, int offset, std::initializer_list<uint8_t> ranks) {
        std::vector<uint8_t> r(ranks);
        size_t i = 0;
        for (int y = offset; y < Rows(); y += step)
            for (int x = offset; x < Columns(); x += step)
                if (Node(x, y, level, r[i % r.size()])) ++i;
    }

    std::vector<RouteRecord> Records() const {
        std::vector<RouteRecord> out;
        for (size_t i = 0; i < nodes.size() && i <= 250; ++i) {
            const NodePlan& n = nodes[i];
            RouteRecord r;
            r.y = static_cast<uint8_t>(n.y);
            r.x = static_cast<uint8_t>(n.x);
            r.levelFromTop = static_cast<uint8_t>(Levels() - 1 - n.level);
            r.sizeClass = n.size;
            r.rank = n.rank;
            // The nearest nodes of the same level, then the exits nearby.
            std::vector<std::pair<int, size_t>> near;
            for (size_t j = 0; j < nodes.size() && j <= 250; ++j) {
                if (j == i || nodes[j].level != n.level) continue;
                const int dx = nodes[j].x - n.x;
                const int dy = nodes[j].y - n.y;
                const int d2 = dx * dx + dy * dy;
                if (d2 <= 50) near.push_back({d2, j});
            }
            std::sort(near.begin(), near.end());
            size_t link = 0;
            for (size_t k = 0; k < near.size() && link < 3; ++k, ++link) {
                r.links[link].target = static_cast<uint8_t>(near[k].second);
                r.links[link].distance = static_cast<uint8_t>(std::lround(std::sqrt(static_cast<double>(near[k].first))));
            }
            auto addExit = [&](bool nearEdge, uint8_t target) {
                if (nearEdge && link < r.links.size()) r.links[link++] = {target, 2, 0};
            };
            if (n.level == 0) {
                addExit(n.x <= 1, kLinkToWest);
                addExit(n.y <= 1, kLinkToNorth);
                addExit(n.x >= Columns() - 2, kLinkToEast);
                addExit(n.y >= Rows() - 2, kLinkToSouth);
            }
            out.push_back(r);
        }
        return out;
    }

    DemoMapBlock Finish(const std::string& name) const { return {name, data, Records()}; }

private:
    // A laid part byte's record: first-set positions by the set's layout.
    bool Impassable(int position) const {
        const TilePartRecord& r = position < kDemoPartCount ? first_->records[static_cast<size_t>(position)]
                                                            : Catalogue()[static_cast<size_t>(position % kDemoPartCount)];
        return r.walking == 255;
    }

    bool onGround_;
    const SetLayout* first_;
    std::vector<std::array<int, 2>> reserved_;
};

// ---------------------------------------------------------------- styles --

struct Style {
    std::vector<int> floors;        // ground floors
    std::vector<int> scatter;       // small things on open ground
    std::vector<int> furniture;     // indoors
    int inside = kPartMetalFloor;   // floor of buildings
    int wallWest = kPartBrickWestWall;
    int wallNorth = kPartBrickNorthWall;
    int doorWest = kPartHingedWestDoor;
    int doorNorth = kPartHingedNorthDoor;
    int windowWest = kPartWestWindow;
    int windowNorth = kPartNorthWindow;
    int lamp = kPartLamp;
    int stairsLow = kPartStairsLow;
    int stairsHigh = kPartStairsHigh;
};

void Ground(Builder& b, const Style& s, Rng& rng, int level = 0) {
    for (int y = 0; y < b.Rows(); ++y)
        for (int x = 0; x < b.Columns(); ++x) b.Floor(x, y, level, rng.Pick(s.floors));
}

void Scatter(Builder& b, const Style& s, Rng& rng, int percent) {
    for (int y = 0; y < b.Rows(); ++y)
        for (int x = 0; x < b.Columns(); ++x)
            if (b.Get(x, y, 0, kContent) < 0 && b.Get(x, y, 0, kWest) < 0 && b.Get(x, y, 0, kNorth) < 0 &&
                rng.Chance(percent))
                b.Content(x, y, 0, rng.Pick(s.scatter));
}

// Clears the contents of a rectangle (a path, a yard).
void Clear(Builder& b, int x0, int y0, int w, int h, int level = 0) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) b.Content(x, y, level, -1);
}

// A building of w x h tiles with a door on its south side, a window on the
// north and east, furniture and a lamp; with two storeys, stairs in its
// south-west corner lead to an upper floor with its own walls.
void Building(Builder& b, const Style& s, Rng& rng, int x0, int y0, int w, int h, bool upper) {
    Clear(b, x0 - 1, y0 - 1, w + 2, h + 2);
    b.FloorArea(x0, y0, w, h, 0, s.inside);
    b.Walls(x0, y0, w, h, 0, s.wallWest, s.wallNorth);
    const int door = x0 + w / 2;
    b.North(door, y0 + h, 0, s.doorNorth);
    b.North(x0 + 1, y0, 0, s.windowNorth);
    b.West(x0 + w, y0 + h / 2, 0, s.windowWest);
    if (h >= 4) b.West(x0, y0 + 1, 0, s.doorWest);
    b.Content(x0 + w - 1, y0, 0, s.lamp);
    int placed = 0;
    for (int tries = 0; tries < 12 && placed < (w * h) / 6; ++tries) {
        const int x = x0 + 1 + rng.Next(std::max(1, w - 2));
        const int y = y0 + rng.Next(std::max(1, h - 2));
        if (x == door || b.Get(x, y, 0, kContent) >= 0) continue;
        b.Content(x, y, 0, rng.Pick(s.furniture));
        ++placed;
    }
    if (!upper || h < 4) return;
    // Low then high stairs along the south wall; the high one climbs north
    // onto the upper floor, which leaves the stairs' own row open.
    const int sy = y0 + h - 1;
    Clear(b, x0, sy, 3, 1);
    Clear(b, x0 + 1, sy - 1, 1, 1);
    b.Content(x0, sy, 0, s.stairsLow);
    b.Content(x0 + 1, sy, 0, s.stairsHigh);
    b.FloorArea(x0, y0, w, h - 1, 1, s.inside);
    for (int y = y0; y < y0 + h - 1; ++y) {
        b.West(x0, y, 1, s.wallWest);
        b.West(x0 + w, y, 1, y == y0 + 1 ? s.windowWest : s.wallWest);
    }
    for (int x = x0; x < x0 + w; ++x) b.North(x, y0, 1, x == x0 + w - 2 ? s.windowNorth : s.wallNorth);
    b.Content(x0 + w - 1, y0 + h - 2, 1, s.lamp);
    b.Node(x0 + 2, y0 + 1, 1, 2);
    b.Node(x0 + w - 2, y0 + h - 3, 1, 0);
}

// A fenced yard with a gate.
void Yard(Builder& b, const Style& s, Rng& rng, int x0, int y0, int w, int h) {
    Clear(b, x0, y0, w, h);
    b.Walls(x0, y0, w, h, 0, kPartWestFence, kPartNorthFence);
    b.North(x0 + 1 + rng.Next(std::max(1, w - 2)), y0 + h, 0, -1);
    b.West(x0, y0 + 1 + rng.Next(std::max(1, h - 2)), 0, -1);
    for (int i = 0; i < 2; ++i) b.Content(x0 + 1 + rng.Next(std::max(1, w - 2)), y0 + rng.Next(std::max(1, h - 1)), 0,
                                          rng.Pick(s.furniture));
}

// Rows of a crop with a gap in each.
void Field(Builder& b, Rng& rng, int crop) {
    for (int y = 1; y < b.Rows() - 1; y += 2) {
        const int gap = rng.Next(b.Columns());
        for (int x = 0; x < b.Columns(); ++x)
            if (x != gap && x != gap + 1) b.Content(x, y, 0, crop);
    }
}

// A rock shelf on the upper level with stairs up its west side.
void Ridge(Builder& b, const Style& s, Rng& rng, int x0, int y0, int w, int h) {
    Clear(b, x0 - 2, y0, w + 2, h);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) b.Content(x, y, 0, kPartFillRock);
    b.FloorArea(x0, y0, w, h, 1, rng.Pick(s.floors));
    // The high stairs climb onto the shelf's tile east of them.
    const int sy = y0 + h / 2;
    b.Content(x0 - 2, sy, 0, s.stairsLow);
    b.Content(x0 - 1, sy, 0, s.stairsHigh);
    b.Content(x0 + w - 1, y0, 1, kPartBoulder);
    b.Node(x0 + 1, y0 + 1, 1, 0, kFlying);   // a perch for fliers
    b.Node(x0 + w - 2, y0 + h - 2, 1, 2);
}

// The terrains' blocks by kind: g ground (floors only: also laid under the
// craft and the ZAV), o open, d dense, h house, H house with an upper floor,
// f fenced yard, F field, r rock ridge, B a 20 x 20 homestead.
DemoMapBlock TerrainBlock(const std::string& name, uint32_t seed, char kind, const Style& s, int crop) {
    Rng rng(seed);
    const bool big = kind == 'B';
    const int size = big ? 20 : 10;
    const bool twoLevels = kind == 'H' || kind == 'r' || big;
    Builder b(size, size, twoLevels ? 2 : 1);
    Ground(b, s, rng);
    switch (kind) {
        case 'g': break;
        case 'o': Scatter(b, s, rng, 8); break;
        case 'd': Scatter(b, s, rng, 28); Clear(b, 0, 4 + rng.Next(3), 10, 1); break;
        case 'h':
            Scatter(b, s, rng, 6);
            Building(b, s, rng, 2 + rng.Next(2), 2 + rng.Next(2), 4 + rng.Next(2), 4, false);
            break;
        case 'H':
            Scatter(b, s, rng, 5);
            Building(b, s, rng, 2 + rng.Next(2), 1 + rng.Next(2), 5, 5 + rng.Next(2), true);
            break;
        case 'f': Scatter(b, s, rng, 6); Yard(b, s, rng, 1 + rng.Next(2), 2 + rng.Next(2), 6, 5); break;
        case 'F': Field(b, rng, crop); break;
        case 'r': Scatter(b, s, rng, 10); Ridge(b, s, rng, 4 + rng.Next(2), 2 + rng.Next(3), 4, 4); break;
        case 'B':
            Field(b, rng, crop);
            Clear(b, 0, 10, 20, 1);
            Building(b, s, rng, 3, 3, 6, 6, true);
            Yard(b, s, rng, 11, 3, 7, 6);
            Building(b, s, rng, 12, 13, 5, 4, false);
            break;
        default: break;
    }
    b.GridNodes(0, 3, 1, {0, 2, 2, 0, 2});
    return b.Finish(name);
}

Style JungleStyle() {
    Style s;
    s.floors = {kPartGrassFloor, kPartGrassFloor + 1, kPartGrassFloor + 2, kPartGround};
    s.scatter = {kPartTree, kPartTree, kPartBush, kPartTallGrass, kPartStump, kPartBoulder};
    s.furniture = {kPartTable, kPartBench, kPartCrate};
    return s;
}

Style CultaStyle() {
    Style s;
    s.floors = {kPartGrassFloor + 4, kPartGrassFloor + 5, kPartGround, kPartGrassFloor + 6};
    s.scatter = {kPartTallGrass, kPartHedge, kPartBush, kPartFuelDrum, kPartCrate};
    s.furniture = {kPartCrate, kPartCrateStack, kPartTable, kPartFuelDrum};
    // The farm buildings are of the barn's set.
    s.wallWest = kSecond + kPartBrickWestWall;
    s.wallNorth = kSecond + kPartBrickNorthWall;
    s.doorWest = kSecond + kPartHingedWestDoor;
    s.doorNorth = kSecond + kPartHingedNorthDoor;
    s.inside = kSecond + kPartGround;
    return s;
}

Style ForestStyle() {
    Style s;
    s.floors = {kPartGrassFloor + 8, kPartGrassFloor + 9, kPartGrassFloor + 10, kPartGround};
    s.scatter = {kPartTree, kPartTree, kPartTree, kPartStump, kPartBush, kPartBoulder, kPartRocks};
    s.furniture = {kPartTable, kPartBench, kPartCrate};
    return s;
}

Style DesertStyle() {
    Style s;
    s.floors = {kPartGround, kPartGrassFloor + 12, kPartGrassFloor + 13};
    s.scatter = {kPartCactus, kPartRocks, kPartBoulder, kPartBush};
    s.furniture = {kPartTable, kPartCrate, kPartFuelDrum};
    return s;
}

Style MountStyle() {
    Style s;
    s.floors = {kPartGround, kPartGrassFloor + 14, kPartGrassFloor + 15};
    s.scatter = {kPartBoulder, kPartBoulder, kPartRocks, kPartBush, kPartTree};
    s.furniture = {kPartCrate, kPartBench};
    return s;
}

Style PolarStyle() {
    Style s;
    s.floors = {kPartGround, kPartGrassFloor + 3, kPartGrassFloor + 7};
    s.scatter = {kPartBoulder, kPartRocks, kPartCrate, kPartWreckage};
    s.furniture = {kPartCrate, kPartCrateStack, kPartTable, kPartBench};
    return s;
}

Style UrbanStyle() {
    Style s;
    s.floors = {kPartGrassFloor + 11, kPartGrassFloor + 11, kPartGround};
    s.scatter = {kPartBush, kPartHedge, kPartBench, kPartCrate};
    s.furniture = {kSecond * 2 + kPartTable, kSecond * 2 + kPartBench, kSecond * 2 + kPartCrate, kPartCrateStack};
    s.inside = kSecond * 2 + kPartMetalFloor;
    s.wallWest = kSecond * 2 + kPartBrickWestWall;
    s.wallNorth = kSecond * 2 + kPartBrickNorthWall;
    return s;
}

constexpr int kAsphalt = kPartGrassFloor + 12;
constexpr int kPavement = kPartGrassFloor + 13;

// A road of the "roads" set along x (east-west) or along y, or both.
DemoMapBlock RoadBlock(const std::string& name, uint32_t seed, bool eastWest, bool northSouth) {
    Rng rng(seed);
    Builder b(10, 10, 1);
    Style s = UrbanStyle();
    Ground(b, s, rng);
    for (int i = 0; i < 10; ++i) {
        for (int w = 2; w <= 7; ++w) {
            const int part = (w == 2 || w == 7) ? kPavement : kAsphalt;
            if (eastWest) b.Floor(i, w, 0, part);
            if (northSouth) b.Floor(w, i, 0, part);
        }
    }
    if (eastWest && northSouth) {
        for (int y = 3; y <= 6; ++y)
            for (int x = 3; x <= 6; ++x) b.Floor(x, y, 0, kAsphalt);
    }
    // Street lamps at the corners of the pavements, a bench or a hedge.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{8, 8}}) b.Content(x, y, 0, kPartLamp);
    if (!northSouth) b.Content(1 + rng.Next(7), 8, 0, kPartBench);
    if (!eastWest) b.Content(8, 1 + rng.Next(7), 0, kPartHedge);
    b.GridNodes(0, 3, 1, {0, 2, 0, 2});
    return b.Finish(name);
}

// A park: trees, hedges, benches and lamps around a lawn.
DemoMapBlock ParkBlock(const std::string& name, uint32_t seed) {
    Rng rng(seed);
    Builder b(10, 10, 1);
    Style s = UrbanStyle();
    s.floors = {kPartGrassFloor, kPartGrassFloor + 1};
    Ground(b, s, rng);
    for (int i = 0; i < 10; i += 3) {
        b.Content(i, 0, 0, kPartTree);
        b.Content(0, i, 0, kPartHedge);
    }
    b.Content(4, 4, 0, kPartLamp);
    b.Content(5, 6, 0, kPartBench);
    b.Content(7, 3, 0, kPartBush);
    b.GridNodes(0, 3, 1, {2, 0, 2});
    return b.Finish(name);
}

std::vector<DemoMapBlock> TerrainBlocks() {
    struct Terrain {
        const char* prefix;
        const char* kinds;   // one letter per block number
        Style style;
        int crop;
    };
    const Terrain terrains[] = {
        {"jungle", "godhofdrHodB", JungleStyle(), kPartTallGrass},
        {"culta", "gFFohFfHFoFfhForFHB", CultaStyle(), kPartTallGrass},
        {"forest", "gddodhfdrodH", ForestStyle(), kPartBush},
        {"desert", "goohrofHorho", DesertStyle(), kPartCactus},
        {"mount", "grrorhordHror", MountStyle(), kPartRocks},
        {"polar", "gorhofHroohroH", PolarStyle(), kPartRocks},
    };
    std::vector<DemoMapBlock> out;
    uint32_t seed = 1;
    for (const Terrain& t : terrains) {
        const std::string kinds = t.kinds;
        for (size_t n = 0; n < kinds.size(); ++n)
            out.push_back(TerrainBlock(t.prefix + std::to_string(n), seed++, kinds[n], t.style, t.crop));
    }

    // Towns: three road pieces, a square to land on, houses, yards, parks
    // and one big block.
    const std::string urban = "...hgHoHfhPHhHB";
    Style us = UrbanStyle();
    for (size_t n = 0; n < urban.size(); ++n) {
        const std::string name = "urban" + std::to_string(n);
        if (n == 0) out.push_back(RoadBlock(name, seed++, true, false));
        else if (n == 1) out.push_back(RoadBlock(name, seed++, false, true));
        else if (n == 2) out.push_back(RoadBlock(name, seed++, true, true));
        else if (urban[n] == 'P') out.push_back(ParkBlock(name, seed++));
        else if (urban[n] == 'g') {
            Style square = us;
            square.floors = {kPavement, kPavement, kAsphalt};
            out.push_back(TerrainBlock(name, seed++, 'g', square, kPartHedge));
        } else {
            out.push_back(TerrainBlock(name, seed++, urban[n], us, kPartHedge));
        }
    }
    return out;
}

// ----------------------------------------------------------- the bases --

// A room of the base in the block's north-west 9 x 9 (19 x 19 for a big
// one), the last column and row solid ground: the corridors that join the
// rooms are cut into them.
void BaseShell(Builder& b, int floor, int west, int north, int rockFloor, int rock, int room) {
    for (int y = 0; y < b.Rows(); ++y)
        for (int x = 0; x < b.Columns(); ++x) {
            if (x < room && y < room) {
                b.Floor(x, y, 0, floor);
            } else {
                b.Floor(x, y, 0, rockFloor);
                b.Content(x, y, 0, rock);
            }
        }
    b.Walls(0, 0, room, room, 0, west, north);
    // The joins from above leave a post on these tiles.
    for (int x = 3; x < b.Columns(); x += 10) b.Reserve(x, 0);
}

DemoMapBlock BaseRoom(int n) {
    Rng rng(500u + static_cast<uint32_t>(n));
    Builder b(10, 10, 2, false, BaseLayout());
    BaseShell(b, kPartMetalFloor, kPartMetalWestWall, kPartMetalNorthWall, kPartFillFloor, kPartFillRock, 9);
    auto put = [&b](int x, int y, int part) { b.Content(x, y, 0, part); };
    put(0, 0, kPartLamp);
    put(8, 8, kPartLamp);
    switch (n) {
        case 0:   // the lift from the surface
            for (int y = 4; y <= 5; ++y)
                for (int x = 4; x <= 5; ++x) b.Floor(x, y, 0, kPartLiftFloor);
            put(1, 7, kPartCrate);
            break;
        case 1:
            for (int y = 1; y <= 7; y += 2) {
                put(1, y, kPartBench);
                put(7, y, kPartBench);
            }
            put(4, 1, kPartTable);
            break;
        case 2:
        case 13:
            for (int x = 1; x <= 7; x += 3) put(x, 1, kPartTable);
            put(7, 6, kSecond + kPartTable);
            break;
        case 3:
        case 12:
            // A fuel store: drums along the east wall, where a blast
            // takes the wall with them.
            put(1, 1, kPartCrateStack);
            put(2, 1, kPartCrateStack);
            put(6, 6, kPartFuelDrum);
            put(8, 2, kPartFuelDrum);
            put(8, 3, kPartFuelDrum);
            put(7, 1, kPartTable);
            break;
        case 7: {
            // Shelves below, a gallery above with stairs from the south-west;
            // its middle is boarded, and a blast breaks through the boards.
            b.FloorArea(1, 1, 7, 7, 1, kPartMetalFloor);
            for (int x = 3; x <= 5; ++x) b.Floor(x, 4, 1, kPartWeakFloor);
            put(1, 8, kPartStairsLow);
            put(2, 8, kPartStairsHigh);
            put(3, 3, kPartCrateStack);
            put(4, 3, kPartCrateStack);
            put(3, 6, kPartCrate);
            b.Content(7, 1, 1, kPartLamp);
            for (int y : {1, 2, 5, 6})
                for (int x : {1, 2, 5, 6}) b.Node(x, y, 1, x == 5 && y == 5 ? 1 : 2);
            break;
        }
        case 8:
            // Cells with sliding doors, and a store behind a run of four
            // that opens together.
            for (int x = 1; x <= 5; x += 4) {
                b.Walls(x, 1, 3, 3, 0, kPartMetalWestWall, kPartMetalNorthWall);
                b.North(x + 1, 4, 0, kPartSlidingNorthDoor);
            }
            for (int x = 1; x <= 8; ++x) b.North(x, 7, 0, x >= 3 && x <= 6 ? kPartSlidingNorthDoor : kPartMetalNorthWall);
            break;
        case 14:
            for (auto [x, y] : {std::pair{2, 2}, std::pair{6, 2}, std::pair{2, 6}, std::pair{6, 6}}) put(x, y, kPartBench);
            break;
        default:
            for (auto [x, y] : {std::pair{2, 2}, std::pair{6, 2}, std::pair{2, 6}}) put(x, y, kPartSupport);
            put(6, 6, kSecond + kPartTable);
            break;
    }
    b.GridNodes(0, 3, 1, {1, 2, 1, 0, 1, 2, 1, 0, 1});
    b.Node(4, 4, 0, 1);
    b.Node(2, 4, 0, 1);
    return b.Finish("kbase_" + std::to_string(n));
}

// The hangar: one 20 x 20 room with a landing pad, cut into its four
// quarters 16..19.
std::vector<DemoMapBlock> Hangar() {
    Builder big(20, 20, 2, false, BaseLayout());
    BaseShell(big, kPartMetalFloor, kPartMetalWestWall, kPartMetalNorthWall, kPartFillFloor, kPartFillRock, 19);
    for (int y = 6; y <= 12; ++y)
        for (int x = 6; x <= 12; ++x) big.Floor(x, y, 0, kSecond + kPartMetalFloor);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{18, 0}, std::pair{0, 18}, std::pair{18, 18}}) big.Content(x, y, 0, kPartLamp);
    big.Content(1, 9, 0, kPartCrateStack);
    big.Content(17, 9, 0, kPartFuelDrum);
    big.GridNodes(0, 3, 1, {1, 1, 0, 1, 2, 1});
    std::vector<DemoMapBlock> quarters;
    for (int q = 0; q < 4; ++q) {
        const int ox = (q % 2) * 10;
        const int oy = (q / 2) * 10;
        DemoMapBlock block{"kbase_" + std::to_string(16 + q), MapBlockData(10, 10, 2), {}};
        for (int level = 0; level < 2; ++level)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) block.block.At(x, y, level) = big.data.Get(ox + x, oy + y, level);
        Builder part(10, 10, 2);
        part.data = block.block;
        for (const NodePlan& n : big.nodes)
            if (n.x >= ox && n.x < ox + 10 && n.y >= oy && n.y < oy + 10)
                part.nodes.push_back({n.x - ox, n.y - oy, n.level, n.rank, n.size});
        // A footprint that reaches into the next quarter is not part of
        // this block's promise.
        for (NodePlan& n : part.nodes)
            if ((n.x == 9 || n.y == 9) && n.size != kSmall && n.size != kFlying) n.size = kSmall;
        block.nodes = part.Records();
        quarters.push_back(block);
    }
    return quarters;
}

std::vector<DemoMapBlock> BaseBlocks() {
    std::vector<DemoMapBlock> out;
    for (int n = 0; n < 16; ++n) out.push_back(BaseRoom(n));
    for (DemoMapBlock& q : Hangar()) out.push_back(std::move(q));
    // No facility: solid ground.
    Builder rock(10, 10, 1, false, BaseLayout());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            rock.Floor(x, y, 0, kPartFillFloor);
            rock.Content(x, y, 0, kPartFillRock);
        }
    out.push_back(rock.Finish("kbase_20"));
    return out;
}

// ------------------------------------------------------ the alien base --

constexpr int kAlienWallWest = kPartAlienWestWall;
constexpr int kAlienWallNorth = kPartAlienNorthWall;

void AlienShell(Builder& b, int room) {
    BaseShell(b, kPartAlienFloor, kAlienWallWest, kAlienWallNorth, kPartAlienFillFloor, kPartAlienFillContent, room);
}

void AlienLights(Builder& b, int room) {
    for (int y = 1; y < room; y += 6)
        for (int x = 1; x < room; x += 6)
            if (b.Get(x, y, 0, kContent) < 0) b.Content(x, y, 0, kPartAlienLight);
}

DemoMapBlock AlienRoom(int n) {
    Rng rng(700u + static_cast<uint32_t>(n));
    const bool big = n == 0 || n == 6 || n == 12 || n == 15;
    const int size = big ? 20 : 10;
    const int room = size - 1;
    Builder b(size, size, 2, false, AlienBaseLayout());
    AlienShell(b, room);
    const int variant = kPartAlienCorridorFloor + n % 5;
    for (int y = 0; y < room; ++y)
        for (int x = 0; x < room; ++x)
            if ((x + y) % 4 == 0) b.Floor(x, y, 0, variant);
    AlienLights(b, room);

    if (n == 4) {
        // The entrance: a platform reached by stairs from the west, where
        // the squad's gear is laid out.
        b.FloorArea(4, 4, 4, 4, 1, kPartAlienFloor);
        b.Content(2, 5, 0, kPartAlienStairsLow);
        b.Content(3, 5, 0, kPartAlienStairsHigh);
        b.Content(7, 7, 1, kPartAlienLight);
        b.GridNodes(0, 2, 1, {1});
        for (auto [x, y] : {std::pair{5, 5}, std::pair{6, 4}, std::pair{4, 6}, std::pair{6, 6}}) b.Node(x, y, 1, 1);
        return b.Finish("zbase_4");
    }
    if (n == 0 || n == 15) {
        // The control room: a raised dais and, in the final base, the
        // control itself on a platform in the west.
        b.FloorArea(8, 8, 5, 5, 1, kPartAlienFloor);
        b.Content(6, 10, 0, kPartAlienStairsLow);
        b.Content(7, 10, 0, kPartAlienStairsHigh);
        b.Content(10, 10, 1, kPartPowerSource);
        for (auto [x, y] : {std::pair{4, 4}, std::pair{14, 4}, std::pair{4, 14}, std::pair{14, 14}}) b.Content(x, y, 0, kPartAlienDevice);
        if (n == 15) {
            b.FloorArea(1, 8, 4, 4, 1, kPartAlienFloor);
            b.Content(6, 9, 0, kPartAlienStairsLow);
            b.Content(5, 9, 0, kPartAlienStairsHigh);
            for (auto [x, y] : {std::pair{2, 9}, std::pair{3, 9}, std::pair{2, 10}, std::pair{3, 10}})
                b.Content(x, y, 1, kPartAlienDevice);
            for (auto [x, y] : {std::pair{1, 8}, std::pair{4, 11}}) b.Node(x, y, 1, 4);
        }
        for (auto [x, y] : {std::pair{9, 9}, std::pair{11, 9}, std::pair{9, 11}}) b.Node(x, y, 1, 4);
        for (auto [x, y, r] : {std::array{12, 12, 4}, std::array{3, 16, 3}, std::array{16, 3, 5}, std::array{16, 16, 7}})
            b.Node(x, y, r == 4 ? 1 : 0, static_cast<uint8_t>(r));
        b.GridNodes(0, 3, 1, {2, 0, 2, 2, 0});
        return b.Finish("zbase_" + std::to_string(n));
    }

    // Other rooms: one theme each, partitions with sliding doors.
    const int themes[] = {kPartStoragePod, kPartSurgeryCouch, kPartRationStore, kPartNavigationConsole,
                          kPartAlienDevice, kPartPowerSource};
    const int theme = themes[n % 6];
    if (!big && n % 3 == 1) {
        // A partition across the room with a door.
        for (int x = 0; x < room; ++x) b.North(x, 5, 0, x == 2 + n % 4 ? kPartAlienSlidingNorthDoor : kAlienWallNorth);
    }
    if (!big && n % 3 == 2) {
        for (int y = 0; y < room; ++y) b.West(5, y, 0, y == 2 + n % 4 ? kPartAlienSlidingWestDoor : kSecond + kAlienWallWest);
    }
    for (int i = 0; i < (big ? 10 : 3); ++i) {
        const int x = 1 + rng.Next(room - 2);
        const int y = 1 + rng.Next(room - 2);
        if ((x % 10 >= 3 && x % 10 <= 5) || (y % 10 >= 3 && y % 10 <= 5)) continue;   // keep the corridor lines open
        b.Content(x, y, 0, theme);
    }
    if (n == 8) {
        // A lift to a gallery.
        b.FloorArea(6, 1, 3, 3, 1, kPartAlienFloor);
        b.Floor(7, 2, 0, kPartAlienLiftFloor);
        b.Floor(7, 2, 1, kPartAlienLiftFloor);
        b.Content(7, 2, 0, -1);
        b.Node(6, 1, 1, 2);
    }
    b.GridNodes(0, 3, 1, n % 4 == 3 ? std::initializer_list<uint8_t>{2, 3, 0, 5, 2, 7} : std::initializer_list<uint8_t>{0, 2, 2, 0});
    return b.Finish("zbase_" + std::to_string(n));
}

std::vector<DemoMapBlock> AlienBaseBlocks() {
    std::vector<DemoMapBlock> out;
    for (int n = 0; n < 16; ++n) out.push_back(AlienRoom(n));
    return out;
}

// ---------------------------------------------------------------- mars --

std::vector<DemoMapBlock> MarsBlocks() {
    Style s;
    s.floors = {kPartGround, kPartGrassFloor + 2, kPartGrassFloor + 5};
    s.scatter = {kPartRocks, kPartBoulder, kPartWreckage, kPartRocks};
    s.furniture = {kPartAlienDevice, kPartStoragePod};
    // Alien buildings of the "z_wall02" set.
    s.inside = kPartAlienFloor;
    s.wallWest = kSecond + kPartAlienWestWall;
    s.wallNorth = kSecond + kPartAlienNorthWall;
    s.doorWest = kSecond + kPartAlienSlidingWestDoor;
    s.doorNorth = kSecond + kPartAlienSlidingNorthDoor;
    s.windowWest = kSecond + kPartAlienWestWall;
    s.windowNorth = kSecond + kPartAlienNorthWall;
    s.lamp = kPartAlienLight;
    s.stairsLow = kPartAlienStairsLow;
    s.stairsHigh = kPartAlienStairsHigh;
    const std::string kinds = "gorhordHoHB";
    std::vector<DemoMapBlock> out;
    for (size_t n = 0; n < kinds.size(); ++n)
        out.push_back(TerrainBlock("mars" + std::to_string(n), 900u + static_cast<uint32_t>(n), kinds[n], s, kPartRocks));
    return out;
}

// ------------------------------------------------------- landing craft --

// A cabin on the upper level over the ground of the terrain, with a ramp
// of stairs down at its tail.
DemoMapBlock CraftCabin(const std::string& name, int rows, int columns, int x0, int x1, int y0, int y1, int rampX,
                        int rampWidth) {
    Builder b(rows, columns, 2, true);
    b.FloorArea(x0, y0, x1 - x0 + 1, y1 - y0 + 1, 1, kPartMetalFloor);
    for (int y = y0; y <= y1; ++y) {
        b.West(x0, y, 1, kPartHullWestWall);
        b.West(x1 + 1, y, 1, kPartHullWestWall + 1);
    }
    for (int x = x0; x <= x1; ++x) {
        b.North(x, y0, 1, kPartMetalNorthWall);
        if (x < rampX || x >= rampX + rampWidth) b.North(x, y1 + 1, 1, kPartMetalNorthWall);
    }
    for (int x = rampX; x < rampX + rampWidth; ++x) {
        b.Content(x, y1 + 1, 0, kPartStairsHigh);
        b.Content(x, y1 + 2, 0, kPartStairsLow);
    }
    for (auto [x, y] : {std::pair{x0, y0 + 1}, std::pair{x1, y0 + 1}, std::pair{x0, y1 - 1}, std::pair{x1, y1 - 1}})
        b.Content(x, y, 0, kPartSupport);
    b.Content(x0, y0, 1, kPartLamp);
    return {name, b.data, {}};
}

DemoMapBlock Veldrake() {
    // An octagon around (8, 5) on the upper level; the diagonal walls are
    // the ones the battle swaps for the craft's own hull parts.
    Builder b(10, 20, 2, true);
    const int rowFirst[] = {7, 6, 5, 5, 5, 6, 7};
    const int rowLast[] = {8, 9, 10, 10, 10, 9, 8};
    for (int i = 0; i < 7; ++i) {
        const int y = 2 + i;
        for (int x = rowFirst[i]; x <= rowLast[i]; ++x) b.Floor(x, y, 1, kPartMetalFloor);
        b.West(rowFirst[i], y, 1, kPartHullWestWall);
        if (y != 5) b.West(rowLast[i] + 1, y, 1, kPartHullWestWall + 1);
        if (i == 0 || i == 6) {
            for (int x = rowFirst[i]; x <= rowLast[i]; ++x) b.North(x, i == 0 ? y : y + 1, 1, kPartMetalNorthWall);
        }
    }
    // The ramp leaves through the east side.
    b.Content(11, 5, 0, kPartStairsHigh);
    b.Content(12, 5, 0, kPartStairsLow);
    for (auto [x, y] : {std::pair{6, 3}, std::pair{10, 3}, std::pair{6, 7}, std::pair{10, 7}}) b.Content(x, y, 0, kPartSupport);
    b.Content(8, 5, 1, kPartLamp);
    return {"veldrake", b.data, {}};
}

std::vector<DemoMapBlock> CraftBlocks() {
    return {CraftCabin("plane", 20, 10, 4, 5, 8, 17, 4, 2), Veldrake(), CraftCabin("tormask", 20, 10, 3, 6, 8, 17, 4, 2)};
}

// ----------------------------------------------------------------- ZAVs --

struct ZavShape {
    const char* name;
    int size;        // block side
    int x0, y0, w, h;
    bool upper;      // an upper deck with a lift
    int theme;       // the crew's room content
    std::vector<std::array<int, 3>> crew;   // x, y, rank of the nodes inside
};

DemoMapBlock ZavBlock(const ZavShape& z) {
    Builder b(z.size, z.size, z.upper ? 2 : 1, true);
    const int x1 = z.x0 + z.w - 1;
    const int y1 = z.y0 + z.h - 1;
    const bool plain = z.size == 10;
    const int west = plain ? kPartAlienWestWall : kSecond + kPartAlienWestWall;
    const int north = plain ? kPartAlienNorthWall : kSecond + kPartAlienNorthWall;
    b.FloorArea(z.x0, z.y0, z.w, z.h, 0, kPartAlienHullFloor);
    b.Walls(z.x0, z.y0, z.w, z.h, 0, west, north);
    b.West(z.x0, z.y0 + z.h / 2, 0, kPartAlienSlidingWestDoor);
    b.North(z.x0 + z.w / 2, y1 + 1, 0, kPartAlienSlidingNorthDoor);
    b.Content(z.x0 + 1, z.y0, 0, kPartNavigationConsole);
    b.Content(x1, z.y0, 0, kPartPowerSource);
    b.Content(z.x0 + z.w / 2, z.y0 + z.h / 2 - 1, 0, kPartAlienLight);
    if (z.w >= 8) {
        // A bulkhead with a door between the bridge and the crew's rooms.
        const int wy = z.y0 + z.h / 2 + 1;
        for (int x = z.x0; x <= x1; ++x) b.North(x, wy, 0, x == z.x0 + 2 ? kPartAlienSlidingNorthDoor : north);
        for (int x = z.x0 + 4; x < x1; x += 2) b.Content(x, y1 - 1, 0, z.theme);
    }
    if (z.upper) {
        const int ux = z.x0 + 1;
        const int uy = z.y0 + 1;
        b.FloorArea(ux, uy, z.w - 2, 3, 1, kPartAlienHullFloor);
        b.Walls(z.x0, z.y0, z.w, z.h, 1, west, north);
        b.Floor(ux + 1, uy + 1, 0, kPartAlienLiftFloor);
        b.Floor(ux + 1, uy + 1, 1, kPartAlienLiftFloor);
        b.Content(ux + 1, uy + 1, 0, -1);
        b.Content(ux + z.w - 3, uy, 1, kPartAlienLight);
    }
    for (const auto& c : z.crew) b.Node(c[0], c[1], c[2] >= 10 ? 1 : 0, static_cast<uint8_t>(c[2] % 10));
    // Around the hull, on the ground the ZAV came down on.
    for (int y = 1; y < z.size; y += 3)
        for (int x = 1; x < z.size; x += 3)
            if (x < z.x0 - 1 || x > x1 + 1 || y < z.y0 - 1 || y > y1 + 1) b.Node(x, y, 0, (x + y) % 2 ? 0 : 2);
    return b.Finish(z.name);
}

std::vector<DemoMapBlock> ZavBlocks() {
    // Crew ranks: + 10 puts the node on the upper deck.
    const std::vector<ZavShape> shapes = {
        {"zav1a", 10, 3, 3, 4, 4, false, kPartStoragePod, {{4, 4, 2}, {5, 5, 2}}},
        {"zav_110", 10, 2, 3, 6, 4, false, kPartStoragePod, {{4, 5, 3}, {3, 5, 2}, {5, 4, 2}, {6, 5, 3}}},
        {"zav_120", 10, 3, 2, 4, 6, false, kPartRationStore, {{4, 4, 3}, {5, 5, 2}, {4, 6, 2}, {5, 3, 3}}},
        {"zav_130", 20, 5, 5, 10, 10, true, kPartSurgeryCouch,
         {{6, 9, 3}, {8, 9, 3}, {10, 9, 5}, {12, 9, 5}, {7, 12, 7}, {11, 12, 7}, {9, 7, 14}, {11, 7, 14}, {7, 13, 2}, {12, 13, 2}}},
        {"zav_140", 20, 5, 5, 10, 10, true, kPartAlienDevice,
         {{6, 9, 3}, {8, 9, 3}, {10, 9, 5}, {12, 9, 5}, {7, 12, 7}, {11, 12, 7}, {9, 7, 14}, {11, 7, 14}, {7, 13, 2}, {12, 13, 2}}},
        {"zav_150", 20, 4, 4, 12, 12, true, kPartStoragePod,
         {{5, 9, 3}, {7, 9, 3}, {9, 9, 3}, {11, 9, 5}, {13, 9, 5}, {14, 9, 5}, {6, 13, 7}, {8, 6, 14}, {10, 6, 14},
          {12, 6, 14}, {9, 13, 2}, {12, 13, 2}, {14, 14, 2}}},
        {"zav_170", 20, 4, 4, 12, 12, true, kPartSurgeryCouch,
         {{5, 9, 3}, {7, 9, 3}, {9, 9, 3}, {11, 9, 5}, {13, 9, 5}, {14, 9, 5}, {6, 13, 7}, {8, 6, 14}, {10, 6, 14},
          {12, 6, 14}, {9, 13, 2}, {12, 13, 2}, {14, 14, 2}}},
        {"zav_160", 20, 3, 3, 14, 14, true, kPartStoragePod,
         {{4, 10, 3}, {6, 10, 3}, {8, 10, 3}, {10, 10, 3}, {12, 10, 5}, {14, 10, 5}, {15, 11, 5}, {13, 11, 5}, {5, 14, 7},
          {9, 14, 7}, {7, 5, 14}, {9, 5, 14}, {11, 5, 14}, {13, 5, 2}, {12, 15, 2}, {15, 15, 2}, {4, 15, 2}}},
    };
    std::vector<DemoMapBlock> out;
    for (const ZavShape& z : shapes) out.push_back(ZavBlock(z));
    return out;
}

// ----------------------------------------------------------------- art --

// Colour families of the demo palettes (16 + 16 f + shade).
enum Family : int { kGrey = -1, kRed = 0, kOrange, kYellow, kLime, kGreen, kTeal, kCyan, kSky, kBlue, kViolet,
                    kMagenta, kPink, kBrown, kSkin, kOlive };

uint8_t Colour(int family, int shade) {
    shade = std::clamp(shade, 0, 13);   // 254 and 255 end RLE rows and frames
    if (family < 0) return static_cast<uint8_t>(1 + shade);
    return static_cast<uint8_t>(16 + 16 * family + shade);
}

struct SetColours {
    const char* name;
    int ground, wall, accent, plant;
};

constexpr SetColours kSetColours[] = {
    {"jungle", kGreen, kBrown, kOrange, kLime},     {"cultivat", kOlive, kBrown, kYellow, kLime},
    {"barn", kBrown, kRed, kYellow, kOlive},        {"forest", kGreen, kBrown, kOrange, kGreen},
    {"kbase1", kGrey, kSky, kCyan, kGreen},         {"kbase2", kGrey, kTeal, kYellow, kGreen},
    {"z_base", kViolet, kMagenta, kCyan, kPink},    {"z_wall02", kMagenta, kViolet, kCyan, kPink},
    {"z_pods", kPink, kViolet, kCyan, kMagenta},    {"brain", kMagenta, kPink, kYellow, kViolet},
    {"roads", kGrey, kSkin, kYellow, kGreen},       {"urbits", kOrange, kSkin, kSky, kGreen},
    {"urban", kSkin, kRed, kSky, kGreen},           {"frniture", kBrown, kSkin, kRed, kOlive},
    {"desert", kYellow, kOrange, kBrown, kOlive},   {"mount", kBrown, kGrey, kOrange, kGreen},
    {"polar", kCyan, kSky, kBlue, kTeal},           {"mars", kRed, kMagenta, kOrange, kBrown},
    {"plane", kGrey, kSky, kYellow, kGreen},        {"veldrake", kGrey, kBlue, kYellow, kGreen},
    {"tormask", kGrey, kTeal, kYellow, kGreen},     {"zav1", kLime, kTeal, kCyan, kGreen},
    {"z_ext02", kViolet, kBlue, kCyan, kPink},      {"z_bits", kLime, kViolet, kYellow, kGreen},
    {"z_disec2", kPink, kRed, kCyan, kMagenta},     {"z_oper2", kCyan, kBlue, kMagenta, kTeal},
};

constexpr int kFrameW = 32;
constexpr int kFrameH = 40;

void Diamond(Bitmap8& b, uint8_t fill, uint8_t edge) {
    for (int dy = 0; dy < 16; ++dy) {
        const int half = dy < 8 ? 2 * dy + 2 : 2 * (15 - dy) + 2;
        for (int x = 16 - half; x < 16 + half; ++x) b.Set(x, 24 + dy, (x == 16 - half || x == 15 + half) ? edge : fill);
    }
}

// A wall along the tile's west (left) or north (right) upper edge.
void Panel(Bitmap8& b, bool west, int height, uint8_t fill, uint8_t top, int holeFrom = 0, int holeTo = 0) {
    for (int i = 0; i < 16; ++i) {
        const int x = west ? i : 16 + i;
        const int base = west ? 32 - i / 2 : 24 + i / 2;
        for (int h = 0; h <= height; ++h) {
            if (h >= holeFrom && h < holeTo && i > 3 && i < 12) continue;
            b.Set(x, base - h, h == height ? top : fill);
        }
    }
}

void Box(Bitmap8& b, int x0, int x1, int top, int bottom, uint8_t fill, uint8_t light) {
    b.FillRect(x0, top, x1 - x0 + 1, bottom - top + 1, fill);
    b.FillRect(x0, top, x1 - x0 + 1, 2, light);
}

enum Shape { kShapeNone, kShapeFloor, kShapeMetal, kShapeWall, kShapeLowWall, kShapeWindow, kShapeDoor, kShapeBox,
             kShapePillar, kShapeTree, kShapeBush, kShapeGrass, kShapeLamp, kShapeStairsLow, kShapeStairsHigh,
             kShapeRock, kShapeRubble, kShapePost, kShapeDevice, kShapeLight, kShapeFill, kShapeHull };

struct PartArt {
    Shape shape;
    bool west = false;   // walls
};

PartArt ArtOf(int part) {
    switch (part) {
        case kPartGround: case kPartScorched: case kPartFillFloor: case kPartWeakFloor: return {kShapeFloor};
        case kPartFillRock: case kPartAlienFillContent: return {kShapeFill};
        case kPartSupport: case kPartCornerPost: return {kShapePost};
        case kPartStairsLow: case kPartAlienStairsLow: return {kShapeStairsLow};
        case kPartStairsHigh: case kPartAlienStairsHigh: return {kShapeStairsHigh};
        case kPartLiftFloor: case kPartAlienLiftFloor: case kPartMetalFloor: case kPartAlienHullFloor:
        case kPartAlienFloor: case kPartAlienFillFloor: return {kShapeMetal};
        case kPartLamp: return {kShapeLamp};
        case kPartRubble: case kPartWreckedPowerSource: return {kShapeRubble};
        case kPartBrickWestWall: case kPartMetalWestWall: case kPartAlienWestWall: case kPartAlienJoinWestWall:
            return {kShapeWall, true};
        case kPartBrickNorthWall: case kPartMetalNorthWall: case kPartAlienNorthWall: case kPartAlienJoinNorthWall:
            return {kShapeWall, false};
        case kPartBrokenWestWall: case kPartWestFence: return {kShapeLowWall, true};
        case kPartBrokenNorthWall: case kPartNorthFence: return {kShapeLowWall, false};
        case kPartWestWindow: return {kShapeWindow, true};
        case kPartNorthWindow: return {kShapeWindow, false};
        case kPartHingedWestDoor: case kPartHingedAlienWestDoor: case kPartSlidingWestDoor:
        case kPartAlienSlidingWestDoor: return {kShapeDoor, true};
        case kPartHingedNorthDoor: case kPartHingedAlienNorthDoor: case kPartSlidingNorthDoor:
        case kPartAlienSlidingNorthDoor: return {kShapeDoor, false};
        case kPartCrateStack: case kPartCrate: case kPartTable: case kPartBench: case kPartStoragePod:
        case kPartRationStore: case kPartSurgeryCouch: case kPartNavigationConsole: return {kShapeBox};
        case kPartFuelDrum: case kPartCactus: return {kShapePillar};
        case kPartTree: return {kShapeTree};
        case kPartBush: case kPartHedge: return {kShapeBush};
        case kPartTallGrass: case kPartStump: return {kShapeGrass};
        case kPartBoulder: case kPartRocks: case kPartWreckage: return {kShapeRock};
        case kPartPowerSource: case kPartAlienDevice: return {kShapeDevice};
        case kPartAlienLight: return {kShapeLight};
        default: break;
    }
    if (part >= kPartHullWestWall && part <= kPartLastHullWall) return {kShapeHull, true};
    if (part >= kPartGrassFloor && part <= kPartLastFloorVariant) return {kShapeFloor};
    if (part >= kPartAlienCorridorFloor && part < kPartAlienJoinNorthWall) return {kShapeMetal};
    return {kShapeNone};
}

Bytes PartFrame(int part, const SetColours& c) {
    Bitmap8 b(kFrameW, kFrameH);
    const PartArt art = ArtOf(part);
    const int tone = part % 4;   // neighbours in the catalogue differ a little
    switch (art.shape) {
        case kShapeNone: return EmptyRleFrame();
        case kShapeFloor:
            Diamond(b, Colour(c.ground, 5 + tone), Colour(c.ground, 3));
            for (int i = 0; i < 6; ++i) b.Set(6 + (i * 7 + part) % 20, 28 + (i * 5 + part) % 8, Colour(c.plant, 8));
            break;
        case kShapeMetal:
            Diamond(b, Colour(c.wall, 4 + tone), Colour(c.wall, 2));
            b.Line(8, 28, 24, 36, Colour(c.wall, 8));
            b.Line(8, 36, 24, 28, Colour(c.wall, 8));
            break;
        case kShapeFill: Box(b, 2, 29, 8, 36, Colour(c.ground, 2), Colour(c.ground, 4)); break;
        case kShapeWall: Panel(b, art.west, 24, Colour(c.wall, 6 + tone), Colour(c.wall, 11)); break;
        case kShapeHull: Panel(b, art.west, 24, Colour(c.wall, 8), Colour(c.accent, 10)); break;
        case kShapeLowWall: Panel(b, art.west, 9, Colour(c.wall, 7), Colour(c.wall, 11)); break;
        case kShapeWindow: Panel(b, art.west, 24, Colour(c.wall, 6), Colour(c.wall, 11), 9, 17); break;
        case kShapeDoor:
            Panel(b, art.west, 24, Colour(c.wall, 5), Colour(c.wall, 11));
            Panel(b, art.west, 18, Colour(c.accent, 7), Colour(c.accent, 10));
            break;
        case kShapeBox: Box(b, 9, 22, 22 - 2 * tone, 35, Colour(c.accent, 6), Colour(c.accent, 10)); break;
        case kShapePillar: Box(b, 13, 18, 14, 35, Colour(c.accent, 7), Colour(c.accent, 11)); break;
        case kShapeTree:
            b.FillRect(15, 20, 3, 15, Colour(kBrown, 5));
            b.FillCircle(16, 13, 9, Colour(c.plant, 7));
            b.FillCircle(14, 11, 4, Colour(c.plant, 10));
            break;
        case kShapeBush: b.FillCircle(16, 29, 6, Colour(c.plant, 8)); break;
        case kShapeGrass:
            for (int x = 9; x < 24; x += 3) b.Line(x, 34, x + 1, 26, Colour(c.plant, 9));
            break;
        case kShapeLamp:
            b.FillRect(15, 8, 2, 27, Colour(kGrey, 9));
            b.FillCircle(16, 7, 3, Colour(kYellow, 13));
            break;
        case kShapeStairsLow:
            Box(b, 6, 25, 28, 36, Colour(c.wall, 6), Colour(c.wall, 10));
            break;
        case kShapeStairsHigh:
            Box(b, 6, 25, 28, 36, Colour(c.wall, 6), Colour(c.wall, 10));
            Box(b, 6, 25, 20, 27, Colour(c.wall, 7), Colour(c.wall, 11));
            Box(b, 6, 25, 12, 19, Colour(c.wall, 8), Colour(c.wall, 12));
            break;
        case kShapeRock: b.FillCircle(16, 29, 7, Colour(kGrey, 6 + tone)); break;
        case kShapeRubble:
            for (int i = 0; i < 5; ++i) b.FillCircle(9 + 4 * i, 32 + (i % 2), 2, Colour(kGrey, 5 + i));
            break;
        case kShapePost: Box(b, 14, 17, 8, 34, Colour(c.wall, 9), Colour(c.wall, 12)); break;
        case kShapeDevice:
            Box(b, 10, 21, 16, 35, Colour(c.accent, 5), Colour(c.accent, 12));
            b.FillCircle(16, 22, 3, Colour(c.accent, 13));
            break;
        case kShapeLight: b.FillCircle(16, 32, 4, Colour(c.accent, 13)); break;
    }
    return EncodeRleFrame(b);
}

// A sliding door in phase 0 (shut) .. 7 (open): the leaf slides into the
// wall.
Bytes DoorFrame(bool west, int phase, const SetColours& c) {
    Bitmap8 b(kFrameW, kFrameH);
    Panel(b, west, 24, Colour(c.wall, 5), Colour(c.wall, 11), 0, 20);
    const int leaf = 20 * (7 - phase) / 7;
    if (leaf > 0) Panel(b, west, leaf, Colour(c.accent, 8), Colour(c.accent, 11));
    return EncodeRleFrame(b);
}

Bytes TileSetSprites(const SetColours& c) {
    std::vector<Bytes> frames;
    for (int i = 0; i < kDoorFramesBase; ++i) frames.push_back(i < kDemoPartCount ? PartFrame(i, c) : EmptyRleFrame());
    const bool doorWest[4] = {true, false, true, false};   // the four sliding doors in catalogue order
    for (int door = 0; door < 4; ++door)
        for (int phase = 0; phase < 8; ++phase) frames.push_back(DoorFrame(doorWest[door], phase, c));
    return BuildSpr(frames);
}

}  // namespace

std::vector<DemoMapBlock> DemoMapBlocks() {
    std::vector<DemoMapBlock> all;
    for (std::vector<DemoMapBlock> part : {TerrainBlocks(), BaseBlocks(), AlienBaseBlocks(), MarsBlocks(), CraftBlocks(),
                                           ZavBlocks()})
        for (DemoMapBlock& b : part) all.push_back(std::move(b));
    return all;
}

void AddDemoMapBlocks(ArchiveWriter& main) {
    main.Add("kbase1.mc1", BuildMc1(BaseLayout().records));
    main.Add("z_base.mc1", BuildMc1(AlienBaseLayout().records));
    for (const DemoMapBlock& b : DemoMapBlocks()) {
        main.Add(b.name + ".ma1", BuildMa1(b.block));
        if (!b.nodes.empty()) main.Add(b.name + ".rmp", BuildRmp(b.nodes));
    }
}

void AddDemoTileArt(ArchiveWriter& main) {
    for (const SetColours& c : kSetColours) main.Add(std::string(c.name) + ".spr", TileSetSprites(c));
}

void AddDemoMaps(DemoSet& set) {
    AddDemoMapBlocks(set.main);
    AddDemoTileArt(set.main);
}

}  // namespace datakit
