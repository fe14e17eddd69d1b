// The headless device: no window, a virtual clock that jumps to the next
// thing due, input from a script, frames kept in memory.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/device.h"
#include "host/headless/headless.h"
#include "host/headless/script.h"

namespace host {

namespace {

// Both are in virtual ms: a key pressed at 0 and held repeats at 500, 600, 700 when the clock
// stops at each due time.
constexpr uint64_t kRepeatDelay = 500;
constexpr uint64_t kRepeatInterval = 100;
constexpr uint64_t kDefaultRunMs = 10000;   // neither script nor --seconds
constexpr int kExitCaptureFailed = 1;
constexpr int kExitNoRaise = 3;

// A key that keydown pressed and nothing has released yet; nextRepeat is an absolute time on the
// virtual clock.
struct HeldKey {
    int code = 0;
    uint64_t nextRepeat = 0;
};

// Start replaces the whole object, so nothing of an earlier run carries over. Commands behind the
// cursor stay in the list; only the cursor moves on.
struct HeadlessState {
    bool active = false;
    uint64_t clock = 0;
    std::vector<headless::ScriptCommand> script;
    size_t cursor = 0;
    uint64_t nextAt = 0;          // when the command at the cursor runs
    bool scriptGiven = false;
    bool penDown = false;
    int penX = 0;
    int penY = 0;
    std::vector<HeldKey> held;
    std::vector<uint16_t> presented;
    int framesPresented = 0;
    // How many of gHost.raiseRequests earlier wait-raise commands have used up.
    int raisesConsumed = 0;
    std::string captureDir;
};

HeadlessState gState;

using detail::gHost;

int Clamp(int v, int low, int high) { return std::max(low, std::min(v, high)); }

// Uses the stored pen position, because an up command brings no point of its own: the pen lifts
// where it last was.
void PostPen(MessageType type) {
    Message m;
    m.type = type;
    m.x = gState.penX;
    m.y = gState.penY;
    detail::PostInput(m);
}

void PostKey(MessageType type, int code, bool repeat) {
    Message m;
    m.type = type;
    m.key = code;
    m.repeat = repeat;
    detail::PostInput(m);
}

// A point off the screen lands on the nearest edge: with a width of 240, x = 300 becomes 239 and x
// = -5 becomes 0.
void MovePen(int x, int y) {
    gState.penX = Clamp(x, 0, gHost.options.screenWidth - 1);
    gState.penY = Clamp(y, 0, gHost.options.screenHeight - 1);
}

void ReleaseHeld(int code) {
    auto& held = gState.held;
    held.erase(std::remove_if(held.begin(), held.end(), [code](const HeldKey& k) { return k.code == code; }),
               held.end());
}

// Real time: the other copy runs on its own clock.
bool WaitForRaise(int ms) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        detail::PollInstanceRequests();
        // A request that came before the command counts too. Taking over the whole count makes one
        // wait use up all pending requests: with two pending, the next wait needs a third.
        if (gHost.raiseRequests > gState.raisesConsumed) {
            gState.raisesConsumed = gHost.raiseRequests;
            return true;
        }
        // The time is tested after the poll, so even a wait of 0 ms looks for a request once.
        auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= std::chrono::milliseconds(ms)) return false;
        usleep(5000);
    }
}

