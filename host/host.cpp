// The parts of the device both backends share: start and stop, the window's
// focus bookkeeping, the message loop with its timers, and the display.
#include <pwd.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/device.h"

namespace host {

namespace detail {

HostState gHost;

namespace {

// Zero point of MonotonicMs. Start moves it, so the count begins again with each start.
std::chrono::steady_clock::time_point gClockStart = std::chrono::steady_clock::now();

// XDG_CONFIG_HOME counts only as an absolute path. Otherwise HOME is used, and when that is unset
// or empty, the home folder from the password database. The result is empty when none of these
// gives a folder.
std::string DefaultConfigDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/korvane";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* pw = getpwuid(getuid());
        if (pw != nullptr) home = pw->pw_dir;
    }
    if (home == nullptr || home[0] == '\0') return "";
    return std::string(home) + "/.config/korvane";
}

}  // namespace

uint64_t MonotonicMs() {
    auto elapsed = std::chrono::steady_clock::now() - gClockStart;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// The second is capped at 59 because localtime_r may report 60 on a leap second, and a fixed clock
// stays within 0..59 too.
void RealWallClock(int* second, int* millisecond) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    tm parts{};
    time_t t = tv.tv_sec;
    localtime_r(&t, &parts);
    *second = std::min(parts.tm_sec, 59);
    *millisecond = static_cast<int>(tv.tv_usec / 1000);
}

void PostInput(const Message& message) { gHost.input.push_back(message); }

// closeSent lets one close message through per start, whether it comes from the time limit or from
// another caller.
void PostClose() {
    if (gHost.closeSent) return;
    gHost.closeSent = true;
    Message m;
    m.type = MessageType::kClose;
    PostInput(m);
}

// Queues a message only when the state flips, so a second report of the same state reaches the
// game as nothing.
void SetFocus(bool focused) {
    if (gHost.focused == focused) return;
    gHost.focused = focused;
    Message m;
    m.type = focused ? MessageType::kFocusGained : MessageType::kFocusLost;
    PostInput(m);
}

}  // namespace detail

using detail::gHost;

// ------------------------------------------------------------------ start --

bool Start(const Options& options) {
    // Stop must run while gHost still holds the old device; the fresh HostState below would wipe
    // it.
    if (gHost.started) Stop();
    detail::gClockStart = std::chrono::steady_clock::now();
    gHost = detail::HostState{};
    gHost.options = options;
    // Only the desktop backend fills in a folder. Headless, an empty one stays empty, which the
    // usage text describes as settings in memory.
    if (options.backend == Backend::kSdl && gHost.options.configDir.empty())
        gHost.options.configDir = detail::DefaultConfigDir();
    int w = options.screenWidth, h = options.screenHeight;
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "korvane: bad screen size %dx%d\n", w, h);
        return false;
    }
    gHost.frame.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // Rounded to the nearest millisecond: 0.0016 s is 1.6 + 0.5 = 2.1, cut to 2. Negative seconds
    // set no limit here.
    if (options.seconds >= 0) gHost.closeAt = static_cast<uint64_t>(options.seconds * 1000.0 + 0.5);

    gHost.device = options.backend == Backend::kHeadless ? detail::MakeHeadlessDevice()
                                                         : detail::MakeSdlDevice();
    detail::StartSettings(gHost.options.configDir);
    // The settings are already up at this point, so a failure has to take them down by hand:
    // started is still false, and Stop would return at once.
    if (!gHost.device->Start(gHost.options)) {
        gHost.device.reset();
        detail::StopSettings();
        return false;
    }
    detail::StartSound(gHost.options);
    gHost.started = true;
    return true;
}

// The window goes while the device still exists, then the device, then the instance and the
// settings. The rest of gHost is kept, so QuitCode and CurrentOptions still answer afterwards; the
// next Start clears it.
void Stop() {
    if (!gHost.started) return;
    detail::StopSound();
    if (gHost.windowExists) gHost.device->DestroyWindow();
    gHost.windowExists = false;
    gHost.device->Stop();
    gHost.device.reset();
    detail::ReleaseInstance();
    detail::StopSettings();
    gHost.started = false;
}

const Options& CurrentOptions() { return gHost.options; }
bool IsHeadless() { return gHost.started && gHost.options.backend == Backend::kHeadless; }

// ----------------------------------------------------------------- window --

