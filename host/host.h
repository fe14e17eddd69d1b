// The device the game runs on: window and message loop, timers, display and
// keys, settings store, files and sound. Game code sees only this header;
// the backends (host/sdl, host/headless) live behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// ---------------------------------------------------------------- options --

enum class Backend { kSdl, kHeadless };

// Where the sound calls go: the real mixer or a record for tests. The
// default is the mixer on the desktop and the recorder headless.
enum class SoundOutputKind { kDefault, kRecorder, kMixer };

struct Options {
    Backend backend = Backend::kSdl;
    int screenWidth = 240;     // the emulated device screen
    int screenHeight = 320;
    int scale = 0;             // desktop window scale, 0 = pick
    std::string dataDir;       // program folder; empty = the executable's own
    std::string configDir;     // settings (and instance lock); empty = default
    std::string scriptPath;    // headless input script
    std::string captureDir;    // headless PNG frames
    std::string battleName;    // headless: start this named battle instead of the start menu
    std::string soundLogPath;  // write the recorded sound calls here at exit
    double seconds = -1;       // end after this many seconds (virtual ones headless)
    bool fixedClock = false;   // wall clock fixed for the seed
    int clockSecond = 0;
    int clockMillisecond = 0;
    bool rawFrameBuffer = true;  // false: the raw frame-buffer query fails
    SoundOutputKind sound = SoundOutputKind::kDefault;
};

// Parses the host's own command line. Returns 0 on success, 1 when --help
// was printed, 2 on an error (a one-line message is written to stderr).
int ParseOptions(int argc, char** argv, Options* out);
const char* Usage();

// Starts the chosen backend. False (with a line on stderr) when it cannot.
bool Start(const Options& options);
// Ends the backend: closes the window, the display and the sound device.
void Stop();
const Options& CurrentOptions();
bool IsHeadless();

// --------------------------------------------------------- single instance --

// True when another copy already runs for this user (and settings folder);
// that copy is then asked to raise its window.
bool AnotherInstanceRunning();

// ----------------------------------------------------------------- window --

bool CreateMainWindow(const char* title);
void DestroyMainWindow();
void HideMainWindow();   // the game loses the focus
void ShowMainWindow();   // the game regains it
void RaiseMainWindow();
int ScreenWidth();       // the device screen, in pixels
int ScreenHeight();
// The path of the program's own file, as the system reports it; with
// --data DIR it is a file name inside DIR.
std::string ModuleFileName();

// ------------------------------------------------------------ message loop --

enum class MessageType {
    kNone,
    kPenDown,
    kPenMove,
    kPenUp,
    kKeyDown,
    kKeyUp,
    kFocusLost,
    kFocusGained,
    kClose,
    kTimer,
};

struct Message {
    MessageType type = MessageType::kNone;
    int x = 0;        // pen: device-screen pixels, clamped to the screen
    int y = 0;
    int key = 0;      // keys: one of the virtual-key codes below
    bool repeat = false;
    int timerId = 0;
};

// Waits for the next message. Input is delivered before due timers; timers
// due together go by due time, then id. Returns false once the quit message
// was posted: nothing else is delivered after it.
bool GetMessage(Message* message);
void PostQuitMessage(int exitCode);
int QuitCode();
bool QuitPosted();

// --------------------------------------------------------------- timers ----

// Creates the timer or re-arms it with the new period. A timer that falls
// behind fires once. Period 0 is paced at 10 ms.
void SetTimer(int id, int periodMs);
// Also drops a tick that is already due.
void KillTimer(int id);
bool TimerIsSet(int id);
void Sleep(int ms);
uint64_t TickCount();                      // milliseconds since start
void WallClock(int* second, int* millisecond);

// ------------------------------------------------------------ display -----

// Virtual-key codes the host delivers for the eight device keys.
enum KeyCode : int {
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkA = 0xC1,
    kVkB = 0xC2,
    kVkC = 0xC3,
    kVkStart = 0x0D,
};

