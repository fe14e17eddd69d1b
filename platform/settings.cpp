/*
 * Moves the settings between gSettings and the host's text store, driven by the kSettings table.
 * Reading fetches the stored text or the default, turns it into a number or a 0/1 flag and puts it
 * in the field found by name; writing takes the same lookups and turns the fields back into text.
 * The name lookups are what ties a table row to its field, so a new row needs a line in one of
 * them too.
 */
#include "platform/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/host.h"

constinit Settings gSettings;

namespace {

char gRegistryBuffer[256];

int32_t* NumberField(const char* name) {
    if (!std::strcmp(name, "gamespeed")) return &gSettings.gamespeed;
    if (!std::strcmp(name, "gamma")) return &gSettings.gamma;
    if (!std::strcmp(name, "soundvolume")) return &gSettings.soundvolume;
    if (!std::strcmp(name, "musicvolume")) return &gSettings.musicvolume;
    return nullptr;
}

uint8_t* FlagField(const char* name) {
    if (!std::strcmp(name, "musicoff")) return &gSettings.musicoff;
    if (!std::strcmp(name, "soundoff")) return &gSettings.soundoff;
    if (!std::strcmp(name, "forcenodrag")) return &gSettings.forcenodrag;
    if (!std::strcmp(name, "menubypen")) return &gSettings.menubypen;
    if (!std::strcmp(name, "runbydblclick")) return &gSettings.runbydblclick;
    if (!std::strcmp(name, "scrollbypen")) return &gSettings.scrollbypen;
    if (!std::strcmp(name, "showborder")) return &gSettings.showborder;
    if (!std::strcmp(name, "turnbypen")) return &gSettings.turnbypen;
    return nullptr;
}

// Decimal text as the C library's atoi reads it, but without overflow: a
// value that does not fit reads as out of range.
bool ParseNumber(const char* text, int32_t* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Text with no leading number leaves end at text and fails; whatever follows the digits is
    // ignored, so "3x" reads as 3.
    if (end == text || v < -2147483647L || v > 2147483647L) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

}  // namespace

const char* ReadRegistryString(const char* name, const char* defaultText) {
    if (!host::SettingsOpenKey()) return defaultText;
    std::string value;
    if (!host::SettingsRead(name, &value)) return defaultText;
    // The stored data holds the text and its terminator: at most 255 bytes.
    size_t textLength = value.find('\0');
    if (textLength == std::string::npos) textLength = value.size();
    // The added 1 is the terminator, so the longest text taken has 254 characters and the buffer
    // has room to spare.
    if (textLength + 1 > 255) return defaultText;
    std::memcpy(gRegistryBuffer, value.data(), textLength);
    gRegistryBuffer[textLength] = '\0';
    return gRegistryBuffer;
}

void WriteRegistryString(const char* name, const char* text) {
    if (!host::SettingsOpenKey()) return;
    host::SettingsWrite(name, text);
}

int32_t ReadSetting(const SettingInfo& setting) {
    const char* text = ReadRegistryString(setting.name, setting.defaultText);
    if (setting.kind == SettingKind::kFlag) return std::strcmp(text, "0") != 0 ? 1 : 0;
    int32_t fallback = std::atoi(setting.defaultText);
    int32_t v = 0;
    // A bad number falls back to the default and is not clamped: a gamespeed of "9" lies past 4
    // and gives 4, but a soundvolume of "0" gives 5, not 1.
    if (!ParseNumber(text, &v) || v < setting.low || v > setting.high) return fallback;
    return v;
}

void ReadSettings() {
    for (const SettingInfo& s : kSettings) {
        int32_t v = ReadSetting(s);
        if (int32_t* n = NumberField(s.name)) *n = v;
        if (uint8_t* f = FlagField(s.name)) *f = static_cast<uint8_t>(v);
    }
}

void WriteSettings() {
    for (const SettingInfo& s : kSettings) {
        char text[16];
        if (int32_t* n = NumberField(s.name)) {
            std::snprintf(text, sizeof text, "%d", static_cast<int>(*n));
        } else {
            // A name that neither lookup knows leaves f null and is written as "0".
            uint8_t* f = FlagField(s.name);
            std::snprintf(text, sizeof text, "%d", f && *f ? 1 : 0);
        }
        WriteRegistryString(s.name, text);
    }
}