bool CreateMainWindow(const char* title) {
    if (!gHost.started) return false;
    if (gHost.windowExists) return true;
    if (!gHost.device->CreateWindow(title)) return false;
    gHost.windowExists = true;
    // Set directly and not through SetFocus, so that the game gets no focus message for a window
    // it has just created.
    gHost.shown = true;
    gHost.focused = true;
    return true;
}

void DestroyMainWindow() {
    if (!gHost.started || !gHost.windowExists) return;
    gHost.device->DestroyWindow();
    gHost.windowExists = false;
}

void HideMainWindow() {
    if (!gHost.started || !gHost.windowExists || !gHost.shown) return;
    gHost.shown = false;
    gHost.device->Minimize();
    // If the backend has already noted the lost focus, SetFocus drops this second report.
    detail::SetFocus(false);
}

void ShowMainWindow() {
    if (!gHost.started || !gHost.windowExists || gHost.shown) return;
    gHost.shown = true;
    gHost.device->Restore();
    detail::SetFocus(true);
}

void RaiseMainWindow() {
    if (!gHost.started || !gHost.windowExists) return;
    gHost.device->Raise();
}

int ScreenWidth() { return gHost.started ? gHost.options.screenWidth : 0; }
int ScreenHeight() { return gHost.started ? gHost.options.screenHeight : 0; }

// With a data folder, trailing slashes are cut before the name is added: "/games//" gives
// "/games/korvane". The root folder keeps its one slash and is handled apart, so that it doesn't
// become "//korvane".
std::string ModuleFileName() {
    const std::string& dir = gHost.options.dataDir;
    if (!dir.empty()) {
        std::string base = dir;
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        if (base == "/") return "/korvane";
        return base + "/korvane";
    }
    char path[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    return std::string(path, static_cast<size_t>(n));
}

// ------------------------------------------------------------ message loop --

namespace {

// A period of zero or less would make a timer due again at once, so the fastest period stands in
// for it.
uint64_t EffectivePeriod(int period) {
    return static_cast<uint64_t>(period <= 0 ? detail::kFastestPeriod : period);
}

// Equal due times go to the lower id, whatever order the timers were set in. The pointer leads
// into gHost.timers, so use it before a timer is added or erased.
detail::Timer* EarliestTimer() {
    detail::Timer* best = nullptr;
    for (detail::Timer& t : gHost.timers) {
        if (best == nullptr || t.due < best->due || (t.due == best->due && t.id < best->id)) best = &t;
    }
    return best;
}

}  // namespace

// Each pass polls, checks the time limit, then hands out queued input, then a due timer, and waits
// only when there is neither. A timer therefore fires only once the input queue is empty.
bool GetMessage(Message* message) {
    if (!gHost.started || gHost.quitPosted) return false;
    for (;;) {
        detail::PollInstanceRequests();
        gHost.device->Poll();
        if (gHost.quitPosted) return false;
        uint64_t now = gHost.device->Now();
        // The close joins the end of the queue, so input that arrived earlier is still delivered
        // before it.
        if (!gHost.closeSent && now >= gHost.closeAt) detail::PostClose();
        if (!gHost.input.empty()) {
            *message = gHost.input.front();
            gHost.input.pop_front();
            return true;
        }
        detail::Timer* timer = EarliestTimer();
        // With period 100, due at 1000 and the clock at 1350, one message goes out and the next is
        // due at 1450, not 1100.
        if (timer != nullptr && timer->due <= now) {
            // Missed ticks merge into one; the next is counted from now.
            timer->due = now + EffectivePeriod(timer->period);
            *message = Message{};
            message->type = MessageType::kTimer;
            message->timerId = timer->id;
            return true;
        }
        uint64_t deadline = timer != nullptr ? timer->due : detail::kNever;
        // Once the close is sent, closeAt may lie in the past and must no longer shorten the wait.
        if (!gHost.closeSent) deadline = std::min(deadline, gHost.closeAt);
        if (!gHost.device->Wait(deadline)) return false;
    }
}

// Queued input is dropped. Timers stay armed, but GetMessage returns false before it looks at
// them.
void PostQuitMessage(int exitCode) {
    gHost.quitPosted = true;
    gHost.quitCode = exitCode;
    gHost.input.clear();
}

// A forced code of zero or more wins over the one given to PostQuitMessage, so 0 counts as forced
// too.
int QuitCode() { return gHost.forcedExitCode >= 0 ? gHost.forcedExitCode : gHost.quitCode; }
bool QuitPosted() { return gHost.quitPosted; }

// --------------------------------------------------------------- timers ----

void SetTimer(int id, int periodMs) {
    if (!gHost.started) return;
    uint64_t due = gHost.device->Now() + EffectivePeriod(periodMs);
    // Each id has one entry: setting a known id changes its period and restarts its wait from now.
    // The period is stored as given, and EffectivePeriod is applied again at each tick.
    for (detail::Timer& t : gHost.timers) {
        if (t.id == id) {
            t.period = periodMs;
            t.due = due;
            return;
        }
    }
    gHost.timers.push_back(detail::Timer{id, periodMs, due});
}

void KillTimer(int id) {
    auto& timers = gHost.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [id](const detail::Timer& t) { return t.id == id; }),
                 timers.end());
}

