/*
 * Turns script text into a list of commands, checking all of it before anything runs. ParseScript
 * splits the text into lines and words and passes each line to ParseLine, which looks the first
 * word up in a table, checks the argument count and then the arguments. A problem travels back as
 * a message, with an empty string for success, and ParseScript adds the line number. Commands
 * reach the caller only if every line is good.
 */
#include "host/headless/script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "host/host.h"

namespace host::headless {

namespace {

struct KeyName {
    const char* name;
    int code;
};

// Names stand in lower case because they are compared with the output of Lower.
constexpr KeyName kKeyNames[] = {
    {"up", kVkUp}, {"down", kVkDown}, {"left", kVkLeft}, {"right", kVkRight},
    {"a", kVkA},   {"b", kVkB},       {"c", kVkC},       {"start", kVkStart},
};

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// The whole word must be a number in range: "12x" and "" fail, and *out is then left alone. errno
// is cleared first because strtol sets it on overflow but does not reset it on success.
bool Number(const std::string& text, long low, long high, int* out) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != '\0' || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

struct Shape {
    const char* word;
    ScriptOp op;
    int args;   // words after the command
};

// The argument count is matched exactly before the switch in ParseLine, which is what lets its
// cases read words[1] and words[2] unchecked.
constexpr Shape kShapes[] = {
    {"wait", ScriptOp::kWait, 1},       {"tap", ScriptOp::kTap, 2},         {"down", ScriptOp::kDown, 2},
    {"move", ScriptOp::kMove, 2},       {"up", ScriptOp::kUp, 0},           {"key", ScriptOp::kKey, 1},
    {"keydown", ScriptOp::kKeyDown, 1}, {"keyup", ScriptOp::kKeyUp, 1},     {"focus", ScriptOp::kFocusOn, 1},
    {"close", ScriptOp::kClose, 0},     {"capture", ScriptOp::kCapture, 1}, {"wait-raise", ScriptOp::kWaitRaise, 1},
};

constexpr long kMaxWait = 100000000;   // ms of the virtual clock
constexpr long kMaxRealWait = 60000;   // ms of real time: a run never hangs longer
constexpr long kMaxCoordinate = 1000000;

// Empty on success, else what is wrong with the line.
std::string ParseLine(const std::vector<std::string>& words, ScriptCommand* c) {
    const Shape* shape = nullptr;
    std::string word = Lower(words[0]);
    for (const Shape& s : kShapes) {
        if (word == s.word) shape = &s;
    }
    if (shape == nullptr) return "unknown command '" + words[0] + "'";
    int given = static_cast<int>(words.size()) - 1;
    if (given < shape->args) return "'" + words[0] + "' needs " + std::to_string(shape->args) + " argument(s)";
    if (given > shape->args) return "too many arguments for '" + words[0] + "'";
    c->op = shape->op;
    switch (shape->op) {
        case ScriptOp::kWait:
            if (!Number(words[1], 0, kMaxWait, &c->a)) return "bad time '" + words[1] + "' (milliseconds)";
            break;
        case ScriptOp::kWaitRaise:
            if (!Number(words[1], 0, kMaxRealWait, &c->a))
                return "bad time '" + words[1] + "' (milliseconds, at most " + std::to_string(kMaxRealWait) + ")";
            break;
        case ScriptOp::kTap:
        case ScriptOp::kDown:
        case ScriptOp::kMove:
            // Points off the screen, negative ones included, are accepted here; the device moves
            // them to the edge.
            if (!Number(words[1], -kMaxCoordinate, kMaxCoordinate, &c->a) ||
                !Number(words[2], -kMaxCoordinate, kMaxCoordinate, &c->b))
                return "bad point '" + words[1] + " " + words[2] + "'";
            break;
        case ScriptOp::kKey:
        case ScriptOp::kKeyDown:
        case ScriptOp::kKeyUp: {
            std::string k = Lower(words[1]);
            c->a = 0;
            for (const KeyName& n : kKeyNames) {
                if (k == n.name) c->a = n.code;
            }
            // 0 stands for "no match", so a key in the table must not have the code 0.
            if (c->a == 0) return "unknown key '" + words[1] + "' (up down left right A B C Start)";
            break;
        }
        case ScriptOp::kFocusOn:
            if (Lower(words[1]) == "off") {
                // The table has one entry for both forms, so "off" replaces the op set above.
                c->op = ScriptOp::kFocusOff;
            } else if (Lower(words[1]) != "on") {
                return "focus takes on or off, not '" + words[1] + "'";
            }
            break;
        case ScriptOp::kCapture: {
            const std::string& n = words[1];
            // The length is tested first, as substr would throw on a name under four characters.
            // Five is the least that leaves a name before the ending: "a.png" passes, ".png" does
            // not. Refusing '/' keeps the file directly in the capture folder.
            if (n.size() < 5 || Lower(n.substr(n.size() - 4)) != ".png" || n.find('/') != std::string::npos)
                return "capture needs a file name NAME.png, not '" + n + "'";
            c->name = n;
            break;
        }
        default:
            break;
    }
    return "";
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>* out, ScriptError* error) {
    std::vector<ScriptCommand> parsed;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        size_t hash = line.find('#');
        // Cuts at the first '#' even inside a word: "wait 5#x" reads as "wait 5".
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        // Splitting on white space also drops the carriage return of a CRLF line.
        for (std::string w; in >> w;) words.push_back(w);
        // Blank and comment lines give no command but are already counted, so reported numbers
        // match the text.
        if (words.empty()) continue;
        ScriptCommand c;
        c.line = number;
        std::string problem = ParseLine(words, &c);
        if (!problem.empty()) {
            error->line = number;
            error->message = problem;
            return false;
        }
        parsed.push_back(c);
    }
    out->insert(out->end(), parsed.begin(), parsed.end());
    return true;
}

}  // namespace host::headless
