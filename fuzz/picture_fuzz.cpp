// ".pad" pictures through Picture, drawn the ways the screens draw them, at
// the corner, centred, and hanging off every edge.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/picture.h"
#include "platform/surface.h"

namespace {

constexpr int32_t kPlaces[][2] = {{0, 0}, {100, 150}, {-37, -11}, {230, 310}, {-70000, 5}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzArchive archive({{"fuzz.pad", {data, size}}});
    Picture picture;
    picture.Init();
    if (picture.Load("fuzz", 1)) {
        for (const auto& place : kPlaces) {
            picture.x = place[0];
            picture.y = place[1];
            picture.Draw();
            picture.DrawKeyed(0);
        }
        const Image image = picture.GetImage();
        DrawImageBlended(-3, 7, image, &gPalettes[1], 128);
        DrawImageAlphaMapped(5, -2, image, &gPalettes[1], image);
    }
    picture.Free();
    return 0;
}
