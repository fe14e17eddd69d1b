#include "platform/screen_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The 16 x 16 turn, for x86 processors with 256-bit registers, chosen when
// the program runs.
#if defined(__GNUC__) && defined(__x86_64__)
#define KORVANE_TURN16 1
#include <immintrin.h>
#endif

ScreenWriterParams gScreenWriterParams;
ScreenDesc gScreenDesc;
int32_t gTurnBlock = 16;

namespace {

ScreenWriterParams& P() { return gScreenWriterParams; }

bool Target16() { return P().targetMode == 1 || P().targetMode == 2; }

uint16_t* Row16(int32_t row) {
    return reinterpret_cast<uint16_t*>(P().targetPixels) + static_cast<ptrdiff_t>(row) * P().targetWidth;
}
uint8_t* Row8(int32_t row) { return P().targetPixels + static_cast<ptrdiff_t>(row) * P().targetWidth; }

// The visible part of a w x h block drawn at (x, y): where it lands and
// which of its own columns and rows that is.
struct Clip {
    int32_t dstX = 0, dstY = 0;
    int32_t srcX = 0, srcY = 0;
    int32_t width = 0, height = 0;
};

bool ClipBlock(int32_t x, int32_t y, int32_t w, int32_t h, Clip* out) {
    if (!P().targetPixels) return false;
    const int64_t W = P().targetWidth;
    const int64_t H = P().targetHeight;
    int64_t x0 = x, y0 = y;
    if (x0 > W || y0 > H || x0 + w < 0 || y0 + h < 0) return false;
    int64_t srcX = x0 < 0 ? -x0 : 0;
    int64_t srcY = y0 < 0 ? -y0 : 0;
    int64_t dstX = x0 + srcX;
    int64_t dstY = y0 + srcY;
    int64_t width = w - srcX;
    int64_t height = h - srcY;
    if (dstX + width > W) width = W - dstX;
    if (dstY + height > H) height = H - dstY;
    if (width <= 0 || height <= 0) return false;
    *out = Clip{static_cast<int32_t>(dstX), static_cast<int32_t>(dstY), static_cast<int32_t>(srcX),
                static_cast<int32_t>(srcY), static_cast<int32_t>(width), static_cast<int32_t>(height)};
    return true;
}

// Walks the visible rows of an image, handing each row's source pixels
// and its count of pixels that exist (short images end early).
template <typename RowFn>
void ForImageRows(int32_t x, int32_t y, const Image& image, RowFn&& fn) {
    const int32_t w = image.Width();
    const int32_t h = image.Height();
    Clip c;
    if (!ClipBlock(x, y, w, h, &c)) return;
    const uint8_t* pixels = image.Pixels();
    const size_t have = image.PixelCount();
    for (int32_t row = 0; row < c.height; ++row) {
        size_t start = static_cast<size_t>(c.srcY + row) * static_cast<size_t>(w) + static_cast<size_t>(c.srcX);
        if (start >= have) return;
        int32_t count = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(c.width), have - start));
        fn(c.dstX, c.dstY + row, pixels + start, start, count);
    }
}

void StoreScreen(uint8_t* at, uint16_t pixel) { std::memcpy(at, &pixel, sizeof pixel); }

// The optimiser's vectoriser turns table look-ups into lane-by-lane inserts
// that run slower than plain scalar code; the hot look-up loop stays scalar.
#if defined(__GNUC__) && !defined(__clang__)
#define KORVANE_SCALAR_LOOP __attribute__((optimize("no-tree-vectorize")))
#else
#define KORVANE_SCALAR_LOOP
#endif

constexpr size_t kTableWorthPixels = 2048;
// Back-buffer rows per band on a turned screen: 32 bytes of each screen row.
constexpr int32_t kTurnedBand = 16;

