/*
 * Computes the battle's light and landing-area tables and adds them to the main archive together
 * with the battle sprites. Each table has a function for its cell values and another for its byte
 * layout, so other values can be packed the same way.
 */
#include "tools/datakit/demo_battle.h"

#include <algorithm>
#include <cmath>

#include "tools/datakit/archive_file.h"
#include "tools/datakit/demo_battle_sprites.h"
#include "tools/datakit/demo.h"
#include "tools/datakit/demo_shots.h"

namespace datakit {

// The result always has 529 bytes: missing cells stay at 255 and surplus ones are ignored.
Bytes BuildLightmapDat(const std::vector<uint8_t>& darkness) {
    Bytes out(static_cast<size_t>(kLightmapSize * kLightmapSize), 255);
    std::copy_n(darkness.begin(), std::min(darkness.size(), out.size()), out.begin());
    return out;
}

// Cells are copied as they come, so the caller must pass rows times columns of them.
Bytes BuildShowshipDat(int rows, int columns, const std::vector<uint8_t>& cells) {
    Bytes out;
    PutU16(out, static_cast<uint32_t>(rows));
    PutU16(out, static_cast<uint32_t>(columns));
    out.insert(out.end(), cells.begin(), cells.end());
    return out;
}

std::vector<uint8_t> DemoLightFalloff() {
    std::vector<uint8_t> v;
    const int centre = kLightmapSize / 2;
    for (int y = 0; y < kLightmapSize; ++y)
        for (int x = 0; x < kLightmapSize; ++x) {
            // The distance from the centre cell sets the level: 11 cells straight out gives 17,
            // and a corner, about 15.6 away, gives 24. The cap of 250 is not reached at this size.
            const double d = std::sqrt(double((x - centre) * (x - centre) + (y - centre) * (y - centre)));
            // Light levels: 0 full light, 19 and above the darkest shade.
            v.push_back(static_cast<uint8_t>(std::min(250.0, d * 1.6)));
        }
    return v;
}

std::vector<uint8_t> DemoShowshipCells() {
    std::vector<uint8_t> v;
    // With even counts the centre falls between cells, at row 11.5 and column 8.5, which keeps the
    // oval symmetrical.
    const double cy = (kDemoShowshipRows - 1) / 2.0;
    const double cx = (kDemoShowshipColumns - 1) / 2.0;
    for (int r = 0; r < kDemoShowshipRows; ++r)
        for (int c = 0; c < kDemoShowshipColumns; ++c) {
            const double dy = (r - cy) / (kDemoShowshipRows / 2.0);
            const double dx = (c - cx) / (kDemoShowshipColumns / 2.0);
            // In row 0 only columns 6 to 11 pass: column 6 sums to about 0.996, column 5 to about
            // 1.07.
            v.push_back(dx * dx + dy * dy <= 1.0 ? 0 : 255);
        }
    return v;
}

void AddDemoBattleData(ArchiveWriter& main) {
    main.Add("lightmap.dat", BuildLightmapDat(DemoLightFalloff()));
    main.Add("showship.dat", BuildShowshipDat(kDemoShowshipRows, kDemoShowshipColumns, DemoShowshipCells()));
}

void AddDemoBattle(DemoSet& set) {
    AddDemoBattleData(set.main);
    set.main.Add("bullets.spr", BuildDemoBullets());
    set.main.Add("floorob.spr", BuildDemoFloorObjects());
    AddDemoBattleSprites(set.main);
}

}  // namespace datakit
