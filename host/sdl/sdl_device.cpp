// The desktop device: one SDL window showing the device screen scaled up,
// the mouse as the stylus and the keyboard as the eight keys.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/device.h"
#include "host/letterbox.h"

namespace host {

namespace {

using detail::gHost;

constexpr uint64_t kLongestWait = 100;   // ms; the instance socket is polled between waits

// A variable that is set but empty counts as unset, so DISPLAY="" is the same as no display at
// all.
bool HasEnv(const char* name) {
    const char* v = SDL_getenv(name);
    return v != nullptr && v[0] != '\0';
}

// Several desktop keys share one device key: Z, Return and keypad Enter all give kVkA. 0 means the
// key is not mapped, and HandleKey drops it.
int DeviceKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: return kVkUp;
        case SDLK_DOWN: return kVkDown;
        case SDLK_LEFT: return kVkLeft;
        case SDLK_RIGHT: return kVkRight;
        case SDLK_z:
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return kVkA;
        case SDLK_x: return kVkB;
        case SDLK_c:
        case SDLK_BACKSPACE: return kVkC;
        case SDLK_ESCAPE: return kVkStart;
        default: return 0;
    }
}

// Input comes in through Poll, which hands each queued SDL event to Handle, and leaves as
// messages, focus changes or a close request. Pictures go the other way: Present copies a frame
// into last_, and Draw scales it into the window. Start comes first, as CreateWindow uses the
// screen size it stores. The window can be destroyed and created again between Start and Stop.
class SdlDevice final : public detail::Device {
public:
    bool Start(const Options& options) override {
        width_ = options.screenWidth;
        height_ = options.screenHeight;
        // Both hints must be set before CreateWindow, since SDL reads them when it makes the
        // renderer and the texture. Scale quality "0" is nearest-pixel, which keeps the enlarged
        // picture sharp.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        // Unless a driver is named, SDL would fall back to drawing nowhere.
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        bool named = asked != nullptr && asked[0] != '\0';
        // Tested before SDL_Init, so a plain terminal session gets a clear message. A driver named
        // in the environment skips this test and the one after SDL_Init: SDL_VIDEODRIVER=dummy is
        // accepted as a deliberate choice.
        if (!named && !HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")) {
            std::fputs("korvane: no display found; try --headless\n", stderr);
            return false;
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "korvane: no display (%s); try --headless\n", SDL_GetError());
            return false;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        // SDL may return null here, and a std::string must not be built from null.
        std::string chosen = driver != nullptr ? driver : "";
        if (!named && (chosen == "offscreen" || chosen == "dummy")) {
            SDL_Quit();
            std::fputs("korvane: no display found; try --headless\n", stderr);
            return false;
        }
        return true;
    }

    void Stop() override {
        // The window objects belong to the video subsystem, so they go before SDL_Quit.
        DestroyWindow();
        SDL_Quit();
    }

    uint64_t Now() override { return detail::MonotonicMs(); }

    void Poll() override {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) Handle(e);
    }

    // Sleeps until an event arrives, the deadline passes or kLongestWait is over. With a deadline
    // 250 ms away it returns after 100 ms at the latest, so a return does not mean the deadline
    // has come.
    bool Wait(uint64_t deadline) override {
        uint64_t now = Now();
        if (deadline <= now) return true;
        uint64_t wait = std::min(deadline - now, kLongestWait);
        // With a null event pointer SDL leaves the event in its queue, where the next Poll finds
        // it.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
        return true;
    }

    // Unlike Wait, this is not cut short by input; events stay queued until the next Poll.
    void Sleep(int ms) override { SDL_Delay(static_cast<Uint32>(ms)); }

    bool CreateWindow(const char* title) override {
        // A positive scale option wins over the computed default. Scale 2 turns a 240 x 320 screen
        // into a 480 x 640 window.
        int scale = gHost.options.scale > 0 ? gHost.options.scale : DefaultScale(width_, height_);
        window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_ * scale,
                                   height_ * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) {
            std::fprintf(stderr, "korvane: cannot open a window (%s)\n", SDL_GetError());
            return false;
        }
        // Battle timers run at 10 ms: presenting must not wait for the display.
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ != nullptr) {
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width_,
                                         height_);
        }
        // texture_ is still null if either the renderer or the texture failed, so one test covers
        // both. DestroyWindow then frees whatever was made.
        if (texture_ == nullptr) {
            std::fprintf(stderr, "korvane: cannot draw into the window (%s)\n", SDL_GetError());
            DestroyWindow();
            return false;
        }
        // One 16-bit value per pixel, 76800 for 240 x 320, all black until the first Present.
        // Present takes its copy length from this size.
        last_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
        Draw();
        return true;
    }

    // Frees in reverse order of creation, as the texture belongs to the renderer and the renderer
    // to the window. The nulls let Stop call this again without harm, and clearing penDown_ keeps
    // a half-finished drag out of the next window.
    void DestroyWindow() override {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        penDown_ = false;
    }

    void Minimize() override {
        if (window_ != nullptr) SDL_MinimizeWindow(window_);
    }

    void Restore() override {
        if (window_ == nullptr) return;
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }

    void Raise() override {
        if (window_ == nullptr) return;
        // SDL_RestoreWindow also undoes maximizing, so it is called for a minimized window alone.
        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }

    // pixels must hold width_ x height_ values with rows packed. The copy lets Draw repaint after
    // an expose or resize without asking the game for a new frame.
    void Present(const uint16_t* pixels) override {
        if (window_ == nullptr) return;
        std::copy(pixels, pixels + last_.size(), last_.begin());
        Draw();
    }

    // PollInstanceRequests calls this when a second copy has sent its raise line.
    void OnRaiseRequest() override { RaiseMainWindow(); }