// One row of palette look-ups: four source bytes in one load, two pixels in
// each store. Taking the source a word at a time keeps its loads clear of
// the stores just made, wherever the two buffers lie.
template <typename Entry>
KORVANE_SCALAR_LOOP void LookUpRow(const uint8_t* __restrict src, uint16_t* __restrict dst, int32_t n,
                                   const Entry* __restrict table) {
    static_assert(std::endian::native == std::endian::little);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t v;
        std::memcpy(&v, src + i, 4);
        uint32_t a = static_cast<uint16_t>(table[v & 255]) |
                     static_cast<uint32_t>(static_cast<uint16_t>(table[(v >> 8) & 255])) << 16;
        uint32_t b = static_cast<uint16_t>(table[(v >> 16) & 255]) |
                     static_cast<uint32_t>(static_cast<uint16_t>(table[v >> 24])) << 16;
        std::memcpy(dst + i, &a, 4);
        std::memcpy(dst + i + 2, &b, 4);
    }
    for (; i < n; ++i) dst[i] = static_cast<uint16_t>(table[src[i]]);
}

#if defined(__SSE2__)
// The 8 x 8 transpose network of 16-bit lanes: after it, lane k of r[j] is
// what lane j of r[k] was. The 256-bit form does it in each half.
#define KORVANE_TRANSPOSE8(V, UNPACKLO16, UNPACKHI16, UNPACKLO32, UNPACKHI32, UNPACKLO64, UNPACKHI64, r) \
    do {                                                                                              \
        const V a0 = UNPACKLO16(r[0], r[1]), a1 = UNPACKHI16(r[0], r[1]);                             \
        const V a2 = UNPACKLO16(r[2], r[3]), a3 = UNPACKHI16(r[2], r[3]);                             \
        const V a4 = UNPACKLO16(r[4], r[5]), a5 = UNPACKHI16(r[4], r[5]);                             \
        const V a6 = UNPACKLO16(r[6], r[7]), a7 = UNPACKHI16(r[6], r[7]);                             \
        const V b0 = UNPACKLO32(a0, a2), b1 = UNPACKHI32(a0, a2);                                     \
        const V b2 = UNPACKLO32(a1, a3), b3 = UNPACKHI32(a1, a3);                                     \
        const V b4 = UNPACKLO32(a4, a6), b5 = UNPACKHI32(a4, a6);                                     \
        const V b6 = UNPACKLO32(a5, a7), b7 = UNPACKHI32(a5, a7);                                     \
        r[0] = UNPACKLO64(b0, b4);                                                                    \
        r[1] = UNPACKHI64(b0, b4);                                                                    \
        r[2] = UNPACKLO64(b1, b5);                                                                    \
        r[3] = UNPACKHI64(b1, b5);                                                                    \
        r[4] = UNPACKLO64(b2, b6);                                                                    \
        r[5] = UNPACKHI64(b2, b6);                                                                    \
        r[6] = UNPACKLO64(b3, b7);                                                                    \
        r[7] = UNPACKHI64(b3, b7);                                                                    \
    } while (0)

// The columns of the 8 x 8 block at src (rows `stride` pixels apart):
// lane k of out[j] is the pixel of column j in row k.
inline void TurnBlock8(const uint16_t* src, ptrdiff_t stride, __m128i out[8]) {
    for (int i = 0; i < 8; ++i) out[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * stride));
    KORVANE_TRANSPOSE8(__m128i, _mm_unpacklo_epi16, _mm_unpackhi_epi16, _mm_unpacklo_epi32, _mm_unpackhi_epi32,
                       _mm_unpacklo_epi64, _mm_unpackhi_epi64, out);
}

inline void StoreTurnedColumn8(uint8_t* at, ptrdiff_t xp, __m128i column, bool doubled) {
    if (!doubled) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), column);
        return;
    }
    const __m128i lo = _mm_unpacklo_epi16(column, column);
    const __m128i hi = _mm_unpackhi_epi16(column, column);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + xp), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + xp + 16), hi);
}

