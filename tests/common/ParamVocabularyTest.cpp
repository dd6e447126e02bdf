// The shared parameter vocabulary: choice counts and the preset table.
#include "veldrin/ParamVocabulary.h"

#include <gtest/gtest.h>

namespace veldrin {
namespace {

// The static_asserts need popupChoiceCount to be constexpr and break the build, not the test, when
// a count drifts; the last check runs at run time.
TEST(ParamVocabulary, PopupsDeclareOneChoiceMoreThanTheirItems) {
    static_assert(popupChoiceCount(kPresetPopup) == 6);
    static_assert(popupChoiceCount(kResizePopup) == 4);
    static_assert(popupChoiceCount(kMaskPopup) == 4);
    static_assert(popupChoiceCount(kDirectionPopup) == 12);
    EXPECT_EQ(popupChoiceCount(""), 2);
}

// Each known preset id must map to exactly these settings; smoothness is compared with EXPECT_EQ,
// so it must match exactly.
TEST(ParamVocabulary, PresetTable) {
    struct Case {
        int32_t id;
        int32_t maskSource, direction;
        double smoothness;
        int32_t pyramidLevels;
    };
    const Case cases[] = {
        {PresetId::Default, MaskMode::Target, GradientDirection::None, 50.0, 5},
        {PresetId::LinearWipe, MaskMode::Full, GradientDirection::Left, 0.0, 5},
        {PresetId::LinearWipeSmooth, MaskMode::Full, GradientDirection::Left, 6.0, 10},
        {PresetId::LinearWipeExtraSmooth, MaskMode::Full, GradientDirection::Left, 100.0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const PresetSettings* preset = findPreset(c.id);
        // ASSERT_NE ends the test here, so the member checks below never read through a null
        // pointer.
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(preset->maskSource, c.maskSource);
        EXPECT_EQ(preset->direction, c.direction);
        EXPECT_EQ(preset->smoothness, c.smoothness);
        EXPECT_EQ(preset->pyramidLevels, c.pyramidLevels);
    }
    // ChoosePreset and ids outside the table, including 0, 6 and -1, have no settings.
    for (int32_t none : {PresetId::ChoosePreset, 0, 6, -1}) {
        EXPECT_EQ(findPreset(none), nullptr) << none;
    }
}

} // namespace
} // namespace veldrin
