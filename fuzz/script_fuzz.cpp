// The headless input script: one command a line.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The explicit size keeps zero bytes in the text instead of ending it at the first one.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<host::headless::ScriptCommand> commands;
    host::headless::ScriptError error;
    if (host::headless::ParseScript(text, &commands, &error)) {
        for (const auto& c : commands) fuzz::Require(c.line >= 1, "a command without its line");
    } else {
        // A failed parse must hand back no commands at all, not those from the lines before the
        // error.
        fuzz::Require(commands.empty() && error.line >= 1 && !error.message.empty(), "a failure without its line");
    }
    return 0;
}