bool TimerIsSet(int id) {
    return std::any_of(gHost.timers.begin(), gHost.timers.end(), [id](const detail::Timer& t) { return t.id == id; });
}

void Sleep(int ms) {
    if (ms <= 0) return;
    // A started device does the sleeping, because headless time is virtual; before that only the
    // real clock exists.
    if (gHost.started) {
        gHost.device->Sleep(ms);
    } else {
        usleep(static_cast<useconds_t>(ms) * 1000);
    }
}

uint64_t TickCount() { return gHost.started ? gHost.device->Now() : 0; }

void WallClock(int* second, int* millisecond) {
    if (gHost.options.fixedClock) {
        *second = gHost.options.clockSecond;
        *millisecond = gHost.options.clockMillisecond;
        return;
    }
    detail::RealWallClock(second, millisecond);
}

// ------------------------------------------------------------ display -----

bool QueryRawFrameBuffer(RawFrameBufferInfo* info) {
    *info = RawFrameBufferInfo{};
    if (!gHost.started || !gHost.options.rawFrameBuffer) return false;
    int w = gHost.options.screenWidth;
    info->wFormat = kFormatRgb565;
    info->wBPP = 16;
    // The same memory that GxBeginDraw returns, so both routes draw into one picture. Rows have no
    // padding: a width of 240 gives a row stride of 480 bytes.
    info->pFramePointer = gHost.frame.data();
    info->cxStride = 2;
    info->cyStride = 2 * w;
    info->cxPixels = w;
    info->cyPixels = gHost.options.screenHeight;
    return true;
}

bool GxOpenDisplay() {
    if (!gHost.started || !gHost.windowExists) return false;
    gHost.displayOpen = true;
    gHost.suspended = false;
    return true;
}

GxDisplayProperties GxGetDisplayProperties() {
    GxDisplayProperties p;
    // Until the display is opened the caller gets the zeroed defaults.
    if (!gHost.displayOpen) return p;
    int w = gHost.options.screenWidth;
    p.cxWidth = static_cast<uint32_t>(w);
    p.cyHeight = static_cast<uint32_t>(gHost.options.screenHeight);
    p.cbxPitch = 2;
    p.cbyPitch = 2 * w;
    p.cBPP = 16;
    p.ffFormat = kGxFormat565;
    return p;
}

GxKeyList GxGetDefaultKeys() {
    GxKeyList k;
    if (!gHost.displayOpen) return k;
    k.vkUp = kVkUp;
    k.vkDown = kVkDown;
    k.vkLeft = kVkLeft;
    k.vkRight = kVkRight;
    k.vkA = kVkA;
    k.vkB = kVkB;
    k.vkC = kVkC;
    k.vkStart = kVkStart;
    return k;
}

bool GxOpenInput() {
    if (!gHost.started) return false;
    gHost.inputOpen = true;
    return true;
}

void* GxBeginDraw() {
    if (!gHost.displayOpen || gHost.suspended) return nullptr;
    return gHost.frame.data();
}

void GxEndDraw() {
    // Also called after drawing through the raw pointer without GxBeginDraw.
    if (!gHost.started || gHost.suspended || !gHost.windowExists) return;
    // displayOpen is not required, because the raw pointer can be had without GxOpenDisplay.
    gHost.device->Present(gHost.frame.data());
}

// Leaves displayOpen and the frame's contents alone, so drawing can go on after GxResume without
// opening the display again.
void GxSuspend() { gHost.suspended = true; }
void GxResume() { gHost.suspended = false; }
void GxCloseInput() { gHost.inputOpen = false; }

void GxCloseDisplay() {
    gHost.displayOpen = false;
    gHost.suspended = false;
}

}  // namespace host
