// The demo set's sound: synthesized effects for the "tact" and "z" sets and
// one short looping module per mode.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datakit/demo.h"
#include "tools/datakit/it_writer.h"
#include "tools/datakit/wav_writer.h"

namespace datakit {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

enum Wave : uint8_t { kSine, kSquare, kTriangle, kSaw };

// One effect: a tone sweeping from f0 to f1 mixed with low-passed noise,
// shaped by an attack and an exponential decay.
struct Recipe {
    float seconds;
    Wave wave;
    float f0, f1;          // Hz
    float tone;            // tone level 0..1
    float noise;           // noise level 0..1
    float noiseCutoff;     // 0..1: share of each new noise value (1 = bright)
    float attack;          // seconds
    float decay;           // 1/seconds
    float vibrato;         // Hz of a pitch wobble, 0 none
};

// Effect numbers are the ones the game plays: clicks for the interface,
// shots and impacts for the weapons, cries for the deaths, steps and doors.
constexpr std::array<Recipe, 35> kTactRecipes = {{
    {0.12f, kSine, 880, 880, 0.5f, 0.0f, 0.0f, 0.002f, 30, 0},          //  0 plain beep
    {0.30f, kSine, 120, 40, 0.4f, 0.8f, 0.15f, 0.001f, 9, 0},           //  1 heavy impact
    {0.30f, kSquare, 90, 30, 0.2f, 0.9f, 0.25f, 0.001f, 8, 0},          //  2 blast
    {0.16f, kSquare, 600, 150, 0.4f, 0.6f, 0.7f, 0.0f, 25, 0},          //  3 pistol shot
    {0.22f, kSine, 200, 60, 0.3f, 0.8f, 0.4f, 0.0f, 14, 0},             //  4 bullet impact
    {0.14f, kSaw, 400, 100, 0.3f, 0.8f, 0.9f, 0.0f, 28, 0},             //  5 rifle shot
    {0.10f, kTriangle, 1200, 1500, 0.5f, 0.0f, 0.0f, 0.003f, 25, 0},    //  6 chirp
    {0.18f, kSquare, 660, 990, 0.35f, 0.0f, 0.0f, 0.002f, 12, 0},       //  7 message
    {0.12f, kSquare, 900, 300, 0.4f, 0.5f, 0.8f, 0.0f, 32, 0},          //  8 light shot
    {0.25f, kSaw, 300, 80, 0.4f, 0.5f, 0.3f, 0.0f, 12, 0},              //  9 heavy hit
    {0.28f, kSine, 1600, 200, 0.5f, 0.3f, 0.5f, 0.0f, 10, 0},           // 10 beam impact
    {0.20f, kSquare, 150, 40, 0.3f, 0.9f, 0.35f, 0.0f, 14, 0},          // 11 cannon
    {0.15f, kTriangle, 300, 600, 0.5f, 0.0f, 0.0f, 0.004f, 18, 0},      // 12 rising blip
    {0.15f, kTriangle, 600, 300, 0.5f, 0.0f, 0.0f, 0.004f, 18, 0},      // 13 falling blip
    {0.10f, kSquare, 520, 520, 0.3f, 0.0f, 0.0f, 0.001f, 30, 0},        // 14 menu
    {0.08f, kSquare, 740, 740, 0.3f, 0.0f, 0.0f, 0.001f, 40, 0},        // 15 pen menu
    {0.09f, kTriangle, 440, 330, 0.5f, 0.0f, 0.0f, 0.001f, 35, 0},      // 16 screen change
    {0.03f, kSquare, 2000, 1800, 0.35f, 0.2f, 1.0f, 0.0f, 120, 0},      // 17 click
    {0.26f, kSaw, 500, 120, 0.4f, 0.3f, 0.5f, 0.005f, 9, 7},            // 18 cry
    {0.05f, kSine, 90, 60, 0.4f, 0.5f, 0.1f, 0.0f, 60, 0},              // 19 footstep
    {0.12f, kSaw, 1400, 400, 0.4f, 0.2f, 0.9f, 0.0f, 30, 0},            // 20 laser
    {0.30f, kSine, 220, 880, 0.5f, 0.0f, 0.0f, 0.02f, 6, 9},            // 21 psi
    {0.28f, kTriangle, 900, 350, 0.5f, 0.1f, 0.6f, 0.005f, 8, 6},       // 22 high cry
    {0.26f, kSquare, 160, 80, 0.3f, 0.4f, 0.2f, 0.005f, 8, 5},          // 23 growl
    {0.24f, kSaw, 700, 200, 0.35f, 0.2f, 0.5f, 0.003f, 10, 11},         // 24 shriek
    {0.25f, kTriangle, 300, 120, 0.5f, 0.3f, 0.2f, 0.01f, 9, 4},        // 25 moan
    {0.20f, kSquare, 120, 240, 0.2f, 0.5f, 0.08f, 0.01f, 10, 0},        // 26 door
    {0.16f, kSine, 1000, 1000, 0.3f, 0.0f, 0.0f, 0.002f, 15, 25},       // 27 warble
    {0.24f, kSaw, 90, 60, 0.4f, 0.5f, 0.15f, 0.005f, 10, 3},            // 28 roar
    {0.22f, kSquare, 2500, 600, 0.25f, 0.4f, 1.0f, 0.0f, 14, 0},        // 29 screech
    {0.14f, kTriangle, 523, 784, 0.5f, 0.0f, 0.0f, 0.003f, 16, 0},      // 30 fifth up
    {0.14f, kTriangle, 784, 523, 0.5f, 0.0f, 0.0f, 0.003f, 16, 0},      // 31 fifth down
    {0.05f, kSine, 140, 100, 0.3f, 0.6f, 0.5f, 0.0f, 55, 0},            // 32 metal step
    {0.20f, kSine, 60, 60, 0.2f, 0.7f, 0.05f, 0.03f, 8, 0},             // 33 rumble
    {0.18f, kSquare, 330, 1320, 0.3f, 0.0f, 0.0f, 0.002f, 10, 0},       // 34 alarm
}};

constexpr std::array<Recipe, 4> kEndingRecipes = {{
    {0.30f, kSine, 1047, 1047, 0.5f, 0.0f, 0.0f, 0.002f, 8, 0},         // chime
    {0.30f, kTriangle, 392, 523, 0.5f, 0.0f, 0.0f, 0.01f, 7, 0},        // rise
    {0.30f, kSine, 80, 30, 0.3f, 0.8f, 0.1f, 0.005f, 6, 0},             // distant blast
    {0.25f, kSaw, 262, 131, 0.4f, 0.0f, 0.0f, 0.01f, 8, 4},             // fall
}};

// A small deterministic noise source, so the data set is the same each build.
struct Noise {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

float WaveAt(Wave wave, float phase) {   // phase in 0..1
    switch (wave) {
        case kSine: return std::sin(kTwoPi * phase);
        case kSquare: return phase < 0.5f ? 0.8f : -0.8f;
        case kTriangle: return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        case kSaw: return 2.0f * phase - 1.0f;
    }
    return 0.0f;
}

std::vector<float> Synthesize(const Recipe& r, uint32_t seed) {
    const int n = static_cast<int>(r.seconds * kWavRate);
    const int fadeOut = kWavRate / 200;   // 5 ms, so the end does not click
    std::vector<float> out(static_cast<size_t>(n));
    Noise noise{seed * 2654435761u + 12345u};
    float phase = 0.0f;
    float filtered = 0.0f;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kWavRate;
        float u = static_cast<float>(i) / static_cast<float>(n);
        float freq = r.f0 * std::pow(r.f1 / r.f0, u);
        if (r.vibrato > 0) freq *= 1.0f + 0.06f * std::sin(kTwoPi * r.vibrato * t);
        phase += freq / kWavRate;
        phase -= std::floor(phase);
        filtered += r.noiseCutoff * (noise.Next() - filtered);
        float env = r.attack > 0 && t < r.attack ? t / r.attack : 1.0f;
        env *= std::exp(-r.decay * t);
        if (n - i < fadeOut) env *= static_cast<float>(n - i) / fadeOut;
        out[static_cast<size_t>(i)] = env * (r.tone * WaveAt(r.wave, phase) + r.noise * filtered);
    }
    return out;
}

// ------------------------------------------------------------------ music --

constexpr uint32_t kCycle = 64;   // samples per period of the looped voices

ItSample CycleSample(const char* name, Wave wave, float level) {
    ItSample s;
    s.name = name;
    for (uint32_t i = 0; i < kCycle; ++i) {
        float v = WaveAt(wave, static_cast<float>(i) / kCycle) * level;
        s.data.push_back(static_cast<int8_t>(std::lround(v * 127.0f)));
    }
    s.c5Speed = static_cast<uint32_t>(kCycle * 261.63f);   // C-5 sounds as middle C
    s.loop = true;
    s.loopBegin = 0;
    s.loopEnd = kCycle;
    return s;
}

ItSample DrumSample(const char* name, const Recipe& r, uint32_t seed) {
    ItSample s;
    s.name = name;
    for (float v : Synthesize(r, seed)) s.data.push_back(static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)));
    s.c5Speed = kWavRate;   // C-5 plays it as recorded
    return s;
}

