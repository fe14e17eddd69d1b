// The headless input script: one command a line.
#pragma once

#include <string>
#include <vector>

namespace host::headless {

enum class ScriptOp {
    kWait,
    kTap,
    kDown,
    kMove,
    kUp,
    kKey,
    kKeyDown,
    kKeyUp,
    kFocusOff,
    kFocusOn,
    kClose,
    kCapture,
    kWaitRaise,
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::kWait;
    int a = 0;          // ms, x or the key code
    int b = 0;          // y
    std::string name;   // capture file name
    int line = 0;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Appends the commands of `text` to *out; on a bad line leaves *out as it
// was and fills *error (line numbers count from 1 within `text`).
bool ParseScript(const std::string& text, std::vector<ScriptCommand>* out, ScriptError* error);

}  // namespace host::headless