struct RawFrameBufferInfo {
    uint16_t wFormat = 0;
    uint16_t wBPP = 0;
    void* pFramePointer = nullptr;
    int32_t cxStride = 0;   // bytes from one pixel to the next in a row
    int32_t cyStride = 0;   // bytes from one row to the next
    int32_t cxPixels = 0;
    int32_t cyPixels = 0;
};

constexpr uint16_t kFormatRgb565 = 1;

struct GxDisplayProperties {
    uint32_t cxWidth = 0;
    uint32_t cyHeight = 0;
    int32_t cbxPitch = 0;
    int32_t cbyPitch = 0;
    int32_t cBPP = 0;
    uint32_t ffFormat = 0;
};

constexpr uint32_t kGxFormat565 = 0x80;

struct GxKeyList {
    int16_t vkUp = 0, upX = 0, upY = 0;
    int16_t vkDown = 0, downX = 0, downY = 0;
    int16_t vkLeft = 0, leftX = 0, leftY = 0;
    int16_t vkRight = 0, rightX = 0, rightY = 0;
    int16_t vkA = 0, aX = 0, aY = 0;
    int16_t vkB = 0, bX = 0, bY = 0;
    int16_t vkC = 0, cX = 0, cY = 0;
    int16_t vkStart = 0, startX = 0, startY = 0;
};

// The driver's raw frame-buffer description; false (and *info zeroed) when
// the driver does not answer.
bool QueryRawFrameBuffer(RawFrameBufferInfo* info);
bool GxOpenDisplay();
GxDisplayProperties GxGetDisplayProperties();
GxKeyList GxGetDefaultKeys();
bool GxOpenInput();
void* GxBeginDraw();    // the frame memory, or null when suspended or closed
void GxEndDraw();       // the frame is complete: show it
void GxSuspend();
void GxResume();
void GxCloseInput();
void GxCloseDisplay();

// ------------------------------------------------------------- settings ----

// The game's settings store ("Software\KorVane"). Values are narrow text.
bool SettingsOpenKey();                   // creates the key when missing
bool SettingsRead(const char* name, std::string* value);
bool SettingsWrite(const char* name, const char* value);

// ---------------------------------------------------------------- files ----

struct File;
enum class FileMode { kRead, kCreate, kReadWrite };
File* FileOpen(const char* path, FileMode mode);
size_t FileRead(File* file, void* buffer, size_t bytes);
size_t FileWrite(File* file, const void* buffer, size_t bytes);
bool FileSeek(File* file, int64_t offset);
int64_t FileSize(File* file);
void FileClose(File* file);
bool FileExists(const char* path);
bool FileRemove(const char* path);

// Files held in memory, for tests and fuzzers: while a path is set here,
// the calls above open, read, write, find and remove these bytes instead of
// a file on disk with that path.
void SetMemoryFile(const std::string& path, std::vector<uint8_t> bytes);
// The bytes of a memory file, or null when the path has none.
const std::vector<uint8_t>* MemoryFile(const std::string& path);
void ClearMemoryFiles();

// ---------------------------------------------------------------- sound ----

using SampleHandle = int;   // 0 = none
using SongHandle = int;     // 0 = none

bool SoundOpen(int rate, int channels);
void SoundClose();
bool SoundIsOpen();
SampleHandle SampleLoad(const void* data, size_t bytes);
void SampleFree(SampleHandle sample);
int SamplePlay(SampleHandle sample);          // channel, or -1
void SoundSetEffectsVolume(int volume);       // 0..255
void SoundSetPausedAll(bool paused);
SongHandle SongLoad(const void* data, size_t bytes);
void SongSetLooping(SongHandle song, bool looping);
bool SongPlay(SongHandle song);
void SongSetPaused(SongHandle song, bool paused);
void SongSetVolume(SongHandle song, int volume);   // 0..255
void SongFree(SongHandle song);

}  // namespace host
