// Names of the host's command, event, arbitrary-data and error codes, for log lines.
#pragma once

#include <array>
#include <string>

namespace veldrin::ae {

// Entry i names code i; codes outside 0..34 have no entry.
extern const std::array<const char*, 35> CMD_NAMES;
extern const std::array<const char*, 35> EVENT_NAMES;
extern const std::array<const char*, 35> ARB_CMD_NAMES;

// "<name> (<code>)", or "PF_Err?UNKNOWN (<code>)" for a code without a name.
std::string GET_PF_ERR(int code);

} // namespace veldrin::ae