// Whole 8 x 8 blocks of the w x h back buffer; a doubled screen takes each
// pixel twice along its row and writes each row twice.
void TurnBlocks8(uint8_t* base, ptrdiff_t xp, int32_t bw, int32_t bh, bool doubled) {
    const ptrdiff_t stride = P().targetWidth;
    const uint16_t* pixels = reinterpret_cast<const uint16_t*>(P().targetPixels);
    const int scale = doubled ? 2 : 1;
    for (int32_t bx = 0; bx < bw; bx += 8) {
        const uint16_t* src = pixels + bx;
        uint8_t* out = base + scale * bx * xp;
        for (int32_t by = 0; by < bh; by += 8, src += 8 * stride, out += 16 * scale) {
            __m128i col[8];
            TurnBlock8(src, stride, col);
            for (int j = 0; j < 8; ++j) StoreTurnedColumn8(out + scale * j * xp, xp, col[j], doubled);
        }
    }
}
#endif

#if defined(KORVANE_TURN16)

// The same in 16 x 16 blocks with 256-bit registers, where the processor
// has them: each half of a register turns its own 8 x 8 block, and the
// halves are then paired into whole 16-pixel columns.
__attribute__((target("avx2"))) void TurnBlocks16(uint8_t* base, ptrdiff_t xp, int32_t bw, int32_t bh,
                                                  bool doubled) {
    const ptrdiff_t stride = P().targetWidth;
    const uint16_t* pixels = reinterpret_cast<const uint16_t*>(P().targetPixels);
    const int scale = doubled ? 2 : 1;
    for (int32_t bx = 0; bx < bw; bx += 16) {
        const uint16_t* src = pixels + bx;
        uint8_t* out = base + scale * bx * xp;
        for (int32_t by = 0; by < bh; by += 16, src += 16 * stride, out += 32 * scale) {
            __m256i top[8], bottom[8];
            for (int i = 0; i < 8; ++i) {
                top[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * stride));
                bottom[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + (i + 8) * stride));
            }
            KORVANE_TRANSPOSE8(__m256i, _mm256_unpacklo_epi16, _mm256_unpackhi_epi16, _mm256_unpacklo_epi32,
                               _mm256_unpackhi_epi32, _mm256_unpacklo_epi64, _mm256_unpackhi_epi64, top);
            KORVANE_TRANSPOSE8(__m256i, _mm256_unpacklo_epi16, _mm256_unpackhi_epi16, _mm256_unpacklo_epi32,
                               _mm256_unpackhi_epi32, _mm256_unpacklo_epi64, _mm256_unpackhi_epi64, bottom);
            for (int j = 0; j < 8; ++j) {
                // Column j: the low halves; column j + 8: the high halves.
                const __m256i left = _mm256_permute2x128_si256(top[j], bottom[j], 0x20);
                const __m256i right = _mm256_permute2x128_si256(top[j], bottom[j], 0x31);
                for (int half = 0; half < 2; ++half) {
                    const __m256i column = half ? right : left;
                    uint8_t* at = out + scale * (j + 8 * half) * xp;
                    if (!doubled) {
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), column);
                        continue;
                    }
                    // Each pixel twice: unpack pairs within halves, then put
                    // the four quarters back in order.
                    const __m256i lo = _mm256_unpacklo_epi16(column, column);
                    const __m256i hi = _mm256_unpackhi_epi16(column, column);
                    const __m256i first = _mm256_permute2x128_si256(lo, hi, 0x20);
                    const __m256i second = _mm256_permute2x128_si256(lo, hi, 0x31);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), first);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + 32), second);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + xp), first);
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + xp + 32), second);
                }
            }
        }
    }
}

bool HasTurn16() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
bool HasTurn16() { return false; }
#endif

// A turned screen whose pixels follow each other along a back-buffer
// column: the frame is turned in square blocks, each read as row pieces and
// written as screen-row pieces, so both sides stay in the cache. Returns
// how many columns and rows it covered (whole blocks); the caller does the
// rest one pixel at a time.
void TurnBlocks(uint8_t* base, ptrdiff_t xp, int32_t w, int32_t h, bool doubled, int32_t* doneW, int32_t* doneH) {
    *doneW = 0;
    *doneH = 0;
    const int32_t block = gTurnBlock == 16 && !HasTurn16() ? 8 : gTurnBlock;
#if defined(KORVANE_TURN16)
    if (block == 16) {
        *doneW = w / 16 * 16;
        *doneH = h / 16 * 16;
        TurnBlocks16(base, xp, *doneW, *doneH, doubled);
        return;
    }
#endif
#if defined(__SSE2__)
    if (block == 8 || block == 16) {
        *doneW = w / 8 * 8;
        *doneH = h / 8 * 8;
        TurnBlocks8(base, xp, *doneW, *doneH, doubled);
    }
#else
    (void)base;
    (void)xp;
    (void)w;
    (void)h;
    (void)doubled;
    (void)block;
#endif
}