// A tune in the tracker's rows: per row one character per voice.
// Lead and bass: '1'..'9' scale degrees (from the root), '.' nothing, '-' off.
// Drums: 'k' kick, 'h' hat, '.' nothing.
struct Tune {
    const char* name;
    uint8_t speed, tempo;
    int root;                          // note of degree 1 of the lead
    std::array<int, 7> scale;          // semitones of the seven degrees
    std::array<const char*, 2> lead;   // two 32-row patterns
    std::array<const char*, 2> bass;
    std::array<const char*, 2> drums;
    Wave leadWave;
    std::array<uint8_t, 4> sequence;   // which of the two patterns plays, in turn
};

constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};

constexpr std::array<Tune, 5> kTunes = {{
    {"menu", 6, 110, 60, kMinor,
     {"1...3...5...3...4...6...8...6...", "5...3...2...-...1.3.5.3.2.......",},
     {"1.......1.......4.......4.......", "5.......5.......1.......1......."},
     {"k.......h.......k.......h.......", "k.......h.......k...k...h...h..."},
     kTriangle, {0, 0, 1, 1}},
    {"battle", 4, 140, 57, kMinor,
     {"1.1.3.1.5.4.3.2.1.1.3.1.6.5.4.3.", "5.5.6.5.8.7.6.5.4.3.2.1.2...-..."},
     {"1.1.1.1.1.1.1.1.6.6.6.6.7.7.7.7.", "4.4.4.4.3.3.3.3.2.2.2.2.5.5.5.5."},
     {"k.h.k.h.k.h.k.hhk.h.k.h.k.h.kkhh", "k.h.k.h.k.h.k.hhk.h.k.hhk.k.khkh"},
     kSquare, {0, 1, 0, 1}},
    {"world", 6, 120, 62, kDorian,
     {"1.....5.....4...3.....2.....1...", "6.....5.....4...5.....3.....2..."},
     {"1...1...5...5...4...4...1...1...", "6...6...5...5...4...4...5...5..."},
     {"k...h...k...h...k...h...k...h.h.", "k...h...k...h...k...h...k.k.h.hh"},
     kSaw, {0, 1, 0, 1}},
    {"titles", 8, 80, 55, kMinor,
     {"1.......5.......6.......5.......", "4.......3.......2.......-......."},
     {"1...............6...............", "4...............5..............."},
     {"k...............h...............", "k...............k.......h......."},
     kSine, {0, 1, 0, 1}},
    {"victory", 5, 130, 60, kMajor,
     {"1.1.1.5.....3.5.8.......7.6.5...", "6.6.6.8.....7.6.5.3.5.8.......-."},
     {"1...5...1...5...4...8...5...5...", "4...8...4...8...5...5...1...1..."},
     {"k.h.k.h.k.h.k.h.k.h.k.h.k.hhk.hh", "k.h.k.h.k.h.k.h.k.h.k.h.kkkkhhhh"},
     kSquare, {0, 0, 1, 1}},
}};

