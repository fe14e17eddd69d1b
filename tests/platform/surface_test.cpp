// The screen writer's pixel rules: clipping, the 565 blends, keyed and
// run-length drawing, the decay filter, and art that is cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "platform/screen_writer.h"
#include "platform/surface.h"

namespace {

constexpr uint16_t kBackground = 0x1234;

// A palette whose colour says which index it came from.
Palette IndexPalette() {
    Palette p;
    for (uint32_t i = 0; i < 256; ++i) p.colours[i] = 0xA000u | i;
    return p;
}

// An image whose pixel (c, r) holds 16 r + c + 1 (never 0).
std::vector<uint8_t> PositionImage(int w, int h) {
    std::vector<uint8_t> b = {static_cast<uint8_t>(w), 0, static_cast<uint8_t>(h), 0};
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) b.push_back(static_cast<uint8_t>(16 * r + c + 1));
    return b;
}

struct Canvas {
    Surface s;
    Canvas(int w = 240, int h = 320, int mode = kSurface16) {
        s.Init();
        s.Create(w, h, mode);
        if (mode == kSurface8) {
            std::memset(s.pixels, 0xEE, static_cast<size_t>(w * h));
        } else {
            for (int i = 0; i < w * h; ++i) Px()[i] = kBackground;
        }
    }
    ~Canvas() { s.Free(); }
    uint16_t* Px() { return reinterpret_cast<uint16_t*>(s.pixels); }
    uint16_t At(int x, int y) { return Px()[y * s.width + x]; }
    uint8_t At8(int x, int y) { return s.pixels[y * s.width + x]; }
};

Image View(const std::vector<uint8_t>& b) { return Image::Of(b.data(), b.size()); }

TEST(ScreenWriter, ClippingAtEveryEdge) {
    const int w = 10, h = 6;
    const std::vector<uint8_t> image = PositionImage(w, h);
    const Palette pal = IndexPalette();
    struct Case {
        int x, y;
    };
    const Case cases[] = {
        {240, 0}, {-w, 0}, {-3, 0}, {235, 5}, {0, 320}, {0, -h}, {0, -3}, {7, 317}, {-3, -3}, {-w - 1, -h - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        Canvas image8;      // opaque blit
        Canvas fill;        // indexed fill of the same rectangle
        Canvas rgb;         // 565 fill of the same rectangle
        image8.s.DrawImage(c.x, c.y, View(image), &pal);
        fill.s.FillRectIndexed(c.x, c.y, w, h, &pal, 7);
        rgb.s.FillRectRgb(c.x, c.y, w, h, 255, 0, 255);
        int drawn = 0;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 240; ++x) {
                int col = x - c.x, row = y - c.y;
                bool inside = col >= 0 && col < w && row >= 0 && row < h;
                uint16_t expected = inside ? static_cast<uint16_t>(0xA000 | (16 * row + col + 1)) : kBackground;
                ASSERT_EQ(image8.At(x, y), expected) << x << "," << y;
                ASSERT_EQ(fill.At(x, y), inside ? 0xA007 : kBackground) << x << "," << y;
                ASSERT_EQ(rgb.At(x, y), inside ? 0xF81F : kBackground) << x << "," << y;
                drawn += inside;
            }
        }
        // The cases that draw show the right part of the image.
        if (c.x == -3 && c.y == 0) {
            EXPECT_EQ(image8.At(0, 0), 0xA000 | 4);   // column 3 of row 0
            EXPECT_EQ(drawn, 7 * h);
        }
        if (c.x == 240 || c.x == -w || c.y == 320 || c.y == -h) {
            EXPECT_EQ(drawn, 0);
        }
    }
}

// Big pictures go through a 16-bit copy of the palette: the same pixels.
TEST(ScreenWriter, LargeImagesFollowTheSameRules) {
    const int w = 101, h = 60;
    std::vector<uint8_t> image = {static_cast<uint8_t>(w), 0, static_cast<uint8_t>(h), 0};
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) image.push_back(static_cast<uint8_t>((r * 7 + c * 3) & 255));
    const Palette pal = IndexPalette();
    for (auto [x, y] : {std::pair{-7, 300}, {150, -20}, {0, 0}, {-100, 5}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        Canvas c;
        c.s.DrawImage(x, y, View(image), &pal);
        for (int sy = 0; sy < 320; ++sy) {
            for (int sx = 0; sx < 240; ++sx) {
                int col = sx - x, row = sy - y;
                bool inside = col >= 0 && col < w && row >= 0 && row < h;
                uint16_t expected = inside ? static_cast<uint16_t>(0xA000 | ((row * 7 + col * 3) & 255)) : kBackground;
                ASSERT_EQ(c.At(sx, sy), expected) << sx << "," << sy;
            }
        }
    }
}

