// The name tables of the host's codes and the formatting of error codes.
#include "HostCodeNames.h"

#include <cstdint>
#include <map>

namespace veldrin::ae {

// Position is the code: CMD_NAMES[11] is "PF_Cmd_RENDER", so inserting or removing an entry shifts
// every later name. The last entry, at 34, names the command count, and the size 35 must match the
// header's declaration.
const std::array<const char*, 35> CMD_NAMES = {
    "PF_Cmd_ABOUT",
    "PF_Cmd_GLOBAL_SETUP",
    "PF_Cmd_UNUSED_0",
    "PF_Cmd_GLOBAL_SETDOWN",
    "PF_Cmd_PARAMS_SETUP",
    "PF_Cmd_SEQUENCE_SETUP",
    "PF_Cmd_SEQUENCE_RESETUP",
    "PF_Cmd_SEQUENCE_FLATTEN",
    "PF_Cmd_SEQUENCE_SETDOWN",
    "PF_Cmd_DO_DIALOG",
    "PF_Cmd_FRAME_SETUP",
    "PF_Cmd_RENDER",
    "PF_Cmd_FRAME_SETDOWN",
    "PF_Cmd_USER_CHANGED_PARAM",
    "PF_Cmd_UPDATE_PARAMS_UI",
    "PF_Cmd_EVENT",
    "PF_Cmd_GET_EXTERNAL_DEPENDENCIES",
    "PF_Cmd_COMPLETELY_GENERAL",
    "PF_Cmd_QUERY_DYNAMIC_FLAGS",
    "PF_Cmd_AUDIO_RENDER",
    "PF_Cmd_AUDIO_SETUP",
    "PF_Cmd_AUDIO_SETDOWN",
    "PF_Cmd_ARBITRARY_CALLBACK",
    "PF_Cmd_SMART_PRE_RENDER",
    "PF_Cmd_SMART_RENDER",
    "PF_Cmd_RESERVED1",
    "PF_Cmd_RESERVED2",
    "PF_Cmd_RESERVED3",
    "PF_Cmd_GET_FLATTENED_SEQUENCE_DATA",
    "PF_Cmd_TRANSLATE_PARAMS_TO_PREFS",
    "PF_Cmd_RESERVED4",
    "PF_Cmd_SMART_RENDER_GPU",
    "PF_Cmd_GPU_DEVICE_SETUP",
    "PF_Cmd_GPU_DEVICE_SETDOWN",
    "PF_Cmd_NUM_CMDS",
};

// Named codes run from 0 to 11 (PF_Event_MOUSE_EXITED); the rest of the array only fills it out to
// 35, so all three tables share one type and one index bound.
const std::array<const char*, 35> EVENT_NAMES = {
    "PF_Event_NEW_CONTEXT",
    "PF_Event_ACTIVATE",
    "PF_Event_DO_CLICK",
    "PF_Event_DRAG",
    "PF_Event_DRAW",
    "PF_Event_DEACTIVATE",
    "PF_Event_CLOSE_CONTEXT",
    "PF_Event_IDLE",
    "PF_Event_KEYDOWN_OBSOLETE",
    "PF_Event_ADJUST_CURSOR",
    "PF_Event_KEYDOWN",
    "PF_Event_MOUSE_EXITED",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

// Named codes run from 0 to 10 (PF_Arbitrary_SCAN_FUNC); like the event table, the rest only fills
// it out to 35 entries.
const std::array<const char*, 35> ARB_CMD_NAMES = {
    "PF_Arbitrary_NEW_FUNC",
    "PF_Arbitrary_DISPOSE_FUNC",
    "PF_Arbitrary_COPY_FUNC",
    "PF_Arbitrary_FLAT_SIZE_FUNC",
    "PF_Arbitrary_FLATTEN_FUNC",
    "PF_Arbitrary_UNFLATTEN_FUNC",
    "PF_Arbitrary_INTERP_FUNC",
    "PF_Arbitrary_COMPARE_FUNC",
    "PF_Arbitrary_PRINT_SIZE_FUNC",
    "PF_Arbitrary_PRINT_FUNC",
    "PF_Arbitrary_SCAN_FUNC",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

namespace {

// Read through GET_PF_ERR alone.
const std::map<std::int32_t, const char*> ERROR_NAMES = {
    {0, "PF_Err_NONE"},
    {4, "PF_Err_OUT_OF_MEMORY"},
    {512, "PF_Err_INTERNAL_STRUCT_DAMAGED"},
    {513, "PF_Err_INVALID_INDEX"},
    {514, "PF_Err_UNRECOGNIZED_PARAM_TYPE"},
    {515, "PF_Err_INVALID_CALLBACK"},
    {516, "PF_Err_BAD_CALLBACK_PARAM"},
    {517, "PF_Interrupt_CANCEL"},
    {518, "PF_Err_CANNOT_PARSE_KEYFRAME_TEXT"},
};

} // namespace

// Example: 513 gives "PF_Err_INVALID_INDEX (513)"; 1, absent from the map, gives "PF_Err?UNKNOWN
// (1)".
std::string GET_PF_ERR(int code) {
    const auto found = ERROR_NAMES.find(code);
    // Only the nine codes in ERROR_NAMES have names; any other value, negative ones included,
    // takes the unknown name.
    const std::string name = found != ERROR_NAMES.end() ? found->second : "PF_Err?UNKNOWN";
    // std::to_string keeps the sign, so -1 prints as "(-1)".
    return name + " (" + std::to_string(code) + ")";
}

} // namespace veldrin::ae
