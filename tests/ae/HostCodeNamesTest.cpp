// The name tables of host codes and the error-code texts of log lines.
#include <gtest/gtest.h>

#include <string>

#include "HostApi.h"
#include "HostCodeNames.h"

using veldrin::ae::ARB_CMD_NAMES;
using veldrin::ae::CMD_NAMES;
using veldrin::ae::EVENT_NAMES;
using veldrin::ae::GET_PF_ERR;

namespace {

// Known codes become "name (code)" and any other value becomes "PF_Err?UNKNOWN (code)", negatives
// and the 32-bit minimum included.
TEST(GetPfErr, NamesKnownCodesAndMarksUnknownOnes) {
    struct Case {
        int code;
        const char* text;
    };
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an int
    // before it is negated.
    const Case cases[] = {
        {PF_Err_NONE, "PF_Err_NONE (0)"},
        {PF_Err_OUT_OF_MEMORY, "PF_Err_OUT_OF_MEMORY (4)"},
        {PF_Err_INTERNAL_STRUCT_DAMAGED, "PF_Err_INTERNAL_STRUCT_DAMAGED (512)"},
        {PF_Err_INVALID_INDEX, "PF_Err_INVALID_INDEX (513)"},
        {PF_Err_UNRECOGNIZED_PARAM_TYPE, "PF_Err_UNRECOGNIZED_PARAM_TYPE (514)"},
        {PF_Err_INVALID_CALLBACK, "PF_Err_INVALID_CALLBACK (515)"},
        {PF_Err_BAD_CALLBACK_PARAM, "PF_Err_BAD_CALLBACK_PARAM (516)"},
        {PF_Interrupt_CANCEL, "PF_Interrupt_CANCEL (517)"},
        {PF_Err_CANNOT_PARSE_KEYFRAME_TEXT, "PF_Err_CANNOT_PARSE_KEYFRAME_TEXT (518)"},
        {13, "PF_Err?UNKNOWN (13)"},
        {519, "PF_Err?UNKNOWN (519)"},
        {-1, "PF_Err?UNKNOWN (-1)"},
        {-2147483647 - 1, "PF_Err?UNKNOWN (-2147483648)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GET_PF_ERR(c.code), c.text);
    }
}

// The table is indexed by the command code itself, so each name must sit at its own code's
// position, up to PF_Cmd_NUM_CMDS.
TEST(CodeNames, CommandNamesFollowTheCommandCodes) {
    ASSERT_EQ(CMD_NAMES.size(), 35u);
    struct Case {
        PF_Cmd cmd;
        const char* name;
    };
    const Case cases[] = {
        {PF_Cmd_ABOUT, "PF_Cmd_ABOUT"},
        {PF_Cmd_GLOBAL_SETUP, "PF_Cmd_GLOBAL_SETUP"},
        {PF_Cmd_GLOBAL_SETDOWN, "PF_Cmd_GLOBAL_SETDOWN"},
        {PF_Cmd_PARAMS_SETUP, "PF_Cmd_PARAMS_SETUP"},
        {PF_Cmd_RENDER, "PF_Cmd_RENDER"},
        {PF_Cmd_USER_CHANGED_PARAM, "PF_Cmd_USER_CHANGED_PARAM"},
        {PF_Cmd_UPDATE_PARAMS_UI, "PF_Cmd_UPDATE_PARAMS_UI"},
        {PF_Cmd_QUERY_DYNAMIC_FLAGS, "PF_Cmd_QUERY_DYNAMIC_FLAGS"},
        {PF_Cmd_SMART_PRE_RENDER, "PF_Cmd_SMART_PRE_RENDER"},
        {PF_Cmd_SMART_RENDER, "PF_Cmd_SMART_RENDER"},
        {PF_Cmd_GET_FLATTENED_SEQUENCE_DATA, "PF_Cmd_GET_FLATTENED_SEQUENCE_DATA"},
        {PF_Cmd_GPU_DEVICE_SETDOWN, "PF_Cmd_GPU_DEVICE_SETDOWN"},
        {PF_Cmd_NUM_CMDS, "PF_Cmd_NUM_CMDS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(CMD_NAMES[static_cast<std::size_t>(c.cmd)], c.name);
    }
    // rfind with start position 0 returns 0 only when the prefix stands at the very beginning, so
    // every entry must start with "PF_Cmd_".
    for (const char* name : CMD_NAMES) {
        EXPECT_EQ(std::string(name).rfind("PF_Cmd_", 0), 0u) << name;
    }
}

// Both tables have the same 35 entries as CMD_NAMES. Entries after the last named one (index 11
// for events, index 10 for arbitrary commands) hold empty strings.
TEST(CodeNames, EventAndArbitraryNamesEndInEmptyEntries) {
    ASSERT_EQ(EVENT_NAMES.size(), 35u);
    ASSERT_EQ(ARB_CMD_NAMES.size(), 35u);
    EXPECT_STREQ(EVENT_NAMES[0], "PF_Event_NEW_CONTEXT");
    EXPECT_STREQ(EVENT_NAMES[11], "PF_Event_MOUSE_EXITED");
    EXPECT_STREQ(ARB_CMD_NAMES[0], "PF_Arbitrary_NEW_FUNC");
    EXPECT_STREQ(ARB_CMD_NAMES[10], "PF_Arbitrary_SCAN_FUNC");
    for (std::size_t i = 12; i < EVENT_NAMES.size(); ++i) {
        EXPECT_STREQ(EVENT_NAMES[i], "") << i;
    }
    for (std::size_t i = 11; i < ARB_CMD_NAMES.size(); ++i) {
        EXPECT_STREQ(ARB_CMD_NAMES[i], "") << i;
    }
}

} // namespace