TEST(ScreenWriter, RectanglesOfNegativeSizeDrawNothing) {
    Canvas c;
    c.s.FillRectRgb(10, 10, -5, 20, 255, 255, 255);
    c.s.BlendRectRgb(10, 10, 20, -1, 255, 255, 255, 128);
    for (int i = 0; i < 240 * 320; ++i) ASSERT_EQ(c.Px()[i], kBackground);
}

TEST(ScreenWriter, KeyedBlitWithKeyZeroKeepsTheTargetUnderZeros) {
    std::vector<uint8_t> image = {4, 0, 2, 0, 0, 5, 0, 6, 7, 0, 0, 8};
    const Palette pal = IndexPalette();
    Canvas c;
    c.s.DrawImageKeyed(1, 1, View(image), &pal, 0);
    EXPECT_EQ(c.At(1, 1), kBackground);
    EXPECT_EQ(c.At(2, 1), 0xA005);
    EXPECT_EQ(c.At(3, 1), kBackground);
    EXPECT_EQ(c.At(4, 1), 0xA006);
    EXPECT_EQ(c.At(1, 2), 0xA007);
    EXPECT_EQ(c.At(2, 2), kBackground);
    EXPECT_EQ(c.At(3, 2), kBackground);
    EXPECT_EQ(c.At(4, 2), 0xA008);

    Canvas c8(8, 4, kSurface8);
    c8.s.DrawImageKeyed(0, 0, View(image), nullptr, 0);
    EXPECT_EQ(c8.At8(0, 0), 0xEE);
    EXPECT_EQ(c8.At8(1, 0), 5);
    EXPECT_EQ(c8.At8(0, 1), 7);
    EXPECT_EQ(c8.At8(1, 1), 0xEE);
}

TEST(ScreenWriter, BlendArithmetic) {
    constexpr uint16_t kWhite = 0xFFFF;
    constexpr uint16_t kBlack = 0x0000;
    struct Case {
        const char* what;
        uint16_t dst, src;
        int alpha;
        bool mapped;
        uint16_t expected;
    };
    const Case cases[] = {
        {"white over black, alpha 128", kBlack, kWhite, 128, false, 0x7BEF},
        {"alpha 0 still darkens", kWhite, kBlack, 0, false, 0xF7DE},
        {"alpha 255 still darkens", kBlack, kWhite, 255, false, 0xF7DE},
        {"map alpha 0 leaves the target", 0x8A51, kWhite, 0, true, 0x8A51},
        {"map alpha 255", kBlack, kWhite, 255, true, 0xF7DE},
        {"map alpha 128", kBlack, kWhite, 128, true, 0x7BEF},
        // Each field on its own: blue 31 over blue 31 gives 30, and the
        // lost step never borrows from green.
        {"no carry between fields", 0x001F, 0x001F, 128, false, 0x001E},
        {"fields apart", 0xF800, 0x07E0, 128, false, 0x7BE0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.mapped ? BlendMapped(k.dst, k.src, k.alpha) : BlendGlobal(k.dst, k.src, k.alpha), k.expected);

        // The same through the routines that use the formulas.
        Palette pal;
        pal.colours[9] = k.src;
        std::vector<uint8_t> image = {2, 0, 1, 0, 9, 9};
        std::vector<uint8_t> map = {2, 0, 1, 0, static_cast<uint8_t>(k.alpha), static_cast<uint8_t>(k.alpha)};
        Canvas c;
        c.Px()[0] = c.Px()[1] = k.dst;
        if (k.mapped) {
            c.s.DrawImageAlphaMapped(0, 0, View(image), &pal, View(map));
        } else {
            c.s.DrawImageBlended(0, 0, View(image), &pal, k.alpha);
        }
        EXPECT_EQ(c.At(0, 0), k.expected);
        EXPECT_EQ(c.At(1, 0), k.expected);
        EXPECT_EQ(c.At(2, 0), kBackground);
        if (!k.mapped) {
            Canvas r;
            r.Px()[0] = k.dst;
            int red = (k.src >> 11) << 3, green = ((k.src >> 5) & 63) << 2, blue = (k.src & 31) << 3;
            r.s.BlendRectRgb(0, 0, 1, 1, red, green, blue, k.alpha);
            EXPECT_EQ(r.At(0, 0), k.expected);
        }
    }
}