// The pixels outside [0, doneW) x [0, doneH), one at a time.
template <typename Store>
void TurnRest(int32_t w, int32_t h, int32_t doneW, int32_t doneH, Store&& store) {
    for (int32_t bx = 0; bx < w; ++bx) {
        const int32_t from = bx < doneW ? doneH : 0;
        for (int32_t by = from; by < h; ++by) store(bx, by, Row16(by)[bx]);
    }
}

}  // namespace

void SetBlitTarget(const BlitTarget& target) {
    P().targetWidth = target.width;
    P().targetHeight = target.height;
    P().targetMode = target.mode;
    P().targetPixels = target.pixels;
}

void SetScreenParams(int32_t width, int32_t height, int32_t mode, int32_t xPitch, int32_t yPitch,
                     uint8_t* pointer) {
    P().screenWidth = width;
    P().screenHeight = height;
    P().screenMode = mode;
    P().screenXPitch = xPitch;
    P().screenYPitch = yPitch;
    P().screenPointer = pointer;
}

void SetScreenTarget(int32_t width, int32_t height, int32_t mode, int32_t xPitch, int32_t yPitch,
                     uint8_t* pointer) {
    gScreenDesc = ScreenDesc{width, height, mode, xPitch, yPitch, pointer};
    SetScreenParams(width, height, mode, xPitch, yPitch, pointer);
}

void SetColourKey(uint8_t index) { P().colourKey = index; }

void SetRectParams(int32_t width, int32_t height, int32_t green, int32_t blue) {
    P().rectWidth = width;
    P().rectHeight = height;
    P().rectGreen = green;
    P().rectBlue = blue;
}

void SetBlendParams(int32_t alpha, const Image* alphaMap) {
    P().globalAlpha = alpha;
    P().alphaMap = alphaMap;
}

void BlitImage8(int32_t x, int32_t y, const Image& image, const Palette* palette) {
    if (P().targetMode == 0) {
        ForImageRows(x, y, image, [](int32_t dx, int32_t dy, const uint8_t* src, size_t, int32_t n) {
            std::memcpy(Row8(dy) + dx, src, static_cast<size_t>(n));
        });
    } else if (Target16() && palette) {
        // A big picture pays for a 16-bit copy of the colours; a small one
        // reads the palette itself.
        if (image.PixelCount() >= kTableWorthPixels) {
            uint16_t table[256];
            for (size_t i = 0; i < 256; ++i) table[i] = static_cast<uint16_t>(palette->colours[i]);
            ForImageRows(x, y, image, [&table](int32_t dx, int32_t dy, const uint8_t* src, size_t, int32_t n) {
                LookUpRow(src, Row16(dy) + dx, n, table);
            });
        } else {
            const uint32_t* colours = palette->colours.data();
            ForImageRows(x, y, image, [colours](int32_t dx, int32_t dy, const uint8_t* src, size_t, int32_t n) {
                LookUpRow(src, Row16(dy) + dx, n, colours);
            });
        }
    }
}

void BlitImage8Keyed(int32_t x, int32_t y, const Image& image, const Palette* palette) {
    const uint8_t key = P().colourKey;
    if (P().targetMode == 0) {
        ForImageRows(x, y, image, [key](int32_t dx, int32_t dy, const uint8_t* src, size_t, int32_t n) {
            uint8_t* dst = Row8(dy) + dx;
            for (int32_t i = 0; i < n; ++i) {
                if (src[i] != key) dst[i] = src[i];
            }
        });
    } else if (Target16() && palette) {
        const uint32_t* colours = palette->colours.data();
        ForImageRows(x, y, image, [key, colours](int32_t dx, int32_t dy, const uint8_t* src, size_t, int32_t n) {
            uint16_t* dst = Row16(dy) + dx;
            for (int32_t i = 0; i < n; ++i) {
                if (src[i] != key) dst[i] = static_cast<uint16_t>(colours[src[i]]);
            }
        });
    }
}

