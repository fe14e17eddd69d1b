// The twelve settings, kept as narrow text values in the settings store.
#pragma once

#include <cstdint>

// Returns the stored text, or the default when the key cannot be opened, the
// value is missing or longer than 255 bytes. The buffer is shared: the next
// read overwrites it.
const char* ReadRegistryString(const char* name, const char* defaultText);
void WriteRegistryString(const char* name, const char* text);

enum class SettingKind : uint8_t { kNumber, kFlag };

struct SettingInfo {
    const char* name;
    SettingKind kind;
    const char* defaultText;
    int32_t low;    // numbers: the range a stored value must lie in
    int32_t high;
};

constexpr SettingInfo kSettings[] = {
    {"gamespeed", SettingKind::kNumber, "4", 0, 4},
    {"gamma", SettingKind::kNumber, "2", 0, 4},
    {"soundvolume", SettingKind::kNumber, "5", 1, 5},
    {"musicvolume", SettingKind::kNumber, "5", 1, 5},
    {"musicoff", SettingKind::kFlag, "0", 0, 1},
    {"soundoff", SettingKind::kFlag, "0", 0, 1},
    {"forcenodrag", SettingKind::kFlag, "0", 0, 1},
    {"menubypen", SettingKind::kFlag, "1", 0, 1},
    {"runbydblclick", SettingKind::kFlag, "1", 0, 1},
    {"scrollbypen", SettingKind::kFlag, "1", 0, 1},
    {"showborder", SettingKind::kFlag, "1", 0, 1},
    {"turnbypen", SettingKind::kFlag, "0", 0, 1},
};
constexpr int kSettingCount = sizeof(kSettings) / sizeof(kSettings[0]);

// The twelve values as the game uses them, at their defaults until read.
struct Settings {
    int32_t gamespeed = 4;
    int32_t gamma = 2;
    int32_t soundvolume = 5;
    int32_t musicvolume = 5;
    uint8_t musicoff = 0;
    uint8_t soundoff = 0;
    uint8_t forcenodrag = 0;
    uint8_t menubypen = 1;
    uint8_t runbydblclick = 1;
    uint8_t scrollbypen = 1;
    uint8_t showborder = 1;
    uint8_t turnbypen = 0;
};

extern Settings gSettings;

// A setting's value as gSettings holds it: numbers outside their range
// and unparsable numbers read as the default; a flag is on unless its text
// is "0".
int32_t ReadSetting(const SettingInfo& setting);
// Reads all twelve into gSettings, in table order.
void ReadSettings();
// Writes all twelve from gSettings, in table order.
void WriteSettings();