TEST(ScreenWriter, ARectangleBlendsEveryPixelValueAsTheFormulaDoes) {
    // Every 16-bit value under the rectangle, in a 256 x 256 canvas.
    for (int alpha : {0, 1, 40, 128, 200, 255, -10, 300}) {
        for (uint16_t src : {uint16_t{0xFFFF}, uint16_t{0x9FE0}, uint16_t{0x0000}, uint16_t{0x39A7}}) {
            SCOPED_TRACE(testing::Message() << alpha << " " << src);
            Canvas c(256, 256);
            for (int v = 0; v < 65536; ++v) c.Px()[v] = static_cast<uint16_t>(v);
            const int red = (src >> 11) << 3, green = ((src >> 5) & 63) << 2, blue = (src & 31) << 3;
            c.s.BlendRectRgb(0, 0, 256, 256, red, green, blue, alpha);
            int wrong = 0;
            for (int v = 0; v < 65536; ++v) wrong += c.Px()[v] != BlendGlobal(static_cast<uint16_t>(v), src, alpha);
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(ScreenWriter, APictureBlendsEveryPixelValueAsTheFormulaDoes) {
    // Every 16-bit value under a 256 x 256 picture whose pixels run through
    // a palette of mixed colours (with bits above the 16 that count).
    Palette pal;
    uint32_t seed = 12345;
    for (size_t i = 0; i < 256; ++i) {
        seed = seed * 1103515245u + 12345u;
        pal.colours[i] = seed;
    }
    pal.colours[0] = 0x0000;
    pal.colours[1] = 0xFFFF;
    std::vector<uint8_t> image = {0, 1, 0, 1};
    for (int v = 0; v < 65536; ++v) image.push_back(static_cast<uint8_t>(v * 7 + v / 256));
    for (int alpha : {0, 1, 40, 128, 200, 254, 255, -10, 300}) {
        SCOPED_TRACE(alpha);
        Canvas c(256, 256);
        for (int v = 0; v < 65536; ++v) c.Px()[v] = static_cast<uint16_t>(v);
        c.s.DrawImageBlended(0, 0, View(image), &pal, alpha);
        int wrong = 0;
        for (int v = 0; v < 65536; ++v) {
            const uint16_t src = static_cast<uint16_t>(pal.colours[image[4 + static_cast<size_t>(v)]]);
            wrong += c.Px()[v] != BlendGlobal(static_cast<uint16_t>(v), src, alpha);
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ScreenWriter, Rgb565OfEightBitComponents) {
    EXPECT_EQ(Rgb565(255, 255, 255), 0xFFFF);
    EXPECT_EQ(Rgb565(8, 4, 8), 0x0821);
    EXPECT_EQ(Rgb565(7, 3, 7), 0x0000);
    EXPECT_EQ(Rgb565(255, 0, 0), 0xF800);
}

TEST(ScreenWriter, BlendsActOnlyOnMode2) {
    Palette pal;
    pal.colours[1] = 0xFFFF;
    std::vector<uint8_t> image = {1, 0, 1, 0, 1};
    Canvas mode1(4, 4, kSurface16a);
    mode1.s.DrawImageBlended(0, 0, View(image), &pal, 128);
    mode1.s.DrawImageAlphaMapped(0, 0, View(image), &pal, View(image));
    EXPECT_EQ(mode1.At(0, 0), kBackground);
    mode1.s.DrawImage(0, 0, View(image), &pal);   // opaque drawing treats modes 1 and 2 alike
    EXPECT_EQ(mode1.At(0, 0), 0xFFFF);
}

TEST(ScreenWriter, EightBitTargets) {
    const std::vector<uint8_t> image = PositionImage(3, 2);
    Canvas c(6, 4, kSurface8);
    c.s.DrawImage(2, 1, View(image), nullptr);
    EXPECT_EQ(c.At8(2, 1), 1);
    EXPECT_EQ(c.At8(4, 2), 19);
    c.s.FillRectIndexed(0, 3, 6, 1, nullptr, 200);
    EXPECT_EQ(c.At8(5, 3), 200);
    // 16-bit routines leave an 8-bit target alone.
    Palette pal = IndexPalette();
    const std::vector<uint8_t> frame = {0, 0, 5, 5, 5, 0xFF};
    c.s.DrawRleSprite(0, 0, RleSprite(frame), &pal);
    c.s.FillRectRgb(0, 0, 6, 4, 255, 255, 255);
    c.s.BlendRectRgb(0, 0, 6, 4, 255, 255, 255, 128);
    EXPECT_EQ(c.At8(0, 0), 0xEE);
    EXPECT_EQ(c.At8(5, 3), 200);
}

TEST(ScreenWriter, RleFrameStartingAboveTheTarget) {
    // Rows at x + 2, x + 0 and x + 3; the frame starts one row below y.
    const std::vector<uint8_t> frame = {1, 2, 11, 12, 0xFE, 0, 21, 0, 23, 0xFE, 3, 31, 0xFF};
    const Palette pal = IndexPalette();
    for (int y : {10, -1, -2, -3}) {
        SCOPED_TRACE(y);
        Canvas c;
        c.s.DrawRleSprite(5, y, RleSprite(frame), &pal);
        struct Px {
            int x, row;
            uint8_t index;
        };
        const Px expected[] = {{7, 1, 11}, {8, 1, 12}, {5, 2, 21}, {7, 2, 23}, {8, 3, 31}};
        int written = 0;
        for (const Px& p : expected) {
            int screenY = y + p.row;
            if (screenY < 0) continue;
            EXPECT_EQ(c.At(p.x, screenY), 0xA000 | p.index) << p.x << "," << screenY;
            ++written;
        }
        int changed = 0;
        for (int i = 0; i < 240 * 320; ++i) changed += c.Px()[i] != kBackground;
        EXPECT_EQ(changed, written);   // transparent codes and rows above draw nothing
    }
}

TEST(ScreenWriter, RleFrameClipsColumnsAndStopsBelowTheTarget) {
    const std::vector<uint8_t> frame = {0, 0, 1, 2, 3, 4, 0xFE, 0, 5, 6, 7, 8, 0xFF};
    const Palette pal = IndexPalette();
    Canvas c;
    c.s.DrawRleSprite(238, 319, RleSprite(frame), &pal);
    EXPECT_EQ(c.At(238, 319), 0xA001);
    EXPECT_EQ(c.At(239, 319), 0xA002);
    EXPECT_EQ(c.At(0, 0), kBackground);   // column 240 does not wrap to the next row
    Canvas left;
    left.s.DrawRleSprite(-2, 0, RleSprite(frame), &pal);
    EXPECT_EQ(left.At(0, 0), 0xA003);
    EXPECT_EQ(left.At(1, 1), 0xA008);
    EXPECT_EQ(left.At(239, 0), kBackground);
}

// The sprite codes as plainly as they can be read, pixel by pixel: each row
// draws its bytes from its start column on, index 0 leaves the pixel, and
// only the pixels inside the target are drawn.
void ReferenceRle(std::vector<uint16_t>& px, int w, int h, int x, int y, const std::vector<uint8_t>& code,
                  const Palette& pal) {
    if (code.size() < 2) return;
    long row = y + code[0], col = x + code[1];
    size_t i = 2;
    while (i < code.size()) {
        const uint8_t c = code[i];
        if (c == 0xFF) return;
        if (c == 0xFE) {
            if (i + 1 >= code.size()) return;
            col = x + code[i + 1];
            ++row;
            i += 2;
            continue;
        }
        if (c != 0 && row >= 0 && row < h && col >= 0 && col < w)
            px[static_cast<size_t>(row * w + col)] = static_cast<uint16_t>(pal.colours[c]);
        ++col;
        ++i;
    }
}

// Random frames (long and short rows, runs of index 0, cut short or not)
// at random places in and around targets of two sizes: the routine draws
// what the reference draws, and reads no byte past the frame.
TEST(ScreenWriter, RleFramesDrawAsTheCodesRead) {
    Palette pal;
    for (size_t i = 0; i < 256; ++i) pal.colours[i] = 0x10000u * 7 + static_cast<uint32_t>(i * 251 + 3);
    uint32_t seed = 99;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (const auto& [w, h] : {std::pair{240, 320}, std::pair{37, 23}}) {
        for (int k = 0; k < 400; ++k) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " frame " << k);
            std::vector<uint8_t> code = {static_cast<uint8_t>(next(8)), static_cast<uint8_t>(next(40))};
            const uint32_t rows = 1 + next(12);
            for (uint32_t r = 0; r < rows; ++r) {
                const uint32_t length = next(5) == 0 ? 40 + next(300) : next(33);
                for (uint32_t b = 0; b < length; ++b) {
                    const uint32_t pick = next(4);
                    code.push_back(pick == 0 ? 0 : static_cast<uint8_t>(1 + next(0xFD)));
                }
                if (r + 1 < rows) {
                    code.push_back(0xFE);
                    code.push_back(static_cast<uint8_t>(next(40)));
                }
            }
            if (next(4) != 0) code.push_back(0xFF);
            else code.resize(code.size() - next(static_cast<uint32_t>(code.size()) / 2 + 1));
            const int x = static_cast<int>(next(static_cast<uint32_t>(w) + 120)) - 80;
            const int y = static_cast<int>(next(static_cast<uint32_t>(h) + 60)) - 40;
            Canvas c(w, h);
            std::vector<uint16_t> want(c.Px(), c.Px() + w * h);
            ReferenceRle(want, w, h, x, y, code, pal);
            // An exact copy: a read past the frame is a sanitizer report.
            std::vector<uint8_t> exact(code);
            c.s.DrawRleSprite(x, y, RleSprite(exact.data(), exact.size()), &pal);
            int wrong = 0;
            for (int i = 0; i < w * h; ++i) wrong += c.Px()[i] != want[static_cast<size_t>(i)];
            ASSERT_EQ(wrong, 0) << "at " << x << "," << y;
        }
    }
}

// Frames cut short or without their end code draw what they have; the
// buffers are exactly as long as the bytes, so a read past them is caught.
TEST(ScreenWriter, MalformedRleFrames) {
    const Palette pal = IndexPalette();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int pixels;
    };
    const std::vector<Case> cases = {
        {"no end code", {0, 0, 1, 2, 3}, 3},
        {"row end without its offset", {0, 0, 1, 2, 0xFE}, 2},
        {"only the header", {4, 4}, 0},
        {"one byte", {4}, 0},
        {"nothing", {}, 0},
        {"many rows, no end", {0, 0, 9, 0xFE, 0, 9, 0xFE, 0, 9, 0xFE, 0}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Canvas c;
        std::vector<uint8_t> exact(k.bytes);
        c.s.DrawRleSprite(100, 100, RleSprite(exact.data(), exact.size()), &pal);
        int changed = 0;
        for (int i = 0; i < 240 * 320; ++i) changed += c.Px()[i] != kBackground;
        EXPECT_EQ(changed, k.pixels);
    }
}

TEST(ScreenWriter, ImagesCutShortDrawThePixelsTheyHave) {
    const Palette pal = IndexPalette();
    std::vector<uint8_t> image = PositionImage(10, 10);
    image.resize(4 + 25);   // rows 0 and 1 and half of row 2
    Canvas c;
    c.s.DrawImage(0, 0, View(image), &pal);
    EXPECT_EQ(c.At(9, 1), 0xA000 | (16 + 9 + 1));
    EXPECT_EQ(c.At(4, 2), 0xA000 | (32 + 4 + 1));
    EXPECT_EQ(c.At(5, 2), kBackground);
    EXPECT_EQ(c.At(0, 3), kBackground);

    // Clipped on the left, the short row still stops at the missing bytes.
    Canvas left;
    left.s.DrawImage(-3, 0, View(image), &pal);
    EXPECT_EQ(left.At(1, 2), 0xA000 | (32 + 4 + 1));
    EXPECT_EQ(left.At(2, 2), kBackground);

    // A header alone, half a header, nothing.
    for (size_t n : {size_t{4}, size_t{3}, size_t{0}}) {
        std::vector<uint8_t> stub(image.begin(), image.begin() + static_cast<ptrdiff_t>(n));
        Canvas s;
        s.s.DrawImage(0, 0, Image::Of(stub.data(), stub.size()), &pal);
        s.s.DrawImageKeyed(0, 0, Image::Of(stub.data(), stub.size()), &pal, 0);
        s.s.DrawImageBlended(0, 0, Image::Of(stub.data(), stub.size()), &pal, 100);
        EXPECT_EQ(s.At(0, 0), kBackground);
    }

    // An alpha map shorter than its image blends only where it has bytes.
    std::vector<uint8_t> full = PositionImage(4, 2);
    std::vector<uint8_t> map = {4, 0, 2, 0, 255, 255, 255};
    Canvas m;
    m.s.DrawImageAlphaMapped(0, 0, View(full), &pal, View(map));
    EXPECT_NE(m.At(2, 0), kBackground);
    EXPECT_EQ(m.At(3, 0), kBackground);
    EXPECT_EQ(m.At(0, 1), kBackground);
}

// A frame that fits the 4 x 4 square at its point, drawn from its decoded
// form, writes exactly what the run-length routine writes: at every place
// on and past the edges of a small target, for a table of shapes and for
// seeded random byte strings. Frames that leave the square, or run long,
// are not decoded.
TEST(ScreenWriter, SquareFramesDrawWhatTheirRunsDraw) {
    using Bytes = std::vector<uint8_t>;
    struct Shape {
        const char* what;
        Bytes bytes;
        bool square;
        bool covers;
    };
    const std::vector<Shape> shapes = {
        {"full", {0, 0, 1, 2, 3, 4, 0xFE, 0, 5, 6, 7, 8, 0xFE, 0, 9, 10, 11, 12, 0xFE, 0, 13, 14, 15, 16, 0xFF},
         true, true},
        {"full, no end code", {0, 0, 1, 2, 3, 4, 0xFE, 0, 5, 6, 7, 8, 0xFE, 0, 9, 10, 11, 12, 0xFE, 0, 13, 14, 15, 16},
         true, true},
        {"a hole", {0, 0, 1, 2, 3, 4, 0xFE, 0, 5, 0, 7, 8, 0xFE, 0, 9, 10, 11, 12, 0xFE, 0, 13, 14, 15, 16, 0xFF},
         true, false},
        {"set in", {1, 1, 1, 2, 3, 0xFE, 2, 4, 0xFF}, true, false},
        {"rows with offsets", {0, 3, 1, 0xFE, 2, 2, 3, 0xFE, 1, 4, 0, 5, 0xFE, 0, 6, 0xFF}, true, false},
        {"transparent past the square", {0, 0, 1, 0, 0, 0, 0, 0, 0xFE, 9, 0, 0xFE, 0, 2, 0xFF}, true, false},
        {"empty rows below", {3, 0, 7, 0xFE, 0, 0, 0xFE, 0, 0xFF}, true, false},
        {"row end without offset", {0, 0, 1, 2, 0xFE}, true, false},
        {"header only", {2, 2}, true, false},
        {"one byte", {2}, true, false},
        {"nothing", {}, true, false},
        {"fifth column", {0, 0, 1, 2, 3, 4, 5, 0xFF}, false, false},
        {"fifth row", {0, 0, 1, 0xFE, 0, 1, 0xFE, 0, 1, 0xFE, 0, 1, 0xFE, 0, 1, 0xFF}, false, false},
        {"offset past the square", {0, 4, 1, 0xFF}, false, false},
        {"second row offset past", {0, 0, 1, 0xFE, 4, 1, 0xFF}, false, false},
        {"starts below the square", {4, 0, 1, 0xFF}, false, false},
        {"long run of transparency", Bytes(80, 0), false, false},
    };
    std::vector<Bytes> frames;
    for (const Shape& k : shapes) {
        SCOPED_TRACE(k.what);
        SquareSprite square;
        ASSERT_EQ(DecodeSquareSprite(RleSprite(k.bytes), &square), k.square);
        if (k.square) {
            EXPECT_EQ(square.Covers(), k.covers);
        }
        frames.push_back(k.bytes);
    }
    std::mt19937 random(21);
    const uint8_t codes[] = {0, 0, 1, 2, 3, 200, 0xFE, 0xFE, 0xFF, 0, 1, 2, 3, 4};
    int squares = 0;
    for (int n = 0; n < 3000; ++n) {
        Bytes b = {static_cast<uint8_t>(random() % 5), static_cast<uint8_t>(random() % 5)};
        const size_t length = random() % 24;
        for (size_t i = 0; i < length; ++i) b.push_back(codes[random() % std::size(codes)]);
        SquareSprite square;
        if (DecodeSquareSprite(RleSprite(b), &square)) {
            frames.push_back(b);
            ++squares;
        }
    }
    EXPECT_GT(squares, 500);

    const Palette pal = IndexPalette();
    constexpr int kW = 9, kH = 7;
    int compared = 0;
    for (const Bytes& bytes : frames) {
        // Exactly as long as the bytes, so a read past them is caught.
        const Bytes exact(bytes);
        SquareSprite square;
        if (!DecodeSquareSprite(RleSprite(exact), &square)) continue;
        for (int y = -5; y <= kH + 1; ++y)
            for (int x = -5; x <= kW + 1; ++x) {
                Canvas runs(kW, kH), decoded(kW, kH);
                runs.s.DrawRleSprite(x, y, RleSprite(exact), &pal);
                decoded.s.DrawSquareSprite(x, y, square, &pal);
                ASSERT_TRUE(std::equal(runs.Px(), runs.Px() + kW * kH, decoded.Px()))
                    << "frame " << &bytes - frames.data() << " at " << x << ", " << y;
                ++compared;
            }
    }
    EXPECT_GT(compared, 500 * 13 * 17);

    // Where the run-length routine draws nothing, neither does the square.
    SquareSprite full;
    ASSERT_TRUE(DecodeSquareSprite(RleSprite(shapes[0].bytes), &full));
    Canvas eight(6, 6, kSurface8);
    eight.s.DrawSquareSprite(0, 0, full, &pal);
    EXPECT_EQ(eight.At8(0, 0), 0xEE);
    Canvas c(6, 6);
    c.s.DrawSquareSprite(0, 0, full, nullptr);
    const int32_t mode = gScreenWriterParams.screenMode;
    gScreenWriterParams.screenMode = 0;
    c.s.DrawSquareSprite(0, 0, full, &pal);
    c.s.DrawRleSprite(0, 0, RleSprite(shapes[0].bytes), &pal);
    gScreenWriterParams.screenMode = mode;
    EXPECT_EQ(c.At(0, 0), kBackground);
    c.s.DrawSquareSprite(0, 0, full, &pal);
    EXPECT_EQ(c.At(3, 3), 0xA000 | 16);
}

TEST(SmoothDecayFilter, ThreeByThreeChangesOnlyTheCentre) {
    uint8_t b[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    SmoothDecayFilter(b, 3, 3);
    const uint8_t expected[9] = {10, 20, 30, 40, 49, 60, 70, 80, 90};   // (40 + 60 + 20 + 80) / 4 - 1
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b[i], expected[i]) << i;
}

TEST(SmoothDecayFilter, LeftAndUpperNeighboursAreAlreadyFiltered) {
    uint8_t b[16] = {0, 0, 0, 0, 0, 200, 100, 0, 0, 100, 0, 0, 0, 0, 0, 0};
    SmoothDecayFilter(b, 4, 4);
    // (1,1): (0 + 100 + 0 + 100) / 4 - 1 = 49; (2,1) sees the new 49 on its
    // left: 49 / 4 - 1 = 11; (1,2) sees 49 above: 11; (2,2): (11 + 11) / 4 - 1.
    const uint8_t expected[16] = {0, 0, 0, 0, 0, 49, 11, 0, 0, 11, 4, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b[i], expected[i]) << i;
}

TEST(SmoothDecayFilter, ZeroStaysZeroAndGlowClearsTheBorder) {
    Surface s;
    s.Init();
    s.Create(5, 4, kSurface8);
    std::memset(s.pixels, 255, 20);
    DrawGlowEffect(s);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(s.pixels[x], 0);
        EXPECT_EQ(s.pixels[15 + x], 0);
    }
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(s.pixels[y * 5], 0);
        EXPECT_EQ(s.pixels[y * 5 + 4], 0);
    }
    // (1,1): (0 + 255 + 0 + 255) / 4 - 1 = 126; (2,1): (126 + 255 + 0 + 255) / 4 - 1 = 158.
    EXPECT_EQ(s.pixels[6], 126);
    EXPECT_EQ(s.pixels[7], 158);
    s.Free();
}

TEST(SurfaceLifecycle, CreateWritesTheHeaderAndFreeTwiceIsSafe) {
    Surface s;
    s.Init();
    ASSERT_NE(s.Create(300, 2, kSurface16), nullptr);
    EXPECT_EQ(s.bytesPerPixel, 2);
    Image image = s.GetImage();
    EXPECT_EQ(image.Width(), 300);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.size, 4u + 300 * 2 * 2);
    s.Free();
    s.Free();
    EXPECT_EQ(s.pixels, nullptr);
    // Drawing into a freed surface draws nothing (and touches no freed memory).
    Palette pal = IndexPalette();
    s.FillRectRgb(0, 0, 10, 10, 255, 255, 255);
    std::vector<uint8_t> img = PositionImage(2, 2);
    s.DrawImage(0, 0, View(img), &pal);
    // A size its header cannot hold gives a surface without pixels.
    EXPECT_EQ(s.Create(70000, 1, kSurface8), nullptr);
    EXPECT_EQ(s.pixels, nullptr);
    s.Free();
}