constexpr uint8_t kLead = 1, kBass = 2, kKick = 3, kHat = 4;   // sample numbers

int DegreeNote(const Tune& tune, int degree, int octaveShift) {
    int octave = degree / 7;
    return tune.root + tune.scale[static_cast<size_t>(degree % 7)] + 12 * (octave + octaveShift);
}

void FillVoice(ItPattern& p, int channel, const char* rows, const Tune& tune, uint8_t sample,
               int octaveShift, int16_t volume) {
    for (int row = 0; row < p.rows && rows[row]; ++row) {
        char c = rows[row];
        ItCell& cell = p.At(row, channel);
        if (c >= '1' && c <= '9') {
            cell.note = static_cast<int16_t>(DegreeNote(tune, c - '1', octaveShift));
            cell.sample = sample;
            cell.volume = volume;
        } else if (c == '-') {
            cell.note = kItNoteOff;
        }
    }
}

void FillDrums(ItPattern& p, int channel, const char* rows) {
    for (int row = 0; row < p.rows && rows[row]; ++row) {
        ItCell& cell = p.At(row, channel);
        if (rows[row] == 'k') { cell.note = kItMiddleC; cell.sample = kKick; cell.volume = 64; }
        if (rows[row] == 'h') { cell.note = kItMiddleC; cell.sample = kHat; cell.volume = 40; }
    }
}

