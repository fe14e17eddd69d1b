// Inside the host: what a backend provides to the shared message loop, and
// the shared state both backends work on. Not for game code.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace host::detail {

constexpr uint64_t kNever = UINT64_MAX;

// One backend: the desktop window or the headless stand-in.
class Device {
public:
    virtual ~Device() = default;
    virtual bool Start(const Options& options) = 0;
    virtual void Stop() = 0;
    // Milliseconds since Start on the backend's clock.
    virtual uint64_t Now() = 0;
    // Moves the input that has arrived by Now() into the input queue.
    virtual void Poll() = 0;
    // Nothing is due: waits for input or until the absolute time `deadline`
    // (kNever: no timer is set). False when nothing can ever arrive.
    virtual bool Wait(uint64_t deadline) = 0;
    virtual void Sleep(int ms) = 0;
    virtual bool CreateWindow(const char* title) = 0;
    virtual void DestroyWindow() = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    virtual void Raise() = 0;
    virtual void Present(const uint16_t* pixels) = 0;
    // Another copy asked this one to come to the front.
    virtual void OnRaiseRequest() = 0;
};

std::unique_ptr<Device> MakeHeadlessDevice();
std::unique_ptr<Device> MakeSdlDevice();

// One sound output: the recorder or the real mixer.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual bool Open(int rate, int channels) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual SampleHandle SampleLoad(const void* data, size_t bytes) = 0;
    virtual void SampleFree(SampleHandle sample) = 0;
    virtual int SamplePlay(SampleHandle sample) = 0;
    virtual void SetEffectsVolume(int volume) = 0;
    virtual void SetPausedAll(bool paused) = 0;
    virtual SongHandle SongLoad(const void* data, size_t bytes) = 0;
    virtual void SongSetLooping(SongHandle song, bool looping) = 0;
    virtual bool SongPlay(SongHandle song) = 0;
    virtual void SongSetPaused(SongHandle song, bool paused) = 0;
    virtual void SongSetVolume(SongHandle song, int volume) = 0;
    virtual void SongFree(SongHandle song) = 0;
};

std::unique_ptr<SoundOutput> MakeRecorderSound();
std::unique_ptr<SoundOutput> MakeMixerSound();
// Starts the sound output the options choose; the recorder until then.
void StartSound(const Options& options);
void StopSound();
// The recorder's calls, one a line (empty when the mixer plays).
std::string SoundLogText();

struct Timer {
    int id = 0;
    int period = 0;      // as asked; 0 runs at kFastestPeriod
    uint64_t due = 0;
};

constexpr int kFastestPeriod = 10;

struct HostState {
    bool started = false;
    Options options;
    std::unique_ptr<Device> device;
    std::deque<Message> input;
    std::vector<Timer> timers;

    bool windowExists = false;
    bool shown = false;
    bool focused = false;
    bool closeSent = false;
    uint64_t closeAt = kNever;   // --seconds

    std::vector<uint16_t> frame;  // the device's frame memory
    bool displayOpen = false;
    bool inputOpen = false;
    bool suspended = false;

    bool quitPosted = false;
    int quitCode = 0;
    int forcedExitCode = -1;      // the host itself failed the run
    int raiseRequests = 0;
};

extern HostState gHost;

void PostInput(const Message& message);
// Each of these posts its message only when the state really changes.
void PostClose();
void SetFocus(bool focused);
// Accepts raise requests that reached the instance socket; each one calls
// Device::OnRaiseRequest.
void PollInstanceRequests();
void ReleaseInstance();
// Settings store: Start switches it to the file under configDir (when set).
void StartSettings(const std::string& configDir);
void StopSettings();

// The ms clock since Start, shared by both backends.
uint64_t MonotonicMs();
void RealWallClock(int* second, int* millisecond);

bool MakeDirectories(const std::string& path);
bool WritePngRgb565(const std::string& path, const uint16_t* pixels, int width, int height);

}  // namespace host::detail
