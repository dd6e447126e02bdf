// The one kind of failure veldrin-render reports to its user: a message that fits on one line.
#pragma once

#include <stdexcept>
#include <string>

namespace render {

// Thrown wherever input is bad or an operation fails; main prints "veldrin-render: <what>" and
// exits with a non-zero status.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace render