void FillRectIndexed(int32_t x, int32_t y, uint8_t index, const Palette* palette) {
    Clip c;
    if (!ClipBlock(x, y, std::max(P().rectWidth, 0), std::max(P().rectHeight, 0), &c)) return;
    if (P().targetMode == 0) {
        for (int32_t row = 0; row < c.height; ++row) {
            std::memset(Row8(c.dstY + row) + c.dstX, index, static_cast<size_t>(c.width));
        }
    } else if (Target16() && palette) {
        uint16_t colour = static_cast<uint16_t>(palette->colours[index]);
        for (int32_t row = 0; row < c.height; ++row) {
            std::fill_n(Row16(c.dstY + row) + c.dstX, c.width, colour);
        }
    }
}

namespace {

// Where the sprite row starting at code[i] ends: the first row or end
// code at or after i, else n.
size_t RowEnd(const uint8_t* code, size_t i, size_t n) {
#if defined(__SSE2__)
    const __m128i codes = _mm_set1_epi8(static_cast<char>(0xFE));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(code + i));
        // v >= 0xFE, unsigned: the larger of v and 0xFE is v itself.
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, codes), v));
        if (hits) return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(hits)));
    }
#endif
    while (i < n && code[i] < 0xFE) ++i;
    return i;
}

// Index 0 is transparent: the pixel under it is written back as it was,
// which costs less than a guess at every pixel.
KORVANE_SCALAR_LOOP void DrawRleRow(const uint8_t* __restrict src, uint16_t* __restrict dst, int64_t n,
                                    const uint32_t* __restrict colours) {
    for (int64_t k = 0; k < n; ++k) {
        const uint8_t c = src[k];
        const uint16_t v = static_cast<uint16_t>(colours[c]);
        dst[k] = c ? v : dst[k];
    }
}

}  // namespace

void DrawRleSprite(int32_t x, int32_t y, RleSprite frame, const Palette* palette) {
    // The routine writes 16-bit pixels: only a 16-bit target can take them,
    // whatever the screen mode says.
    if (P().screenMode != 1 && P().screenMode != 2) return;
    if (!Target16() || !P().targetPixels || !palette || frame.size() < 2) return;
    const uint32_t* colours = palette->colours.data();
    const uint64_t W = static_cast<uint64_t>(std::max(P().targetWidth, 0));
    const int64_t H = P().targetHeight;
    const uint8_t* code = frame.data();
    const size_t n = frame.size();
    int64_t row = static_cast<int64_t>(y) + code[0];
    int64_t col = static_cast<int64_t>(x) + code[1];
    size_t i = 2;
    while (i < n && row < H) {
        const size_t end = RowEnd(code, i, n);
        if (row >= 0) {
            // The row's bytes that land on the target: one clip per row,
            // then a loop with nothing but the transparent test.
            const int64_t length = static_cast<int64_t>(end - i);
            const int64_t from = std::max<int64_t>(0, -col);
            const int64_t to = std::min<int64_t>(length, static_cast<int64_t>(W) - col);
            if (from < to) DrawRleRow(code + i + from, Row16(static_cast<int32_t>(row)) + (col + from), to - from,
                                       colours);
        }
        i = end;
        if (i >= n || code[i] == 0xFF) return;
        // 0xFE: the next row starts at x plus the offset byte.
        if (i + 1 >= n) return;
        col = static_cast<int64_t>(x) + code[i + 1];
        ++row;
        i += 2;
    }
}

// A square's frame is a few bytes; the walk gives up well before a long
// frame's end, and that frame keeps the general routine.
constexpr size_t kSquareFrameBytes = 64;

