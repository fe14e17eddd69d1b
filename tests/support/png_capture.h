// A frame the headless host captured, read back as RGB for probing pixels.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

struct Capture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Loaded() const { return !rgb.empty(); }
    struct Rgb {
        int r, g, b;
        bool operator==(const Rgb&) const = default;
    };
    Rgb At(int x, int y) const {
        const size_t i = static_cast<size_t>(3 * (y * width + x));
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }

    // The box probes below keep to the frame: a box reaching past an edge
    // stops there, and an empty capture counts nothing.
    template <typename Visit>
    void ForEachIn(int x0, int y0, int x1, int y1, Visit visit) const {
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) visit(x, y);
    }
    // The pixels of a box whose colour passes the test.
    template <typename Test>
    int Count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        ForEachIn(x0, y0, x1, y1, [&](int x, int y) { n += test(At(x, y)) ? 1 : 0; });
        return n;
    }
    // The brightness of a box: red, green and blue summed over its pixels.
    long Sum(int x0, int y0, int x1, int y1) const {
        long sum = 0;
        ForEachIn(x0, y0, x1, y1, [&](int x, int y) {
            const Rgb p = At(x, y);
            sum += p.r + p.g + p.b;
        });
        return sum;
    }
    // The same per pixel; 0 for a box wholly off the frame.
    double Mean(int x0, int y0, int x1, int y1) const {
        const int n = Count(x0, y0, x1, y1, [](const Rgb&) { return true; });
        return n ? static_cast<double>(Sum(x0, y0, x1, y1)) / n : 0;
    }
    // The pixels of a box that differ in the other frame; -1 when the two
    // frames differ in size, so that no probe reads past the smaller one.
    int Differing(const Capture& other, int x0, int y0, int x1, int y1) const {
        if (width != other.width || height != other.height) return -1;
        int n = 0;
        ForEachIn(x0, y0, x1, y1, [&](int x, int y) { n += At(x, y) != other.At(x, y) ? 1 : 0; });
        return n;
    }
    int Differing(const Capture& other) const { return Differing(other, 0, 0, width, height); }
};

inline std::ostream& operator<<(std::ostream& out, const Capture::Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Colours the demo art draws its markers, titles and frames in.
inline bool PlainlyRed(const Capture::Rgb& p) { return p.r > 200 && p.g < 40 && p.b < 40; }
inline bool PlainlyGreen(const Capture::Rgb& p) { return p.g > 200 && p.r < 40 && p.b < 40; }
inline bool Greenish(const Capture::Rgb& p) { return p.g > p.r + 60 && p.g > p.b + 60; }

// An empty capture when the file is missing or not a PNG.
inline Capture ReadCapture(const std::string& path) {
    Capture c;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return c;
    image.format = PNG_FORMAT_RGB;
    c.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, c.rgb.data(), 0, nullptr)) return {};
    c.width = static_cast<int>(image.width);
    c.height = static_cast<int>(image.height);
    return c;
}

// Whether this run rewrites the goldens instead of checking them.
inline bool UpdatingGoldens() {
    const char* update = std::getenv("KORVANE_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

// The captured frame equals the golden pixel for pixel.
inline testing::AssertionResult MatchesGolden(const std::string& captured, const std::string& reference) {
    const Capture expected = ReadCapture(reference);
    const Capture actual = ReadCapture(captured);
    if (!expected.Loaded()) return testing::AssertionFailure() << "no reference at " << reference;
    if (!actual.Loaded()) return testing::AssertionFailure() << "no capture at " << captured;
    if (actual.width != expected.width || actual.height != expected.height)
        return testing::AssertionFailure() << "the frame at " << captured << " is " << actual.width << "x"
                                           << actual.height << ", the reference " << expected.width << "x"
                                           << expected.height;
    const int differing = actual.Differing(expected);
    if (differing != 0)
        return testing::AssertionFailure() << differing << " pixels differ from " << reference
                                           << "; this frame is at " << captured;
    return testing::AssertionSuccess();
}

}  // namespace testsupport
