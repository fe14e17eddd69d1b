// What the headless device offers tests beyond the host interface: scripted
// input, the virtual clock, the last presented frame and the sound record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::headless {

// Appends script lines (the --script format) to the input still to come,
// once the headless device is started. Returns false and sets *error
// ("line N: ...") on a bad line; nothing of the text is taken then.
bool AddScript(const std::string& text, std::string* error);

uint64_t Now();                         // the virtual clock, in ms
int FramesPresented();
// The device frame as last presented (ScreenWidth x ScreenHeight RGB565).
const std::vector<uint16_t>& Frame();
bool CaptureFrame(const std::string& path);
// Raise requests another copy sent (each also prints one line on stdout).
int RaiseRequests();
// The period a timer was set with, as asked (0 included); -1 when it is not set.
int TimerPeriod(int id);

struct SoundRecord {
    bool open = false;
    int openRate = 0;
    int openChannels = 0;
    int effectsVolume = 255;
    bool effectsPaused = false;
    int samplesLoaded = 0;               // live sample handles
    std::vector<int> played;             // sample handles, in order
    int songsLoaded = 0;                 // live song handles
    bool songPlaying = false;
    bool songPaused = false;
    bool songLooping = false;
    int songVolume = 255;
    std::vector<std::string> calls;      // every call, as text
};
const SoundRecord& Sound();

}  // namespace host::headless