bool DecodeSquareSprite(RleSprite frame, SquareSprite* out) {
    *out = SquareSprite{};
    if (frame.size() < 2) return true;
    // The same walk as DrawRleSprite's, relative to the drawing point and
    // without the target's edges.
    const uint8_t* code = frame.data();
    const size_t n = frame.size();
    int64_t row = code[0];
    int64_t col = code[1];
    size_t i = 2;
    while (i < n) {
        for (; i < n; ++i, ++col) {
            if (i >= kSquareFrameBytes) return false;
            const uint8_t c = code[i];
            if (c >= 0xFE) break;
            if (c == 0) continue;
            if (row > 3 || col > 3) return false;
            const size_t k = static_cast<size_t>(4 * row + col);
            out->index[k] = c;
            out->drawn = static_cast<uint16_t>(out->drawn | 1u << k);
        }
        if (i >= n || code[i] == 0xFF) return true;
        if (i + 1 >= n) return true;
        col = code[i + 1];
        ++row;
        i += 2;
    }
    return true;
}

void DrawSquareSprite(int32_t x, int32_t y, const SquareSprite& square, const Palette* palette) {
    if (P().screenMode != 1 && P().screenMode != 2) return;
    if (!Target16() || !P().targetPixels || !palette) return;
    const uint32_t* colours = palette->colours.data();
    const int64_t W = std::max(P().targetWidth, 0);
    const int64_t H = P().targetHeight;
    const uint32_t drawn = square.drawn;
    if (x >= 0 && y >= 0 && int64_t{x} + 4 <= W && int64_t{y} + 4 <= H) {
        // Most squares fill their cell: those need no test a pixel.
        if (square.Covers()) {
            for (int32_t r = 0; r < 4; ++r) {
                uint16_t* dst = Row16(y + r) + x;
                const uint8_t* index = square.index.data() + 4 * r;
                for (int32_t c = 0; c < 4; ++c) dst[c] = static_cast<uint16_t>(colours[index[c]]);
            }
            return;
        }
        for (int32_t r = 0; r < 4; ++r) {
            uint16_t* dst = Row16(y + r) + x;
            for (int32_t c = 0; c < 4; ++c) {
                const int32_t k = 4 * r + c;
                if (drawn >> k & 1) dst[c] = static_cast<uint16_t>(colours[square.index[static_cast<size_t>(k)]]);
            }
        }
        return;
    }
    // At an edge, pixel by pixel, with DrawRleSprite's tests.
    for (int32_t r = 0; r < 4; ++r) {
        const int64_t row = int64_t{y} + r;
        if (row < 0 || row >= H) continue;
        uint16_t* dst = Row16(static_cast<int32_t>(row));
        for (int32_t c = 0; c < 4; ++c) {
            const int32_t k = 4 * r + c;
            const int64_t col = int64_t{x} + c;
            if ((drawn >> k & 1) && static_cast<uint64_t>(col) < static_cast<uint64_t>(W))
                dst[col] = static_cast<uint16_t>(colours[square.index[static_cast<size_t>(k)]]);
        }
    }
}

void FillRectRgb565(int32_t x, int32_t y, int32_t red) {
    if (P().screenMode != 1 && P().screenMode != 2) return;
    if (!Target16()) return;
    Clip c;
    if (!ClipBlock(x, y, std::max(P().rectWidth, 0), std::max(P().rectHeight, 0), &c)) return;
    uint16_t colour = Rgb565(red, P().rectGreen, P().rectBlue);
    for (int32_t row = 0; row < c.height; ++row) {
        std::fill_n(Row16(c.dstY + row) + c.dstX, c.width, colour);
    }
}

// What a global blend keeps of each field of a target pixel, (field x
// keep) >> 8, in 16 bits so that the loops run wide.
inline uint16_t KeptOf(uint16_t d, uint16_t keep) {
    const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>((d >> 11) * keep) >> 8);
    const uint16_t g = static_cast<uint16_t>(static_cast<uint16_t>(((d >> 5) & 63) * keep) >> 8);
    const uint16_t b = static_cast<uint16_t>(static_cast<uint16_t>((d & 31) * keep) >> 8);
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

