/*
 * Drives Button through HandleStylus, Draw, Place, Setup and Free, and checks its return values,
 * state, callback count and the pixels it leaves. HandleStylus gets a point, whether the pen is
 * down, and a flag that asks for a repeat of a held press. Press and release tests need no screen:
 * they read the state and gCalls, which CountCall raises. Picture tests need gBackBuffer and
 * gPalettes set before anything is drawn, either by BackBuffer or by loading a small data set.
 */
#include "platform/button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "battle/game_object.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "tests/platform/draw_fixture.h"
#include "tools/datakit/pad_writer.h"

namespace {

// Keeps its value from one test to the next, so a test that checks it sets it to 0 first.
int gCalls = 0;
void CountCall() { ++gCalls; }

// A picture with data of its own, as if loaded: w x h of palette index 5.
Picture* MakePicture(int w, int h) {
    datakit::Bytes pad = datakit::BuildPad(datakit::Bitmap8(w, h, 5));
    Picture* p = new Picture;
    p->Init();
    // The packed bytes in pad go away on return, so the picture needs a heap copy.
    p->data = new uint8_t[pad.size()];
    std::copy(pad.begin(), pad.end(), p->data);
    p->dataSize = static_cast<uint32_t>(pad.size());
    p->width = static_cast<uint16_t>(w);
    p->height = static_cast<uint16_t>(h);
    // Index 5 is looked up in gPalettes[1], where BackBuffer puts 0xF800, so a drawn pixel is
    // never 0 and Lit can count it.
    p->paletteSlot = 1;
    return p;
}

// Sets no position or enabled flag: the tests rely on Init giving an enabled, released button at
// 0,0.
Button MakeButton(uint8_t kind, int w, int h) {
    Button b;
    b.Init();
    b.kind = kind;
    b.width = static_cast<uint16_t>(w);
    b.height = static_cast<uint16_t>(h);
    b.callback = CountCall;
    return b;
}

// Stands in for the loaded game's screen for as long as it is in scope. gBackBuffer points into
// this object, so it has to outlive every draw of the test.
struct BackBuffer {
    Surface surface;
    BackBuffer() {
        surface.Init();
        surface.Create(kBackBufferWidth, kBackBufferHeight, kSurface16);
        // Two bytes per 16-bit pixel. Starting from 0 lets Lit take every other value as drawn.
        std::memset(surface.pixels, 0, kBackBufferWidth * kBackBufferHeight * 2);
        gBackBuffer = &surface;
        gPalettes[1].colours[5] = 0xF800;
    }
    ~BackBuffer() {
        // The global is cleared before the pixels go, so it never points at a freed surface.
        gBackBuffer = nullptr;
        surface.Free();
    }
    int Lit() const {
        const uint16_t* px = reinterpret_cast<const uint16_t*>(surface.pixels);
        return static_cast<int>(std::count_if(px, px + kBackBufferWidth * kBackBufferHeight,
                                              [](uint16_t v) { return v != 0; }));
    }
};

TEST(ButtonHit, LastColumnAndRowDoNotCount) {
    struct Case { int x, y; bool inside; };
    // For a 20 x 10 button at 0,0 the accepted points are x 0 to 18 and y 0 to 8, so 19 and 9
    // already miss.
    for (const Case& c : {Case{18, 8, true}, Case{19, 8, false}, Case{18, 9, false}, Case{0, 0, true},
                          Case{-1, 0, false}, Case{0, -1, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        for (uint8_t kind : {kButtonPush, kButtonToggle, kButtonHotspot, kButtonStatic}) {
            // A press changes the state, so each point and kind gets a new button.
            Button b = MakeButton(kind, 20, 10);
            EXPECT_EQ(b.HandleStylus(c.x, c.y, true, false), c.inside) << int(kind);
        }
    }
}

TEST(ButtonPush, ReleaseFiresOnlyWhileStillPressed) {
    for (uint8_t kind : {kButtonPush, kButtonHotspot}) {
        SCOPED_TRACE(int(kind));
        Button b = MakeButton(kind, 20, 10);
        gCalls = 0;
        // Any value but 0 works here; it makes the reset by the press visible.
        gGame.inputTickCounter = 7;
        EXPECT_TRUE(b.HandleStylus(5, 5, true, false));
        EXPECT_EQ(b.state, kButtonPressed);
        EXPECT_EQ(gGame.inputTickCounter, 0);   // a press restarts the repeat timing
        // The pen is still down but x 50 is outside the width of 20: the press is dropped, and the
        // lift that follows must not call back.
        EXPECT_FALSE(b.HandleStylus(50, 5, true, false));
        EXPECT_EQ(b.state, kButtonReleased);
        EXPECT_FALSE(b.HandleStylus(0, 0, false, false));
        EXPECT_EQ(gCalls, 0);

        // Second round: sliding off drops the press and sliding back on, pen still down, takes it
        // up again.
        EXPECT_TRUE(b.HandleStylus(5, 5, true, false));
        EXPECT_FALSE(b.HandleStylus(50, 5, true, false));
        EXPECT_TRUE(b.HandleStylus(6, 6, true, false));
        // Lifted far away, but still pressed: it fires.
        EXPECT_TRUE(b.HandleStylus(200, 300, false, false));
        EXPECT_EQ(gCalls, 1);
        EXPECT_EQ(b.state, kButtonReleased);
        // The first lift already released the button, so a second one finds nothing to fire.
        EXPECT_FALSE(b.HandleStylus(0, 0, false, false));
        EXPECT_EQ(gCalls, 1);
    }
}

TEST(ButtonToggle, CyclesFromOffAndFromOn) {
    Button b = MakeButton(kButtonToggle, 20, 10);
    gCalls = 0;
    // State and total calls expected after the step. The calls add up over the whole table,
    // because one button goes through all the rows in order.
    struct Step { int x, y; bool pen; uint8_t state; int calls; };
    const std::vector<Step> steps = {
        {5, 5, true, kButtonPressedOff, 0},
        {0, 0, false, kButtonOn, 1},          // lifted: now on
        {5, 5, true, kButtonPressedOn, 1},
        {100, 100, false, kButtonOff, 2},     // lifted anywhere: now off
        {5, 5, true, kButtonPressedOff, 2},
        {50, 50, true, kButtonOff, 2},        // moved off: the press is undone
        {0, 0, false, kButtonOff, 2},
        {5, 5, true, kButtonPressedOff, 2},
        {5, 5, true, kButtonPressedOff, 2},   // a move on it keeps the press
        {0, 0, false, kButtonOn, 3},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        b.HandleStylus(steps[i].x, steps[i].y, steps[i].pen, false);
        EXPECT_EQ(b.state, steps[i].state);
        EXPECT_EQ(gCalls, steps[i].calls);
    }
}

TEST(ButtonImmediate, RepeatsAHeldPushButtonOnly) {
    Button b = MakeButton(kButtonPush, 20, 10);
    gCalls = 0;
    EXPECT_FALSE(b.HandleStylus(0, 0, false, true));   // not held: nothing
    EXPECT_EQ(gCalls, 0);
    b.HandleStylus(5, 5, true, false);
    // With the repeat flag the callback runs although the pen argument is false, and the button
    // stays pressed, so call i brings the count to i.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(b.HandleStylus(0, 0, false, true));
        EXPECT_EQ(gCalls, i);
        EXPECT_EQ(b.state, kButtonPressed);
    }
    // Repeats do not use up the release: three repeats plus the lift make 4.
    EXPECT_TRUE(b.HandleStylus(0, 0, false, false));
    EXPECT_EQ(gCalls, 4);

    Button t = MakeButton(kButtonToggle, 20, 10);
    t.HandleStylus(5, 5, true, false);
    // Reset after the press, so only the repeat call below could raise it.
    gCalls = 0;
    t.HandleStylus(5, 5, true, true);
    EXPECT_EQ(gCalls, 0);
    EXPECT_EQ(t.state, kButtonPressedOff);
}

TEST(ButtonDisabled, IsInert) {
    Button b = MakeButton(kButtonPush, 20, 10);
    b.enabled = 0;
    gCalls = 0;
    EXPECT_FALSE(b.HandleStylus(5, 5, true, false));
    EXPECT_FALSE(b.HandleStylus(0, 0, false, false));
    EXPECT_EQ(b.state, kButtonReleased);
    EXPECT_EQ(gCalls, 0);
}

TEST(ButtonPictures, PlaceSizesFromPressedPictureExceptHotspots) {
    BackBuffer bb;
    Button push = MakeButton(kButtonPush, 10, 10);
    // Slot 1 is the pressed picture. Place takes 30 x 12 from it in place of the 10 x 10 given
    // above.
    push.pictures[1] = MakePicture(30, 12);
    push.Place(5, 6, kButtonPush);
    EXPECT_EQ(push.width, 30);
    EXPECT_EQ(push.height, 12);
    push.Draw();
    EXPECT_EQ(bb.Lit(), 0);   // released and no released picture: nothing
    // No Draw call follows: the change of state alone puts the picture on the screen.
    push.HandleStylus(7, 7, true, false);
    EXPECT_EQ(bb.Lit(), 30 * 12);   // the press redraws it pressed, at its place
    const uint16_t* px = reinterpret_cast<const uint16_t*>(bb.surface.pixels);
    // Row 6, column 5 is the picture's top left pixel; column 4 just beside it must stay
    // untouched.
    EXPECT_EQ(px[6 * kBackBufferWidth + 5], 0xF800);
    EXPECT_EQ(px[6 * kBackBufferWidth + 4], 0);

    std::memset(bb.surface.pixels, 0, kBackBufferWidth * kBackBufferHeight * 2);
    Button spot = MakeButton(kButtonHotspot, 140, 18);
    spot.pictures[0] = MakePicture(30, 12);
    spot.pictures[1] = MakePicture(30, 12);
    spot.Place(5, 6, kButtonHotspot);
    EXPECT_EQ(spot.width, 140);
    EXPECT_EQ(spot.height, 18);
    // x 100 lies beyond the 30-wide picture (5 + 30 = 35) but inside the hotspot's own 140, so a
    // hit shows which size counts.
    spot.HandleStylus(100, 10, true, false);
    EXPECT_EQ(spot.state, kButtonPressed);
    spot.Draw();
    EXPECT_EQ(bb.Lit(), 0);

    push.Free();
    spot.Free();
}

TEST(ButtonPictures, FreeTwiceAndFreeThenSetupAgain) {
    Button b = MakeButton(kButtonToggle, 10, 10);
    b.pictures = {MakePicture(4, 4), MakePicture(5, 5), MakePicture(6, 6)};
    b.Free();
    for (Picture* p : b.pictures) EXPECT_EQ(p, nullptr);
    // The slots are null by now, and a second Free must cope with that.
    b.Free();
    // Setting up again after a free is allowed; "" names create no picture.
    ButtonTemplate t{3, 4, "", "", "", kButtonToggle};
    b.Setup(10, 20, t);
    // The template's position is an offset from the origin given to Setup: 10 + 3 and 20 + 4.
    EXPECT_EQ(b.x, 13);
    EXPECT_EQ(b.y, 24);
    EXPECT_EQ(b.kind, kButtonToggle);
    for (Picture* p : b.pictures) EXPECT_EQ(p, nullptr);
    b.Free();
}

TEST(ButtonPictures, SetupLoadsTheTemplatesPicturesAndDrawsThemKeyed) {
    datakit::Bitmap8 released(10, 4, 7);
    datakit::Bitmap8 pressed(12, 6, 5);
    pressed.FillRect(0, 0, 6, 6, 0);   // the left half is see-through when keyed
    datakit::DemoSet set;
    set.main.Add("btn0.pad", datakit::BuildPad(released));
    set.main.Add("btn1.pad", datakit::BuildPad(pressed));
    drawtest::LoadArchives(set);
    ASSERT_NE(gBackBuffer, nullptr);
    // Index 0 gets a colour other than 0, so a pixel that was skipped differs from one drawn with
    // index 0.
    gPalettes[1].colours[0] = 0x1234;
    gPalettes[1].colours[5] = 0xF800;
    gPalettes[1].colours[7] = 0x07E0;
    uint16_t* px = reinterpret_cast<uint16_t*>(gBackBuffer->pixels);
    auto at = [&](int x, int y) { return px[y * kBackBufferWidth + x]; };
    auto clear = [&] { std::fill_n(px, kBackBufferWidth * kBackBufferHeight, uint16_t{0}); };

    constexpr ButtonTemplate kTemplate{5, 6, "btn0", "btn1", "", kButtonPush};
    Button b;
    b.Init();
    b.callback = CountCall;
    // The first round ends with the button pressed, so the released picture in the second also
    // shows that the state was put back.
    for (int round = 0; round < 2; ++round) {   // set up again after a free
        SCOPED_TRACE(round);
        b.Setup(20, 30, kTemplate);
        EXPECT_EQ(b.x, 25);
        EXPECT_EQ(b.y, 36);
        EXPECT_EQ(b.width, 12);
        EXPECT_EQ(b.height, 6);
        ASSERT_NE(b.pictures[0], nullptr);
        EXPECT_EQ(b.pictures[2], nullptr);
        b.keyed = 1;
        clear();
        b.Draw();
        EXPECT_EQ(at(25, 36), 0x07E0);
        // The last pixel of the 10 x 4 released picture: 25 + 9 and 36 + 3.
        EXPECT_EQ(at(34, 39), 0x07E0);
        clear();
        EXPECT_TRUE(b.HandleStylus(26, 37, true, false));
        EXPECT_EQ(at(25, 36), 0);        // keyed: index 0 left alone
        // Column 6 of the pressed picture (25 + 6), the first one right of the see-through half.
        EXPECT_EQ(at(31, 36), 0xF800);
        b.keyed = 0;
        b.Draw();
        EXPECT_EQ(at(25, 36), 0x1234);   // unkeyed: index 0 drawn
        b.Free();
        b.Free();
    }
    // A template naming a picture the archives lack: it takes that empty
    // picture's size, so nothing hits it, and draws nothing.
    constexpr ButtonTemplate kMissing{0, 0, "", "nothere", "", kButtonPush};
    // A leftover width, so the 0 below can only come from Setup.
    b.width = 33;
    b.Setup(0, 0, kMissing);
    EXPECT_EQ(b.width, 0);
    EXPECT_FALSE(b.HandleStylus(0, 0, true, false));
    clear();
    // Set by hand, since no stylus point can press a button of width 0.
    b.state = kButtonPressed;
    b.Draw();
    EXPECT_EQ(std::count(px, px + kBackBufferWidth * kBackBufferHeight, uint16_t{0}),
              kBackBufferWidth * kBackBufferHeight);
    b.Free();
}

}  // namespace