TEST(SurfaceLifecycle, CreateClearsThePixelsWhateverTheMemoryHeldBefore) {
    // The same sizes again, so that the allocator hands back what was just freed.
    for (int mode : {kSurface8, kSurface16}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " round " << round);
            Surface s;
            s.Init();
            ASSERT_NE(s.Create(12, 10, mode), nullptr);
            size_t bytes = static_cast<size_t>(12 * 10 * s.bytesPerPixel);
            EXPECT_EQ(std::count(s.pixels, s.pixels + bytes, 0), static_cast<long>(bytes));
            std::memset(s.pixels, 0xA5, bytes);
            s.Free();
        }
    }
}

}  // namespace

// The turned copies: whatever block the turn goes by, every screen pixel is
// the one the plain turn writes, on whole and on ragged sizes, turned alone
// and turned and doubled.
TEST(ScreenWriter, TurnedCopiesAgreeWhateverTheBlock) {
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{240, 320}, Size{37, 53}, Size{16, 16}, Size{7, 9}}) {
        Canvas c(size.w, size.h);
        uint32_t seed = 99;
        for (int i = 0; i < size.w * size.h; ++i) {
            seed = seed * 1103515245u + 12345u;
            c.Px()[i] = static_cast<uint16_t>(seed >> 12);
        }
        for (bool doubled : {false, true}) {
            const int k = doubled ? 2 : 1;
            // The screen is the turned frame: its rows run along the buffer's
            // columns, from the last column up.
            const int screenW = k * size.h;
            const int screenH = k * size.w;
            const int32_t row = 2 * screenW;
            auto copy = [&](int32_t block) {
                std::vector<uint16_t> screen(static_cast<size_t>(screenW * screenH), 0x5555);
                uint8_t* base = reinterpret_cast<uint8_t*>(screen.data()) + (screenH - 1) * row;
                gTurnBlock = block;
                SetBlitTarget(c.s.target);
                SetScreenTarget(size.w, size.h, kSurface16, -row, 2, base);
                if (doubled) CopyToScreenDoubled();
                else CopyToScreen();
                gTurnBlock = 16;
                return screen;
            };
            const std::vector<uint16_t> plain = copy(0);
            // The plain turn itself: screen (sx, sy) shows buffer
            // (last column - sy / k, sx / k).
            for (int sy = 0; sy < screenH; ++sy)
                for (int sx = 0; sx < screenW; ++sx)
                    ASSERT_EQ(plain[static_cast<size_t>(sy * screenW + sx)], c.At(size.w - 1 - sy / k, sx / k))
                        << size.w << "x" << size.h << " doubled " << doubled << " at " << sx << "," << sy;
            for (int32_t block : {8, 16}) EXPECT_EQ(copy(block), plain) << size.w << "x" << size.h << " block " << block;
        }
    }
}
