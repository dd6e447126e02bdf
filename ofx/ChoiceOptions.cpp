// Parsing popup strings into choice options, and index-value conversions over them.
#include "ChoiceOptions.h"

#include <cstddef>

namespace veldrin::ofx {

namespace {

// A piece equal to this text is dropped, but its position still uses up a value.
constexpr const char* kSeparatorItem = "(-";

} // namespace

std::vector<ChoiceOption> parseChoiceOptions(const std::string& popup) {
    std::vector<ChoiceOption> options;
    std::size_t position = 0;
    // value counts every piece from 1, separators included. For example, "A|(-|B" gives A = 1 and
    // B = 3. An empty string gives one option with an empty label and value 1.
    for (int32_t value = 1;; ++value) {
        const std::size_t bar = popup.find('|', position);
        // When there is no further bar, npos as the length takes the rest of the string.
        const std::size_t length = bar == std::string::npos ? std::string::npos : bar - position;
        std::string piece = popup.substr(position, length);
        if (piece != kSeparatorItem) {
            options.push_back({std::move(piece), value});
        }
        if (bar == std::string::npos) {
            return options;
        }
        position = bar + 1;
    }
}

// The popup is parsed again on each call.
int32_t defaultIndexForValue(const std::string& popup, int32_t value) {
    const std::vector<ChoiceOption> options = parseChoiceOptions(popup);
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].value == value) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

int32_t valueForIndex(const std::vector<ChoiceOption>& options, int32_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < options.size()) {
        return options[static_cast<std::size_t>(index)].value;
    }
    // An out-of-range index falls back to the first option.
    return options.empty() ? 1 : options.front().value;
}

} // namespace veldrin::ofx