// Carries out one command at the current virtual time. Input goes into the host's queue as
// messages; the clock itself does not move here.
void Run(const headless::ScriptCommand& c) {
    using headless::ScriptOp;
    switch (c.op) {
        case ScriptOp::kWait:
            // Adds to the script's own schedule, not to the clock, so a late Poll causes no drift:
            // after a start at 0, wait 100 and wait 50 end at 100 and 150 whenever they are read.
            gState.nextAt += static_cast<uint64_t>(c.a);
            break;
        case ScriptOp::kTap:
            MovePen(c.a, c.b);
            PostPen(MessageType::kPenDown);
            PostPen(MessageType::kPenUp);
            gState.penDown = false;
            break;
        case ScriptOp::kDown:
            MovePen(c.a, c.b);
            PostPen(MessageType::kPenDown);
            gState.penDown = true;
            break;
        case ScriptOp::kMove:
            // A pen in the air is not seen.
            if (!gState.penDown) break;
            MovePen(c.a, c.b);
            PostPen(MessageType::kPenMove);
            break;
        case ScriptOp::kUp:
            // An up without a down before it posts nothing, so a pen-up follows a tap's or down's
            // pen-down.
            if (!gState.penDown) break;
            PostPen(MessageType::kPenUp);
            gState.penDown = false;
            break;
        case ScriptOp::kKey:
            // The key-up posted below ends any earlier hold, so its repeats must end as well.
            ReleaseHeld(c.a);
            PostKey(MessageType::kKeyDown, c.a, false);
            PostKey(MessageType::kKeyUp, c.a, false);
            break;
        case ScriptOp::kKeyDown:
            // A second keydown for a held key replaces its entry and starts the delay afresh; two
            // entries would repeat the key twice as often.
            ReleaseHeld(c.a);
            PostKey(MessageType::kKeyDown, c.a, false);
            gState.held.push_back(HeldKey{c.a, gState.clock + kRepeatDelay});
            break;
        case ScriptOp::kKeyUp:
            ReleaseHeld(c.a);
            PostKey(MessageType::kKeyUp, c.a, false);
            break;
        case ScriptOp::kFocusOff:
            if (gHost.windowExists) detail::SetFocus(false);
            break;
        case ScriptOp::kFocusOn:
            if (gHost.windowExists) {
                gHost.shown = true;
                detail::SetFocus(true);
            }
            break;
        case ScriptOp::kClose:
            detail::PostClose();
            break;
        case ScriptOp::kCapture: {
            std::string path = gState.captureDir + "/" + c.name;
            // The folder has to exist before the PNG can be written into it, so it is made first,
            // on each capture.
            if (!detail::MakeDirectories(gState.captureDir) || !headless::CaptureFrame(path)) {
                std::fprintf(stderr, "korvane: script line %d: cannot write the frame %s\n", c.line, path.c_str());
                // The run goes on, but does not end as a success.
                if (gHost.forcedExitCode < 0) gHost.forcedExitCode = kExitCaptureFailed;
            }
            break;
        }
        case ScriptOp::kWaitRaise:
            if (!WaitForRaise(c.a)) {
                std::fprintf(stderr, "korvane: script line %d: no raise request came within %d ms\n", c.line, c.a);
                // Set without a test, so this code replaces one left by a failed capture.
                gHost.forcedExitCode = kExitNoRaise;
                // Skips the commands that are left: they were written for a run in which the
                // request came.
                gState.cursor = gState.script.size();
                detail::PostClose();
            }
            break;
    }
}

