// A frame the headless host captured, read back as RGB for probing pixels.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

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
};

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

}  // namespace testsupport
