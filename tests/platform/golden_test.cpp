// Golden captures: the demo font (every printable character) and a demo
// picture with sprites at several light levels, drawn into the back buffer,
// presented on the headless device and compared pixel for pixel with the
// reference PNG in tests/platform/golden/.
//
// When the art changes on purpose, regenerate the reference with:
//   KORVANE_UPDATE_GOLDEN=1 build/<dir>/tests/platform_golden_test
// and look at the new PNG before keeping it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "battle/game_object.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/sprite_bank.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "tests/platform/draw_fixture.h"
#include "tools/datakit/pad_writer.h"
#include "tools/datakit/spr_writer.h"
#include "tests/support/headless_start.h"
#include "tests/support/png_capture.h"

namespace {

// Indices of the demo palettes: 16 + 16 family + shade.
constexpr uint8_t Shade(int family, int shade) { return static_cast<uint8_t>(16 + 16 * family + shade); }

// A few sprites of the test's own: a ringed ball and an arrow.
datakit::Bytes TestSprites() {
    datakit::Bitmap8 ball(24, 24);
    ball.FillCircle(11, 11, 11, Shade(2, 15));
    ball.FillCircle(11, 11, 7, Shade(1, 12));
    ball.FillCircle(8, 8, 3, 15);
    ball.FillCircle(14, 14, 2, 0);   // a hole: transparent inside the frame
    datakit::Bitmap8 arrow(20, 20);
    for (int i = 0; i < 10; ++i) arrow.Line(10 - i, i, 10 + i, i, Shade(4, 14));
    arrow.FillRect(7, 10, 7, 9, Shade(4, 9));
    return datakit::BuildSpr({datakit::EncodeRleFrame(ball), datakit::EncodeRleFrame(arrow)});
}

void DrawScene(int sprites) {
    FillRect(0, 0, 240, 320, 0, 0, 0);

    // Every printable character, three lines.
    SetTextColours(255, 255, 255, 90, 90, 90);
    std::string all;
    for (int c = 32; c < 127; ++c) all.push_back(static_cast<char>(c));
    DrawText(2, 0, all.substr(0, 32).c_str());
    SetTextColours(240, 220, 40, 60, 40, 0);
    DrawText(2, 16, all.substr(32, 32).c_str());
    SetTextColours(120, 230, 255, 0, 40, 90);
    DrawText(2, 32, all.substr(64).c_str());

    // A picture cut by the bottom edge, with sprites over it.
    Picture picture;
    picture.Init();
    ASSERT_TRUE(picture.Load("endmiss", 18));
    picture.x = 0;
    picture.y = 56;
    picture.Draw();
    picture.Free();
    gGame.spritePaletteBase = 18;
    for (int i = 0; i < 5; ++i) {
        gSpriteBank.DrawFrame(10 + 45 * i, 100, sprites, 4 * i);   // light levels 0, 4, 8, 12, 16
        gSpriteBank.DrawFrame(12 + 45 * i, 140, sprites + 1, 4 * i);
    }
    gSpriteBank.DrawFrame(-8, 180, sprites, 0);    // clipped on the left
    gSpriteBank.DrawFrame(228, 300, sprites + 1, 0);   // and at the bottom right
    BlendRectRgb(20, 200, 200, 40, 0, 0, 255, 128);
    SetTextColours(255, 255, 255, 0, 0, 0);
    const char* caption = "Light levels 0 to 16";
    DrawText(120 - GetTextWidth(caption) / 2, 212, caption);
}

TEST(Golden, DemoFontPictureAndSprites) {
    datakit::DemoSet set;
    datakit::AddDemoArt(set);
    set.main.Add("goldspr.spr", TestSprites());

    ASSERT_TRUE(testsupport::StartHeadless(testsupport::HeadlessOptions(), testsupport::kDisplay));
    ASSERT_EQ(gDisplayMode, kDisplayPortrait240);
    drawtest::LoadArchives(set);
    ASSERT_NE(gBackBuffer, nullptr);

    gGame.gamma = 3;
    LoadBattlePalettes();
    gSpriteBank.Reset();
    gSpriteBank.namedFirstFrames[kFirstFont] = gSpriteBank.frameTotal;
    gSpriteBank.LoadSet("font");
    gSpriteBank.LoadSet("goldspr");
    gSpriteBank.BuildIndex();
    ASSERT_EQ(gSpriteBank.frameCount[0], 256);
    ASSERT_EQ(gSpriteBank.frameCount[1], 2);
    DrawScene(gSpriteBank.firstFrame[1]);
    PresentFrame();

    const std::string reference = std::string(KORVANE_SOURCE_DIR) + "/tests/platform/golden/demo_art.png";
    const std::string captured = drawtest::FreshDir() + "/demo_art.png";
    ASSERT_TRUE(host::headless::CaptureFrame(captured));
    if (testsupport::UpdatingGoldens()) {
        std::filesystem::copy_file(captured, reference, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << reference;
    }
    EXPECT_TRUE(testsupport::MatchesGolden(captured, reference));
    gSpriteBank.Free();
    UnloadGameData();
    host::DestroyMainWindow();
    host::Stop();
}

}  // namespace