// The shared loop drives it through Poll, which delivers what is due at the present clock, and
// Wait, which jumps to the next due time. Once started, the clock moves only in Wait and Sleep, so
// timing follows the script and timers rather than the machine's speed; wait-raise alone spends
// real time.
class HeadlessDevice final : public detail::Device {
public:
    bool Start(const Options& options) override {
        gState = HeadlessState{};
        gState.captureDir = options.captureDir.empty() ? "." : options.captureDir;
        // gHost.frame must have its final size by now: Present copies exactly this many pixels. A
        // capture before the first Present gives a black frame.
        gState.presented.assign(gHost.frame.size(), 0);
        if (!options.scriptPath.empty()) {
            // A folder opens, but reads as an empty script.
            struct stat st {};
            bool folder = stat(options.scriptPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            std::ifstream in;
            if (!folder) in.open(options.scriptPath, std::ios::binary);
            std::stringstream text;
            if (in) text << in.rdbuf();
            // An empty file passes: copying no characters sets the fail state on text, not on in.
            if (folder || !in || in.bad()) {
                std::fprintf(stderr, "korvane: %s: cannot read the script\n", options.scriptPath.c_str());
                return false;
            }
            headless::ScriptError error;
            if (!headless::ParseScript(text.str(), &gState.script, &error)) {
                std::fprintf(stderr, "korvane: %s:%d: %s\n", options.scriptPath.c_str(), error.line,
                             error.message.c_str());
                return false;
            }
            gState.scriptGiven = true;
        }
        // With a script and no --seconds, Poll closes the run when the script ends, so the default
        // length is needed only without both.
        if (options.seconds < 0 && options.scriptPath.empty()) gHost.closeAt = kDefaultRunMs;
        gState.active = true;
        return true;
    }

    // Clears only the flag: the clock, the last frame and the counts can still be read until the
    // next Start.
    void Stop() override { gState.active = false; }

    uint64_t Now() override { return gState.clock; }

    // Works through everything due at one moment, looking afresh after each step because a command
    // can add or release held keys or push nextAt past now.
    void Poll() override {
        uint64_t now = gState.clock;
        for (;;) {
            bool scriptDue = gState.cursor < gState.script.size() && gState.nextAt <= now;
            if (scriptDue) {
                // Script lines that fall at the same moment as a repeat go first.
                const headless::ScriptCommand c = gState.script[gState.cursor++];
                Run(c);
                continue;
            }
            HeldKey* repeat = nullptr;
            for (HeldKey& k : gState.held) {
                // The key longest overdue goes first; on a tie, the one held earlier in the list.
                if (k.nextRepeat <= now && (repeat == nullptr || k.nextRepeat < repeat->nextRepeat)) repeat = &k;
            }
            if (repeat == nullptr) break;
            PostKey(MessageType::kKeyDown, repeat->code, true);
            // Counted from now, not from the missed time, so a long Sleep gives one repeat and no
            // burst: due at 500 but polled at 1000, the key repeats once and is next due at 1100.
            // It also puts the key past now, which lets the loop end.
            repeat->nextRepeat = now + kRepeatInterval;
        }
        // The script has run out once its last wait is over too.
        if (gState.scriptGiven && gState.cursor >= gState.script.size() && gState.nextAt <= now &&
            gHost.options.seconds < 0)
            detail::PostClose();
    }

    // Jumps to the earliest of the deadline, the next command and the next key repeat: at clock
    // 200 with a deadline of 260 and a command due at 250, the clock becomes 250.
    bool Wait(uint64_t deadline) override {
        uint64_t next = deadline;
        // nextAt counts even when no command is left, so a wait on the last line runs its full
        // length before the close.
        if (gState.cursor < gState.script.size() || gState.nextAt > gState.clock) next = std::min(next, gState.nextAt);
        for (const HeldKey& k : gState.held) next = std::min(next, k.nextRepeat);
        if (next == detail::kNever) return false;   // nothing can ever happen again
        // A due time already past must not turn the clock back.
        gState.clock = std::max(gState.clock, next);
        return true;
    }

    // Only moves the clock; commands and repeats that fall due meanwhile are delivered by the next
    // Poll.
    void Sleep(int ms) override {
        if (ms > 0) gState.clock += static_cast<uint64_t>(ms);
    }

    bool CreateWindow(const char*) override { return true; }
    void DestroyWindow() override {}
    void Minimize() override {}
    void Restore() override {}
    void Raise() override {}

    // The caller's buffer must hold at least as many pixels as presented; the copy keeps the frame
    // readable after the caller draws on.
    void Present(const uint16_t* pixels) override {
        std::copy(pixels, pixels + gState.presented.size(), gState.presented.begin());
        ++gState.framesPresented;
    }

    void OnRaiseRequest() override {
        std::fputs("korvane: raise requested\n", stdout);
        // Output to a pipe is held in a buffer, so without the flush a process waiting for this
        // line could miss it.
        std::fflush(stdout);
        RaiseMainWindow();
    }
};

}  // namespace

namespace detail {

std::unique_ptr<Device> MakeHeadlessDevice() { return std::make_unique<HeadlessDevice>(); }

}  // namespace detail

namespace headless {

// New commands queue behind those still pending and keep the line numbers of their own text.
bool AddScript(const std::string& text, std::string* error) {
    if (!gState.active) {
        if (error != nullptr) *error = "the headless device is not started";
        return false;
    }
    ScriptError e;
    if (!ParseScript(text, &gState.script, &e)) {
        if (error != nullptr) *error = "line " + std::to_string(e.line) + ": " + e.message;
        return false;
    }
    // A script that had run out starts again from now.
    gState.nextAt = std::max(gState.nextAt, gState.clock);
    // From here on Poll also closes the run when these commands run out, unless --seconds was
    // given.
    gState.scriptGiven = true;
    return true;
}

uint64_t Now() { return gState.clock; }
int FramesPresented() { return gState.framesPresented; }
// Refers to the live buffer: a later Present changes what the caller sees.
const std::vector<uint16_t>& Frame() { return gState.presented; }

bool CaptureFrame(const std::string& path) {
    if (gState.presented.empty()) return false;
    return detail::WritePngRgb565(path, gState.presented.data(), gHost.options.screenWidth,
                                  gHost.options.screenHeight);
}

int RaiseRequests() { return gHost.raiseRequests; }

// Reads the shared timer list, so it reports the asked period and not the one a timer of 0 really
// runs at.
int TimerPeriod(int id) {
    for (const detail::Timer& t : gHost.timers) {
        if (t.id == id) return t.period;
    }
    return -1;
}

}  // namespace headless

}  // namespace host
