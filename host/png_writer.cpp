// Frames as PNG files: RGB565 widened to 8 bits a channel by repeating the
// top bits, so that white stays 255 and black 0.
#include <png.h>

#include <cstdio>
#include <vector>

#include "host/device.h"

namespace host::detail {

namespace {

// A red of 16 gives 128 | 4 = 132, and the full 31 gives 248 | 7 = 255. Green has six bits, so its
// shifts differ: 63 gives 252 | 3 = 255.
void Widen(uint16_t pixel, uint8_t* out) {
    unsigned r = (pixel >> 11) & 31, g = (pixel >> 5) & 63, b = pixel & 31;
    out[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    out[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    out[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
}

}  // namespace

// The pixels must be packed row after row, width * height of them with no gap. After a failure a
// partly written file may remain.
bool WritePngRgb565(const std::string& path, const uint16_t* pixels, int width, int height) {
    if (pixels == nullptr || width <= 0 || height <= 0) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        // Serves both failures, as libpng accepts a null write struct here.
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return false;
    }
    // Built before setjmp, so a jump back doesn't skip its destructor; the return frees it.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // libpng reports its errors by longjmp; nothing here needs unwinding.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint16_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) Widen(src[x], &row[static_cast<size_t>(x) * 3]);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    return std::fclose(f) == 0;
}

}  // namespace host::detail