void BlendRectRgb565(int32_t x, int32_t y, int32_t red, int32_t alpha) {
    if (!Target16()) return;
    Clip c;
    if (!ClipBlock(x, y, std::max(P().rectWidth, 0), std::max(P().rectHeight, 0), &c)) return;
    const uint16_t colour = Rgb565(red, P().rectGreen, P().rectBlue);
    if (alpha < 0 || alpha > 255) {
        // Fields may run into each other: the formula itself, pixel by pixel.
        for (int32_t row = 0; row < c.height; ++row) {
            uint16_t* dst = Row16(c.dstY + row) + c.dstX;
            for (int32_t i = 0; i < c.width; ++i) dst[i] = BlendGlobal(dst[i], colour, alpha);
        }
        return;
    }
    // One colour over the whole rectangle: each pixel becomes what it keeps
    // plus the colour's share, which is the same for every pixel (the two
    // add up without a carry between fields; see BlitImage8Blended).
    const uint16_t keep = static_cast<uint16_t>(255 - alpha);
    const uint16_t share = BlendGlobal(0, colour, alpha);
    for (int32_t row = 0; row < c.height; ++row) {
        uint16_t* __restrict dst = Row16(c.dstY + row) + c.dstX;
        for (int32_t i = 0; i < c.width; ++i) dst[i] = static_cast<uint16_t>(KeptOf(dst[i], keep) + share);
    }
}

void KeepOfRow(uint16_t* __restrict dst, int32_t n, uint16_t keep) {
    for (int32_t i = 0; i < n; ++i) dst[i] = KeptOf(dst[i], keep);
}

KORVANE_SCALAR_LOOP void AddLookUpRow(const uint8_t* __restrict src, uint16_t* __restrict dst, int32_t n,
                                      const uint16_t* __restrict table) {
    for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<uint16_t>(dst[i] + table[src[i]]);
}

void BlitImage8Blended(int32_t x, int32_t y, const Image& image, const Palette* palette) {
    if (P().targetMode != 2 || !palette) return;
    const uint32_t* colours = palette->colours.data();
    const int32_t alpha = P().globalAlpha;
    if (alpha < 0 || alpha > 255) {
        // Fields may run into each other: the formula itself, pixel by pixel.
        ForImageRows(x, y, image, [colours, alpha](int32_t dx, int32_t dy, const uint8_t* src, size_t, int32_t n) {
            uint16_t* dst = Row16(dy) + dx;
            for (int32_t i = 0; i < n; ++i) dst[i] = BlendGlobal(dst[i], static_cast<uint16_t>(colours[src[i]]), alpha);
        });
        return;
    }
    // Each field of the result is the target's share plus the colour's,
    // and the colour's share depends on its index alone: one table for the
    // whole picture. The two shares of a field add up to at most 255/256
    // of its largest value, so the sum of the packed shares carries
    // nothing from one field into the next.
    uint16_t share[256];
    for (size_t i = 0; i < 256; ++i) share[i] = BlendGlobal(0, static_cast<uint16_t>(colours[i]), alpha);
    const uint16_t keep = static_cast<uint16_t>(255 - alpha);
    ForImageRows(x, y, image, [&share, keep](int32_t dx, int32_t dy, const uint8_t* src, size_t, int32_t n) {
        uint16_t* dst = Row16(dy) + dx;
        // At full strength nothing of the target is kept: a plain look-up.
        if (keep == 0) {
            LookUpRow(src, dst, n, share);
            return;
        }
        KeepOfRow(dst, n, keep);
        AddLookUpRow(src, dst, n, share);
    });
}

void BlitImage8AlphaMapped(int32_t x, int32_t y, const Image& image, const Palette* palette) {
    if (P().targetMode != 2 || !palette || !P().alphaMap) return;
    const uint32_t* colours = palette->colours.data();
    // The map's bytes match the image's pixel for pixel; a pixel whose alpha
    // byte is missing is left alone.
    const uint8_t* alphas = P().alphaMap->Pixels();
    const size_t alphaCount = P().alphaMap->PixelCount();
    ForImageRows(x, y, image,
                 [colours, alphas, alphaCount](int32_t dx, int32_t dy, const uint8_t* src, size_t at, int32_t n) {
                     if (at >= alphaCount) return;
                     int32_t m = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(n), alphaCount - at));
                     uint16_t* dst = Row16(dy) + dx;
                     const uint8_t* a = alphas + at;
                     for (int32_t i = 0; i < m; ++i) {
                         dst[i] = BlendMapped(dst[i], static_cast<uint16_t>(colours[src[i]]), a[i]);
                     }
                 });
}

