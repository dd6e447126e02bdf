// Popup item strings as OpenFX choice options, and the mapping between option indices and values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldrin::ofx {

// One popup item: its text and its 1-based position in the popup string, separators counted.
struct ChoiceOption {
    std::string label;
    int32_t value = 0;
};

// The items of a "|"-separated popup string in order, without the "(-" separators, whose
// positions still use up a value. Empty pieces are items with an empty label.
std::vector<ChoiceOption> parseChoiceOptions(const std::string& popup);

// The index of the first option with this value, or 0 when no option has it.
int32_t defaultIndexForValue(const std::string& popup, int32_t value);

// The value of the option a choice index names; an index outside the list reads as the first
// option's value (1 for an empty list).
int32_t valueForIndex(const std::vector<ChoiceOption>& options, int32_t index);

} // namespace veldrin::ofx