private:
    void Draw() {
        if (texture_ == nullptr) return;
        // The pitch is in bytes: two per pixel, so 480 for a width of 240.
        SDL_UpdateTexture(texture_, nullptr, last_.data(), width_ * 2);
        // The clear paints the bars around the picture black; the copy below covers the letterbox
        // rectangle alone.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        ViewRect v = View();
        SDL_Rect dst{v.x, v.y, v.w, v.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
    }

    ViewRect View() const {
        // Measured in renderer pixels, not window points, because Draw places the picture in
        // renderer pixels.
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        return Letterbox(ow, oh, width_, height_);
    }

    // Window coordinates to device pixels through the letterbox; the
    // renderer may have more pixels than the window has points.
    void DevicePoint(int wx, int wy, Message* m) const {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        // Multiplied in 64 bits before dividing, to avoid overflow and keep precision. With a
        // 480-point window and 960 output pixels, wx 100 becomes 200. A zero window size passes
        // the coordinate through instead of dividing by zero.
        int ox = ww > 0 ? static_cast<int>(static_cast<int64_t>(wx) * ow / ww) : wx;
        int oy = wh > 0 ? static_cast<int>(static_cast<int64_t>(wy) * oh / wh) : wy;
        OutputToDevice(Letterbox(ow, oh, width_, height_), width_, height_, ox, oy, &m->x, &m->y);
    }

    void ToggleFullscreen() {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        Draw();
    }

    // Events may still be queued after the window is gone, so the input cases test window_ first.
    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                detail::PostClose();
                break;
            case SDL_WINDOWEVENT:
                HandleWindow(e.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(e.key);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (window_ == nullptr || e.button.button != SDL_BUTTON_LEFT) break;
                penDown_ = true;
                PostPen(MessageType::kPenDown, e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION:
                // A stylus has no hover: motion counts only between a left press and its release.
                if (window_ == nullptr || !penDown_) break;
                PostPen(MessageType::kPenMove, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                // A release whose press was not seen here, for example one made before the window
                // was created, sends no pen-up.
                if (window_ == nullptr || e.button.button != SDL_BUTTON_LEFT || !penDown_) break;
                penDown_ = false;
                PostPen(MessageType::kPenUp, e.button.x, e.button.y);
                break;
            default:
                break;
        }
    }

    void HandleWindow(const SDL_WindowEvent& w) {
        // Skips events that belong to another window, such as an earlier one already destroyed.
        if (window_ == nullptr || w.windowID != SDL_GetWindowID(window_)) return;
        switch (w.event) {
            case SDL_WINDOWEVENT_CLOSE:
                detail::PostClose();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                gHost.shown = true;
                detail::SetFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                detail::SetFocus(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                gHost.shown = false;
                detail::SetFocus(false);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                // SDL also reports a restore when a maximized window shrinks back. shown is still
                // true then, so focus is not announced again, but the picture is redrawn.
                if (!gHost.shown) {
                    gHost.shown = true;
                    detail::SetFocus(true);
                }
                Draw();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                Draw();
                break;
            default:
                break;
        }
    }

    void HandleKey(const SDL_KeyboardEvent& k) {
        if (window_ == nullptr) return;
        SDL_Keycode sym = k.keysym.sym;
        bool alt = (k.keysym.mod & KMOD_ALT) != 0;
        // Tested before DeviceKey, because Alt+Enter would otherwise reach the game as kVkA.
        // Matching releases are swallowed too, and auto-repeat is ignored so that holding the keys
        // does not flip the mode back and forth.
        if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
            if (k.type == SDL_KEYDOWN && k.repeat == 0) ToggleFullscreen();
            return;
        }
        int code = DeviceKey(sym);
        if (code == 0) return;
        Message m;
        m.type = k.type == SDL_KEYDOWN ? MessageType::kKeyDown : MessageType::kKeyUp;
        m.key = code;
        m.repeat = k.type == SDL_KEYDOWN && k.repeat != 0;
        detail::PostInput(m);
    }

    void PostPen(MessageType type, int wx, int wy) {
        Message m;
        m.type = type;
        DevicePoint(wx, wy, &m);
        detail::PostInput(m);
    }

    // Placeholder size until Start stores the one from the options.
    int width_ = 240;
    int height_ = 320;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // The last frame presented, in 565, kept for repaints.
    std::vector<uint16_t> last_;
    bool penDown_ = false;
};

}  // namespace

namespace detail {

// No SDL call is made here; SDL starts in Start.
std::unique_ptr<Device> MakeSdlDevice() { return std::make_unique<SdlDevice>(); }

}  // namespace detail

}  // namespace host