void CopyToScreen() {
    if (!Target16() || !P().targetPixels || !P().screenPointer) return;
    const int32_t w = std::min(P().targetWidth, P().screenWidth);
    const int32_t h = std::min(P().targetHeight, P().screenHeight);
    const ptrdiff_t xp = P().screenXPitch;
    const ptrdiff_t yp = P().screenYPitch;
    uint8_t* base = P().screenPointer;
    if (xp == 2) {
        for (int32_t by = 0; by < h; ++by) std::memcpy(base + by * yp, Row16(by), static_cast<size_t>(w) * 2);
        return;
    }
    // A turned screen: back-buffer rows run down the screen's columns.
    if (yp == 2) {
        int32_t doneW = 0, doneH = 0;
        TurnBlocks(base, xp, w, h, false, &doneW, &doneH);
        TurnRest(w, h, doneW, doneH, [&](int32_t bx, int32_t by, uint16_t p) { StoreScreen(base + bx * xp + by * yp, p); });
        return;
    }
    // Any other layout: bands of rows make the writes land side by side on
    // each screen row.
    for (int32_t band = 0; band < h; band += kTurnedBand) {
        const int32_t end = std::min(h, band + kTurnedBand);
        for (int32_t bx = 0; bx < w; ++bx) {
            uint8_t* out = base + bx * xp + band * yp;
            for (int32_t by = band; by < end; ++by) {
                StoreScreen(out, Row16(by)[bx]);
                out += yp;
            }
        }
    }
}

void CopyToScreenDoubled() {
    if (!Target16() || !P().targetPixels || !P().screenPointer) return;
    const int32_t w = std::min(P().targetWidth, P().screenWidth);
    const int32_t h = std::min(P().targetHeight, P().screenHeight);
    const ptrdiff_t xp = P().screenXPitch;
    const ptrdiff_t yp = P().screenYPitch;
    uint8_t* base = P().screenPointer;
    if (xp == 2) {
        // A screen row is contiguous: double the pixels once, write the row
        // twice.
        for (int32_t by = 0; by < h; ++by) {
            const uint16_t* src = Row16(by);
            uint8_t* out = base + 2 * by * yp;
            for (int32_t bx = 0; bx < w; ++bx) {
                uint32_t pair = static_cast<uint32_t>(src[bx]) * 0x10001u;
                std::memcpy(out + 4 * bx, &pair, 4);
            }
            std::memmove(out + yp, out, static_cast<size_t>(w) * 4);
        }
        return;
    }
    if (yp == 2) {
        int32_t doneW = 0, doneH = 0;
        TurnBlocks(base, xp, w, h, true, &doneW, &doneH);
        TurnRest(w, h, doneW, doneH, [&](int32_t bx, int32_t by, uint16_t p) {
            uint8_t* out = base + 2 * bx * xp + 2 * by * yp;
            StoreScreen(out, p);
            StoreScreen(out + xp, p);
            StoreScreen(out + yp, p);
            StoreScreen(out + xp + yp, p);
        });
        return;
    }
    for (int32_t band = 0; band < h; band += kTurnedBand) {
        const int32_t end = std::min(h, band + kTurnedBand);
        for (int32_t bx = 0; bx < w; ++bx) {
            uint8_t* out = base + 2 * bx * xp + 2 * band * yp;
            for (int32_t by = band; by < end; ++by) {
                uint16_t p = Row16(by)[bx];
                StoreScreen(out, p);
                StoreScreen(out + xp, p);
                StoreScreen(out + yp, p);
                StoreScreen(out + xp + yp, p);
                out += 2 * yp;
            }
        }
    }
}