Bytes BuildTune(const Tune& tune, uint32_t seed) {
    ItModule m;
    m.name = tune.name;
    m.speed = tune.speed;
    m.tempo = tune.tempo;
    m.channels = 4;
    m.samples.push_back(CycleSample("lead", tune.leadWave, 0.5f));
    m.samples.push_back(CycleSample("bass", kTriangle, 0.8f));
    m.samples.push_back(DrumSample("kick", {0.12f, kSine, 140, 45, 0.9f, 0.1f, 0.2f, 0.0f, 22, 0}, seed));
    m.samples.push_back(DrumSample("hat", {0.05f, kSine, 100, 100, 0.0f, 0.8f, 0.9f, 0.0f, 70, 0}, seed + 1));
    // One pattern per order, so that only the last one carries the jump back
    // to the start: a clean loop.
    for (uint8_t section : tune.sequence) {
        ItPattern p;
        p.Resize(32, m.channels);
        FillVoice(p, 0, tune.lead[section], tune, kLead, 0, 48);
        FillVoice(p, 1, tune.bass[section], tune, kBass, -2, 56);
        FillDrums(p, 2, tune.drums[section]);
        m.orders.push_back(static_cast<uint8_t>(m.patterns.size()));
        m.patterns.push_back(std::move(p));
    }
    ItPattern& last = m.patterns.back();
    last.At(last.rows - 1, 3).command = 2;   // B: position jump
    last.At(last.rows - 1, 3).param = 0;
    return m.Build();
}

}  // namespace

namespace {

// Numbered entry names ("tact7.wav"), without string concatenation, which
// GCC 12's optimiser misreads as an overlapping copy.
std::string NumberedName(const char* prefix, size_t n, const char* suffix) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%zu%s", prefix, n, suffix);
    return name;
}

}  // namespace

void AddDemoSound(DemoSet& set) {
    for (size_t i = 0; i < kTactRecipes.size(); ++i) {
        set.main.Add(NumberedName("tact", i, ".wav"), BuildWav(Synthesize(kTactRecipes[i], static_cast<uint32_t>(i))));
    }
    for (size_t i = 0; i < kEndingRecipes.size(); ++i) {
        set.main.Add(NumberedName("z", i, ".wav"), BuildWav(Synthesize(kEndingRecipes[i], static_cast<uint32_t>(100 + i))));
    }
    for (size_t i = 0; i < kTunes.size(); ++i) {
        set.main.Add(NumberedName("back", i, ".it"), BuildTune(kTunes[i], static_cast<uint32_t>(200 + i)));
    }
}

}  // namespace datakit
