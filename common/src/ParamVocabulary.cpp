// The preset table.
#include "veldrin/ParamVocabulary.h"

namespace veldrin {

namespace {

// One row per preset in PresetId order, starting at Default, with the fields in PresetSettings
// order: mask source, direction, smoothness and pyramid levels.
constexpr PresetSettings kPresets[] = {
    // PresetId::Default
    {MaskMode::Target, GradientDirection::None, 50.0, 5},
    // PresetId::LinearWipe
    {MaskMode::Full, GradientDirection::Left, 0.0, 5},
    // PresetId::LinearWipeSmooth
    {MaskMode::Full, GradientDirection::Left, 6.0, 10},
    // PresetId::LinearWipeExtraSmooth
    {MaskMode::Full, GradientDirection::Left, 100.0, 10},
};

} // namespace

const PresetSettings* findPreset(int32_t presetId) {
    if (presetId < PresetId::Default || presetId > PresetId::LinearWipeExtraSmooth) {
        return nullptr;
    }
    // Default is 2, so Default maps to row 0 and LinearWipeExtraSmooth (5) to row 3; the range
    // check above keeps every index inside the table.
    return &kPresets[presetId - PresetId::Default];
}

} // namespace veldrin
