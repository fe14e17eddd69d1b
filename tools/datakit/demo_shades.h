// The demo palettes' shared layout, for the pictures drawn on them: 0
// black, 1..15 a grey ramp, then 15 colour families of 16 shades each,
// darkest first.
#pragma once

#include <cstdint>

namespace datakit {

constexpr int kShadeFamilies = 15;

enum Family { kRed, kOrange, kYellow, kLime, kGreen, kTeal, kCyan, kSky, kBlue, kViolet, kMagenta, kPink, kBrown,
              kSkin, kOlive };

// Family f, shade s: index 16 + 16 f + s.
constexpr uint8_t Shade(int family, int shade) { return static_cast<uint8_t>(16 + 16 * family + shade); }

}  // namespace datakit
