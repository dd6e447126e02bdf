// The parameter vocabulary every build shares: popup item strings, preset ids and the preset table.
#pragma once

#include "veldrin/BlendSettings.h"

#include <cstdint>

namespace veldrin {

// Items are separated by "|"; item n, counted from 1, has the value n, and every "(-" separator
// item uses up a value. The values are those of PresetId, ResizeMode, MaskMode and
// GradientDirection.
constexpr const char* kPresetPopup =
    "Choose Preset...|Default|Linear Wipe|Linear Wipe (Smooth)|Linear Wipe (Extra Smooth)";
constexpr const char* kResizePopup = "Off|Target to Source|Source to Target";
constexpr const char* kMaskPopup = "Target|Source|Full";
constexpr const char* kDirectionPopup =
    "None|(-|Left|Right|Top|Bottom|(-|Top-Left|Top-Right|Bottom-Left|Bottom-Right";

// The number of choices a host popup declares for an item string: one more than its items.
constexpr int32_t popupChoiceCount(const char* items) {
    int32_t count = 2;
    for (const char* c = items; *c != '\0'; ++c) {
        count += (*c == '|') ? 1 : 0;
    }
    return count;
}

// Values of the "Preset" popup. The popup rests on ChoosePreset: applying a preset sets it back.
namespace PresetId {
constexpr int32_t ChoosePreset = 1;
constexpr int32_t Default = 2;
constexpr int32_t LinearWipe = 3;
constexpr int32_t LinearWipeSmooth = 4;
constexpr int32_t LinearWipeExtraSmooth = 5;
} // namespace PresetId

// What one preset writes. Presets never touch resize, swap, the target or the transition amount.
struct PresetSettings {
    int32_t maskSource;    // a MaskMode value
    int32_t direction;     // a GradientDirection value
    double smoothness;     // slider units, 0 to 100
    int32_t pyramidLevels; // 1 to 10
};

// The settings of a preset, or nullptr for ChoosePreset and for any value that names no preset.
const PresetSettings* findPreset(int32_t presetId);

} // namespace veldrin
