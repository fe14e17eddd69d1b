// The settings store: name=value lines in <configDir>/settings, or memory
// alone when there is no folder. Values are narrow bytes, kept whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "host/device.h"

namespace host {

namespace {

// More than this is not a settings file the game wrote: it reads as empty.
constexpr size_t kMaxFileBytes = 64 * 1024;

struct SettingsStore {
    std::string path;   // empty: memory only
    std::map<std::string, std::string> values;
    bool loaded = false;   // the file was read once this run
};

SettingsStore gSettings;

// Printable ASCII stands for itself; everything else, and the backslash, is \xHH.
bool KeptAsIs(unsigned char c) { return c >= 0x20 && c <= 0x7E && c != '\\'; }

std::string Escape(const std::string& text, bool isName) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (KeptAsIs(c) && !(isName && c == '=')) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unescape(const std::string& text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            if (i + 3 >= text.size() || text[i + 1] != 'x') return false;
            int hi = HexDigit(text[i + 2]), lo = HexDigit(text[i + 3]);
            if (hi < 0 || lo < 0) return false;
            *out += static_cast<char>(hi * 16 + lo);
            i += 3;
        } else if (KeptAsIs(c)) {
            *out += static_cast<char>(c);
        } else {
            return false;
        }
    }
    return true;
}

// Lines that do not parse are skipped; so is a last line without its
// newline, which is what a cut-off file leaves behind.
void ParseSettings(const std::string& text, std::map<std::string, std::string>* values) {
    values->clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) break;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Files edited elsewhere may end their lines with CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        std::string name, value;
        if (!Unescape(line.substr(0, eq), &name) || !Unescape(line.substr(eq + 1), &value)) continue;
        (*values)[name] = value;
    }
}

enum class ReadResult { kRead, kMissing, kUnreadable, kTooLarge };

// Only a regular file is read (a FIFO would block the start), and only up
// to the bound.
ReadResult ReadWholeFile(const std::string& path, std::string* text) {
    text->clear();
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kUnreadable;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ReadResult::kUnreadable;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        close(fd);
        return ReadResult::kTooLarge;
    }
    char buffer[4096];
    ReadResult result = ReadResult::kRead;
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = ReadResult::kUnreadable;
        if (n <= 0) break;
        text->append(buffer, static_cast<size_t>(n));
        if (text->size() > kMaxFileBytes) {
            result = ReadResult::kTooLarge;
            break;
        }
    }
    close(fd);
    if (result != ReadResult::kRead) text->clear();
    return result;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A crash at any moment leaves either the old file or the new one.
bool SaveSettings() {
    std::string text;
    for (const auto& [name, value] : gSettings.values) text += Escape(name, true) + "=" + Escape(value, false) + "\n";
    std::string folder = FolderOf(gSettings.path);
    std::string temp = gSettings.path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), gSettings.path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

// Read once per run and again before each write, so a write keeps what
// the file holds. One copy runs per folder, so nothing else changes it
// in between.
ReadResult LoadSettings() {
    std::string text;
    ReadResult result = ReadWholeFile(gSettings.path, &text);
    if (result == ReadResult::kTooLarge && !gSettings.loaded)
        std::fprintf(stderr, "korvane: %s is larger than %zu KB; using the default settings\n",
                     gSettings.path.c_str(), kMaxFileBytes / 1024);
    if (result != ReadResult::kUnreadable) gSettings.loaded = true;
    ParseSettings(text, &gSettings.values);
    return result;
}

}  // namespace

namespace detail {

void StartSettings(const std::string& configDir) {
    gSettings = SettingsStore{};
    if (!configDir.empty()) gSettings.path = configDir + "/settings";
}

void StopSettings() { gSettings = SettingsStore{}; }

}  // namespace detail

bool SettingsOpenKey() {
    if (gSettings.path.empty() || gSettings.loaded) return true;
    switch (LoadSettings()) {
        case ReadResult::kRead:
        case ReadResult::kTooLarge:
            return true;
        case ReadResult::kUnreadable:
            return false;   // there, but unreadable: the defaults, and asked again next time
        case ReadResult::kMissing:
            break;
    }
    if (!detail::MakeDirectories(FolderOf(gSettings.path))) return false;
    return SaveSettings();
}

bool SettingsRead(const char* name, std::string* value) {
    if (name == nullptr) return false;
    if (!gSettings.path.empty() && !gSettings.loaded) LoadSettings();
    auto it = gSettings.values.find(name);
    if (it == gSettings.values.end()) return false;
    *value = it->second;
    return true;
}

bool SettingsWrite(const char* name, const char* value) {
    if (name == nullptr || name[0] == '\0' || value == nullptr) return false;
    if (gSettings.path.empty()) {
        gSettings.values[name] = value;
        return true;
    }
    if (!detail::MakeDirectories(FolderOf(gSettings.path))) return false;
    LoadSettings();
    gSettings.values[name] = value;
    return SaveSettings();
}

}  // namespace host
