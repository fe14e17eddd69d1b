// The drawing routines on one 240x320 scene, side by side with what a
// general library does for the same work and with a plain memory copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "host/headless/headless.h"
#include "host/host.h"
#include "host/sdl/blit_reference.h"
#include "platform/display.h"
#include "platform/palette.h"
#include "platform/screen_writer.h"
#include "platform/surface.h"
#include "tools/datakit/pad_writer.h"
#include "tools/datakit/spr_writer.h"
#include "tests/support/headless_start.h"

namespace {

// The machine may be shared: with --benchmark_repetitions the fastest run
// is the figure least disturbed by others.
double Fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

constexpr int kW = 240;
constexpr int kH = 320;

// A full-screen picture with every index in use and no long runs.
struct Scene {
    std::vector<uint8_t> pad;
    std::array<uint8_t, 768> rgb{};
    Palette palette;
    std::vector<uint8_t> sprite;   // one 32x40 run-length frame

    Scene() {
        datakit::Bitmap8 image(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) image.Set(x, y, static_cast<uint8_t>((x * 7 + y * 13 + (x * y >> 5)) & 255));
        pad = datakit::BuildPad(image);
        for (int i = 0; i < 256; ++i) {
            rgb[3 * i] = static_cast<uint8_t>(i);
            rgb[3 * i + 1] = static_cast<uint8_t>(255 - i);
            rgb[3 * i + 2] = static_cast<uint8_t>(i * 5);
            palette.colours[static_cast<size_t>(i)] = Rgb565(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        }
        // A figure with an outline, a few holes and ragged rows.
        datakit::Bitmap8 figure(32, 40);
        for (int y = 0; y < 40; ++y) {
            int half = 6 + (y % 10) + (y > 20 ? 4 : 0);
            for (int x = 16 - half; x < 16 + half; ++x) figure.Set(x, y, static_cast<uint8_t>(1 + ((x + y) % 200)));
        }
        figure.FillCircle(16, 10, 3, 0);
        figure.FillRect(14, 28, 4, 12, 0);
        sprite = datakit::EncodeRleFrame(figure);
    }
    Image image() const { return Image::Of(pad.data(), pad.size()); }
};

const Scene& TheScene() {
    static const Scene scene;
    return scene;
}

struct BackBuffer {
    BackBuffer() {
        gBackBuffer = new Surface;
        gBackBuffer->Init();
        gBackBuffer->Create(kW, kH, kSurface16);
        std::memset(gBackBuffer->pixels, 0, kW * kH * 2);
    }
    ~BackBuffer() {
        gBackBuffer->Free();
        delete gBackBuffer;
        gBackBuffer = nullptr;
    }
};

void BM_OpaqueBlit(benchmark::State& state) {
    const Scene& s = TheScene();
    BackBuffer back;
    gPalettes[1] = s.palette;
    const Image image = s.image();
    for (auto _ : state) {
        DrawImage(0, 0, image, 1);
        benchmark::DoNotOptimize(gBackBuffer->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}
BENCHMARK(BM_OpaqueBlit)->ComputeStatistics("min", Fastest);

void BM_SdlBlit8To565(benchmark::State& state) {
    const Scene& s = TheScene();
    host::sdl::BlitReference ref;
    if (!ref.Prepare(s.pad.data() + 4, kW, kH, s.rgb.data())) {
        state.SkipWithError("SDL could not make the surfaces");
        return;
    }
    // The same work gives the same pixels.
    BackBuffer back;
    gPalettes[1] = s.palette;
    DrawImage(0, 0, s.image(), 1);
    int pitch = 0;
    const uint16_t* sdl = ref.Result(&pitch);
    for (int y = 0; y < kH; ++y) {
        if (std::memcmp(reinterpret_cast<const uint8_t*>(sdl) + y * pitch, gBackBuffer->pixels + y * kW * 2,
                        kW * 2) != 0) {
            state.SkipWithError("SDL's pixels differ from ours");
            ref.Release();
            return;
        }
    }
    for (auto _ : state) {
        ref.Run();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * 2);
    ref.Release();
}
BENCHMARK(BM_SdlBlit8To565)->ComputeStatistics("min", Fastest);

void BM_Memcpy(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(kW * kH * 2)->Arg(kW * kH * 2 * 4)->ComputeStatistics("min", Fastest);

void BM_RleSprites200(benchmark::State& state) {
    const Scene& s = TheScene();
    BackBuffer back;
    const RleSprite frame(s.sprite.data(), s.sprite.size());
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            gBackBuffer->DrawRleSprite((i * 37) % (kW - 32), (i * 53) % (kH - 40), frame, &s.palette);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_RleSprites200)->ComputeStatistics("min", Fastest);

struct Screen {
    int width, height;
};
constexpr Screen kScreens[4] = {{240, 320}, {320, 240}, {480, 640}, {640, 480}};

bool StartDevice(int mode) {
    host::Options o = testsupport::HeadlessOptions(kScreens[mode].width, kScreens[mode].height);
    return testsupport::StartHeadless(o, testsupport::kDisplay) && gDisplayMode == mode;
}

void StopDevice() {
    host::DestroyMainWindow();
    host::Stop();
}

// The whole frame end: the copy in the mode's layout and the device's own
// present (the headless device copies the frame once more).
void BM_PresentFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    BackBuffer back;
    if (!StartDevice(mode)) {
        state.SkipWithError("no device for the mode");
        StopDevice();
        return;
    }
    for (auto _ : state) PresentFrame();
    const int64_t written = mode < 2 ? kW * kH * 2 : kW * kH * 2 * 4;
    state.SetBytesProcessed(state.iterations() * written);
    StopDevice();
}
BENCHMARK(BM_PresentFrame)->DenseRange(0, 3)->ComputeStatistics("min", Fastest);

// Only the game's part: the back buffer copied in the mode's layout to a
// frame of the device's size.
void BM_CopyToScreen(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    gTurnBlock = static_cast<int32_t>(state.range(1));
    BackBuffer back;
    const int w = kScreens[mode].width, h = kScreens[mode].height;
    std::vector<uint16_t> frame(static_cast<size_t>(w * h));
    uint8_t* base = reinterpret_cast<uint8_t*>(frame.data());
    const int32_t row = 2 * w;
    for (auto _ : state) {
        switch (mode) {
            case 0: SetScreenTarget(kW, kH, 2, 2, row, base); gBackBuffer->Present(); break;
            case 1: SetScreenTarget(kW, kH, 2, -row, 2, base + 239 * row); gBackBuffer->Present(); break;
            case 2: SetScreenTarget(kW, kH, 2, 2, row, base); gBackBuffer->PresentDoubled(); break;
            default: SetScreenTarget(kW, kH, 2, -row, 2, base + 479 * row); gBackBuffer->PresentDoubled(); break;
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w) * h * 2);
    gTurnBlock = 16;
}
// The second argument is the turn of the turned modes: 16 x 16 blocks (8 x 8
// where the processor lacks the wide registers), 8 x 8, or one pixel at a
// time.
BENCHMARK(BM_CopyToScreen)
    ->ArgsProduct({{0, 1, 2, 3}, {16, 8, 0}})
    ->ArgNames({"mode", "block"})
    ->ComputeStatistics("min", Fastest);

}  // namespace
