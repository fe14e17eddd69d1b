#include "tools/datakit/demo_shots.h"

#include <vector>

#include "tools/datakit/demo_battle_sprites.h"
#include "tools/datakit/demo_items.h"
#include "tools/datakit/spr_writer.h"

namespace datakit {

namespace {

uint8_t Colour(int family, int shade) { return static_cast<uint8_t>(16 + 16 * family + shade); }

constexpr int kRed = 0, kOrange = 1, kYellow = 2, kGreen = 4, kCyan = 6, kBlue = 8, kViolet = 9, kOlive = 14;

}  // namespace

Bytes BuildDemoBullets() {
    // Bullets glow yellow, beams cyan, plasma green, fire orange, rockets
    // red: each frame its own colour and size, so every style reads apart.
    constexpr int kFamilies[] = {kYellow, kCyan, kGreen, kOrange, kRed, kViolet, kBlue};
    std::vector<Bytes> frames{EmptyRleFrame()};
    for (int k = 1; k < kDemoBulletFrames; ++k) {
        if (k == kDemoFloorMarkFrame) {
            // No trail uses frame 7: it marks items lying on a floor, a
            // small cross on the cell's diamond.
            Bitmap8 cell(32, 40);
            cell.Line(10, 32, 22, 32, Colour(kYellow, 14));
            cell.Line(16, 29, 16, 35, Colour(kYellow, 14));
            frames.push_back(EncodeRleFrame(cell));
            continue;
        }
        Bitmap8 b(8, 8);
        const int radius = 1 + k % 3;
        b.FillCircle(4, 4, radius, Colour(kFamilies[k % 7], 9));
        b.Set(4, 4, Colour(kFamilies[k % 7], 15));
        frames.push_back(EncodeRleFrame(b));
    }
    return BuildSpr(frames);
}

Bytes BuildDemoFloorObjects() {
    std::vector<Bytes> frames;
    for (int n = 1; n < kDemoItemTypeCount; ++n) {
        Bitmap8 b(12, 8);
        if (n == 14) {
            // The flare: a stick with a burning tip.
            b.Line(2, 6, 9, 3, Colour(kRed, 8));
            b.FillCircle(10, 2, 1, Colour(kYellow, 15));
        } else if (n >= 15 && n <= 19) {
            b.FillCircle(6, 4, 3, Colour(kOlive, 7));
            b.Set(6, 1, Colour(kOlive, 13));
        } else {
            b.FillRect(2, 3, 8, 3, Colour(n % 15, 7));
        }
        frames.push_back(EncodeRleFrame(b));
    }
    return BuildSpr(frames);
}

}  // namespace datakit
