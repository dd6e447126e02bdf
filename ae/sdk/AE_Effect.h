// Stand-in for the SDK's AE_Effect.h: the effect API's codes, flags, records and callback tables.
#ifndef VELDRIN_SDK_AE_EFFECT_H
#define VELDRIN_SDK_AE_EFFECT_H

#include <stddef.h>

#include "A.h"
#include "AE_EffectVers.h"

#pragma pack(push, AdobeSDKExternalAlign, 8)

#ifdef __cplusplus
extern "C" {
#endif

// These only forward to PF_PLUG_IN_VERSION and PF_PLUG_IN_SUBVERS from AE_EffectVers.h, so the
// spec version is set in one place.
#define PF_AE_PLUG_IN_VERSION PF_PLUG_IN_VERSION
#define PF_AE_PLUG_IN_SUBVERS PF_PLUG_IN_SUBVERS

// ---- scalar types ---------------------------------------------------------------------------

typedef A_long PF_Err;
// Each of these code and flag types is an A_long, fixed by A.h at 32 bits, so the fields keep one
// size on Windows and macOS, which the layout asserts at the end depend on.
typedef A_long PF_Cmd;
typedef A_long PF_ParamValue;
typedef A_long PF_ParamIndex;
typedef A_long PF_ParamType;
typedef A_long PF_ParamFlags;
typedef A_long PF_ParamUIFlags;
typedef A_long PF_ChangeFlags;
typedef A_long PF_OutFlags;
typedef A_long PF_OutFlags2;
typedef A_long PF_InFlags;
typedef A_long PF_WorldFlags;
typedef A_long PF_Quality;
typedef A_long PF_Field;
typedef A_long PF_Stage;
typedef A_long PF_ChannelMask;
typedef A_long PF_GPU_Framework;
// Display flags are 16 bits; in PF_FloatSliderDef they take the two bytes after precision, at
// offset 70.
typedef A_short PF_ValueDisplayFlags;
// Two bytes; in PF_PreRenderOutput it follows the two one-byte booleans at offset 34.
typedef short PF_RenderOutputFlags;
typedef A_u_long PF_FSliderFlags;
typedef A_u_long PF_UFixed;
typedef A_FpLong PF_FpLong;
typedef A_FpShort PF_FpShort;

#ifdef AE_OS_WIN
// PF_Boolean is one byte on both branches; only its signedness and the pointee type of PF_Handle
// differ, so layouts do not change.
typedef A_char PF_Boolean;
typedef void** PF_Handle;
typedef A_long PF_Fixed;
#else
typedef unsigned char PF_Boolean;
typedef char** PF_Handle;
typedef A_long PF_Fixed;
#endif

// Opaque to the effect: it is only passed back to host callbacks as effect_ref.
typedef struct PF_ProgressInfo* PF_ProgPtr;
typedef struct PF_CustomUIInfo PF_CustomUIInfo;

// ---- error codes ----------------------------------------------------------------------------

#define PF_FIRST_ERR 512

// PF_Err_OUT_OF_MEMORY shares the value 4 with A_Err_ALLOC in A.h. The rest count up from 512, so
// PF_Err_INVALID_INDEX is 513 and PF_Err_CANNOT_PARSE_KEYFRAME_TEXT is 518.
enum {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    PF_Err_INTERNAL_STRUCT_DAMAGED = PF_FIRST_ERR,
    PF_Err_INVALID_INDEX,
    PF_Err_UNRECOGNIZED_PARAM_TYPE,
    PF_Err_INVALID_CALLBACK,
    PF_Err_BAD_CALLBACK_PARAM,
    PF_Interrupt_CANCEL,
    PF_Err_CANNOT_PARSE_KEYFRAME_TEXT
};

// ---- commands -------------------------------------------------------------------------------

enum {
    // Values are positional: PF_Cmd_RENDER is 11, PF_Cmd_SMART_PRE_RENDER 23 and
    // PF_Cmd_SMART_RENDER 24. The unused and reserved entries hold their slots, and inserting or
    // removing any entry would renumber every later command.
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP,
    PF_Cmd_UNUSED_0,
    PF_Cmd_GLOBAL_SETDOWN,
    PF_Cmd_PARAMS_SETUP,
    PF_Cmd_SEQUENCE_SETUP,
    PF_Cmd_SEQUENCE_RESETUP,
    PF_Cmd_SEQUENCE_FLATTEN,
    PF_Cmd_SEQUENCE_SETDOWN,
    PF_Cmd_DO_DIALOG,
    PF_Cmd_FRAME_SETUP,
    PF_Cmd_RENDER,
    PF_Cmd_FRAME_SETDOWN,
    PF_Cmd_USER_CHANGED_PARAM,
    PF_Cmd_UPDATE_PARAMS_UI,
    PF_Cmd_EVENT,
    PF_Cmd_GET_EXTERNAL_DEPENDENCIES,
    PF_Cmd_COMPLETELY_GENERAL,
    PF_Cmd_QUERY_DYNAMIC_FLAGS,
    PF_Cmd_AUDIO_RENDER,
    PF_Cmd_AUDIO_SETUP,
    PF_Cmd_AUDIO_SETDOWN,
    PF_Cmd_ARBITRARY_CALLBACK,
    PF_Cmd_SMART_PRE_RENDER,
    PF_Cmd_SMART_RENDER,
    PF_Cmd_RESERVED1,
    PF_Cmd_RESERVED2,
    PF_Cmd_RESERVED3,
    PF_Cmd_GET_FLATTENED_SEQUENCE_DATA,
    PF_Cmd_TRANSLATE_PARAMS_TO_PREFS,
    PF_Cmd_RESERVED4,
    PF_Cmd_SMART_RENDER_GPU,
    PF_Cmd_GPU_DEVICE_SETUP,
    PF_Cmd_GPU_DEVICE_SETDOWN,
    // A count of the entries above (34), not a command.
    PF_Cmd_NUM_CMDS
};

// ---- output flags ---------------------------------------------------------------------------

enum {
    // Each flag is one bit and flags are combined with |. AEFX_SuiteScoper, for example, ORs
    // PF_OutFlag_DISPLAY_ERROR_MESSAGE (bit 8, 0x100) into out_flags.
    PF_OutFlag_NONE = 0,
    PF_OutFlag_KEEP_RESOURCE_OPEN = 1L << 0,
    PF_OutFlag_WIDE_TIME_INPUT = 1L << 1,
    PF_OutFlag_NON_PARAM_VARY = 1L << 2,
    PF_OutFlag_RESERVED6 = 1L << 3,
    PF_OutFlag_SEQUENCE_DATA_NEEDS_FLATTENING = 1L << 4,
    PF_OutFlag_I_DO_DIALOG = 1L << 5,
    PF_OutFlag_USE_OUTPUT_EXTENT = 1L << 6,
    PF_OutFlag_SEND_DO_DIALOG = 1L << 7,
    // Set by AEFX_SuiteScoper together with text in return_msg when a required suite cannot be
    // acquired.
    PF_OutFlag_DISPLAY_ERROR_MESSAGE = 1L << 8,
    PF_OutFlag_I_EXPAND_BUFFER = 1L << 9,
    PF_OutFlag_PIX_INDEPENDENT = 1L << 10,
    PF_OutFlag_I_WRITE_INPUT_BUFFER = 1L << 11,
    PF_OutFlag_I_SHRINK_BUFFER = 1L << 12,
    PF_OutFlag_WORKS_IN_PLACE = 1L << 13,
    PF_OutFlag_RESERVED8 = 1L << 14,
    PF_OutFlag_CUSTOM_UI = 1L << 15,
    PF_OutFlag_RESERVED7 = 1L << 16,
    PF_OutFlag_REFRESH_UI = 1L << 17,
    PF_OutFlag_NOP_RENDER = 1L << 18,
    PF_OutFlag_I_USE_SHUTTER_ANGLE = 1L << 19,
    PF_OutFlag_I_USE_AUDIO = 1L << 20,
    PF_OutFlag_I_AM_OBSOLETE = 1L << 21,
    PF_OutFlag_FORCE_RERENDER = 1L << 22,
    PF_OutFlag_PiPL_OVERRIDES_OUTDATA_OUTFLAGS = 1L << 23,
    PF_OutFlag_I_HAVE_EXTERNAL_DEPENDENCIES = 1L << 24,
    PF_OutFlag_DEEP_COLOR_AWARE = 1L << 25,
    PF_OutFlag_SEND_UPDATE_PARAMS_UI = 1L << 26,
    PF_OutFlag_AUDIO_FLOAT_ONLY = 1L << 27,
    PF_OutFlag_AUDIO_IIR = 1L << 28,
    PF_OutFlag_I_SYNTHESIZE_AUDIO = 1L << 29,
    PF_OutFlag_AUDIO_EFFECT_TOO = 1L << 30,
    // Bit 31 written as a value: shifting 1 into the sign bit of a 32-bit long overflows.
    PF_OutFlag_AUDIO_EFFECT_ONLY = (A_long)0x80000000u
};

// These go in PF_OutData::out_flags2. Bit 9 is unassigned, since SUPPORTS_SMART_RENDER jumps from
// bit 8 to bit 10. The highest bit used is 28, so no value reaches the sign bit.
enum {
    PF_OutFlag2_NONE = 0,
    PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS = 1L << 0,
    PF_OutFlag2_I_USE_3D_CAMERA = 1L << 1,
    PF_OutFlag2_I_USE_3D_LIGHTS = 1L << 2,
    PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG = 1L << 3,
    PF_OutFlag2_I_AM_THREADSAFE = 1L << 4,
    PF_OutFlag2_CAN_COMBINE_WITH_DESTINATION = 1L << 5,
    PF_OutFlag2_DOESNT_NEED_EMPTY_PIXELS = 1L << 6,
    PF_OutFlag2_REVEALS_ZERO_ALPHA = 1L << 7,
    PF_OutFlag2_PRESERVES_FULLY_OPAQUE_PIXELS = 1L << 8,
    PF_OutFlag2_SUPPORTS_SMART_RENDER = 1L << 10,
    PF_OutFlag2_RESERVED9 = 1L << 11,
    PF_OutFlag2_FLOAT_COLOR_AWARE = 1L << 12,
    PF_OutFlag2_I_USE_COLORSPACE_ENUMERATION = 1L << 13,
    PF_OutFlag2_I_AM_DEPRECATED = 1L << 14,
    PF_OutFlag2_PPRO_DO_NOT_CLONE_SEQUENCE_DATA_FOR_RENDER = 1L << 15,
    PF_OutFlag2_RESERVED10 = 1L << 16,
    PF_OutFlag2_AUTOMATIC_WIDE_TIME_INPUT = 1L << 17,
    PF_OutFlag2_I_USE_TIMECODE = 1L << 18,
    PF_OutFlag2_DEPENDS_ON_UNREFERENCED_MASKS = 1L << 19,
    PF_OutFlag2_OUTPUT_IS_WATERMARKED = 1L << 20,
    PF_OutFlag2_I_MIX_GUID_DEPENDENCIES = 1L << 21,
    PF_OutFlag2_AE13_5_THREADSAFE = 1L << 22,
    PF_OutFlag2_SUPPORTS_GET_FLATTENED_SEQUENCE_DATA = 1L << 23,
    PF_OutFlag2_CUSTOM_UI_ASYNC_MANAGER = 1L << 24,
    PF_OutFlag2_SUPPORTS_GPU_RENDER_F32 = 1L << 25,
    PF_OutFlag2_RESERVED12 = 1L << 26,
    PF_OutFlag2_SUPPORTS_THREADED_RENDERING = 1L << 27,
    PF_OutFlag2_MUTABLE_RENDER_SEQUENCE_DATA_SLOWER = 1L << 28
};

// ---- parameter codes ------------------------------------------------------------------------

enum {
    // Stored in PF_ParamDef::param_type, where it says which member of the u union holds the
    // definition. With LAYER at 0 the codes count up to POINT_3D at 18, and the reserved entries
    // keep later codes in place.
    PF_Param_RESERVED = -1,
    PF_Param_LAYER = 0,
    PF_Param_SLIDER,
    PF_Param_FIX_SLIDER,
    PF_Param_ANGLE,
    PF_Param_CHECKBOX,
    PF_Param_COLOR,
    PF_Param_POINT,
    PF_Param_POPUP,
    PF_Param_CUSTOM,
    PF_Param_NO_DATA,
    PF_Param_FLOAT_SLIDER,
    PF_Param_ARBITRARY_DATA,
    PF_Param_PATH,
    PF_Param_GROUP_START,
    PF_Param_GROUP_END,
    PF_Param_BUTTON,
    PF_Param_RESERVED2,
    PF_Param_RESERVED3,
    PF_Param_POINT_3D
};

// PF_ParamFlag_START_COLLAPSED is an alias of COLLAPSE_TWIRLY (bit 5). USE_VALUE_FOR_OLD_PROJECTS
// and LAYER_PARAM_IS_TRACKMATTE share bit 7, so the flags word alone cannot tell them apart.
enum {
    PF_ParamFlag_RESERVED1 = 1L << 0,
    PF_ParamFlag_CANNOT_TIME_VARY = 1L << 1,
    PF_ParamFlag_CANNOT_INTERP = 1L << 2,
    PF_ParamFlag_RESERVED2 = 1L << 3,
    PF_ParamFlag_RESERVED3 = 1L << 4,
    PF_ParamFlag_COLLAPSE_TWIRLY = 1L << 5,
    PF_ParamFlag_SUPERVISE = 1L << 6,
    PF_ParamFlag_START_COLLAPSED = PF_ParamFlag_COLLAPSE_TWIRLY,
    PF_ParamFlag_USE_VALUE_FOR_OLD_PROJECTS = 1L << 7,
    PF_ParamFlag_LAYER_PARAM_IS_TRACKMATTE = 1L << 7,
    PF_ParamFlag_EXCLUDE_FROM_HAVE_INPUTS_CHANGED = 1L << 8,
    PF_ParamFlag_SKIP_REVEAL_WHEN_UNHIDDEN = 1L << 9
};

// Bits for PF_ParamDef::ui_flags, combined with |.
enum {
    PF_PUI_NONE = 0,
    PF_PUI_TOPIC = 1L << 0,
    PF_PUI_CONTROL = 1L << 1,
    PF_PUI_STD_CONTROL_ONLY = 1L << 2,
    PF_PUI_NO_ECW_UI = 1L << 3,
    PF_PUI_ECW_SEPARATOR = 1L << 4,
    PF_PUI_DISABLED = 1L << 5,
    PF_PUI_DONT_ERASE_TOPIC = 1L << 6,
    PF_PUI_DONT_ERASE_CONTROL = 1L << 7,
    PF_PUI_RADIO_BUTTON = 1L << 8,
    PF_PUI_INVISIBLE = 1L << 9
};

// Change flags share storage with the parameter id through PF_ParamDef::uu, so writing one
// overwrites the other.
enum {
    PF_ChangeFlag_NONE = 0,
    PF_ChangeFlag_CHANGED_VALUE = 1L << 0,
    PF_ChangeFlag_RESERVED = 1L << 1,
    PF_ChangeFlag_SET_TO_VARY = 1L << 2,
    PF_ChangeFlag_SET_TO_CONSTANT = 1L << 3
};

enum {
    PF_ValueDisplayFlag_NONE = 0,
    PF_ValueDisplayFlag_PERCENT = 1 << 0,
    PF_ValueDisplayFlag_PIXEL = 1 << 1,
    PF_ValueDisplayFlag_RESERVED1 = 1 << 2,
    PF_ValueDisplayFlag_REVERSE = 1 << 3
};

enum { PF_FSliderFlag_NONE = 0, PF_FSliderFlag_WANT_PHASE = 1L << 0 };

// Default values for a layer parameter; MYSELF is -1, so these codes are signed.
enum { PF_LayerDefault_MYSELF = -1, PF_LayerDefault_NONE = 0 };

// ---- world, field, channel and stage codes --------------------------------------------------

enum {
    // Bit 0 is the only one PF_WORLD_IS_DEEP reads. Bits 24 to 31 are reserved, with bit 31
    // written as a value for the same sign-bit reason as PF_OutFlag_AUDIO_EFFECT_ONLY.
    PF_WorldFlag_DEEP = 1L << 0,
    PF_WorldFlag_WRITEABLE = 1L << 1,
    PF_WorldFlag_RESERVED0 = 1L << 24,
    PF_WorldFlag_RESERVED1 = 1L << 25,
    PF_WorldFlag_RESERVED2 = 1L << 26,
    PF_WorldFlag_RESERVED3 = 1L << 27,
    PF_WorldFlag_RESERVED4 = 1L << 28,
    PF_WorldFlag_RESERVED5 = 1L << 29,
    PF_WorldFlag_RESERVED6 = 1L << 30,
    PF_WorldFlag_RESERVED = (A_long)0x80000000u
};

// Tests only the DEEP bit: world_flags 3 (DEEP plus WRITEABLE) gives 3 & 1 = 1, so true, while 2
// gives false. W must be a pointer to a world.
#define PF_WORLD_IS_DEEP(W) (((W)->world_flags & PF_WorldFlag_DEEP) != 0)

enum { PF_Field_FRAME = 0, PF_Field_UPPER = 1, PF_Field_LOWER = 2 };

// One bit per channel, so PF_ChannelMask_ARGB is 0x1 | 0x2 | 0x4 | 0x8 = 0xF.
enum {
    PF_ChannelMask_ALPHA = 0x1,
    PF_ChannelMask_RED = 0x2,
    PF_ChannelMask_GREEN = 0x4,
    PF_ChannelMask_BLUE = 0x8,
    PF_ChannelMask_ARGB = 0xF
};

enum {
    PF_GPU_Framework_NONE = 0,
    PF_GPU_Framework_OPENCL,
    PF_GPU_Framework_METAL,
    PF_GPU_Framework_CUDA
};

// These values fit in the short PF_RenderOutputFlags that PF_PreRenderOutput::flags holds.
enum {
    PF_RenderOutputFlag_RETURNS_EXTRA_PIXELS = 0x1,
    PF_RenderOutputFlag_GPU_RENDER_POSSIBLE = 0x2,
    PF_RenderOutputFlag_RESERVED1 = 0x4
};

enum { PF_Quality_DRAWING_AUDIO = -1, PF_Quality_LO = 0, PF_Quality_HI = 1 };

// PF_Stage_RELEASE is 3, the largest value the two stage bits of PF_VERSION keep. For example,
// PF_VERSION(12, 3, 1, PF_Stage_RELEASE, 1) gives 0x04000000 | 0x200000 | 0x18000 | 0x800 | 0x600
// | 1 = 0x04218E01.
enum { PF_Stage_DEVELOP = 0, PF_Stage_ALPHA, PF_Stage_BETA, PF_Stage_RELEASE };

// Name and string limits exclude the terminating NUL; arrays are declared with LEN + 1, so a
// parameter name holds 31 characters in 32 bytes.
#define PF_MAX_EFFECT_NAME_LEN 31
#define PF_MAX_EFFECT_PARAM_NAME_LEN 31
#define PF_MAX_PARAM_DESCRIPTION_LEN 31
#define PF_MAX_PARAM_VALUE_LEN 31
// PF_OutData::return_msg is 256 bytes from this limit; AEFX_SuiteScoper writes its error text
// there.
#define PF_MAX_EFFECT_MSG_LEN 255
#define PF_MAX_WORLD_WIDTH 30000
#define PF_MAX_WORLD_HEIGHT 30000

// The 8-bit maximum is 255 with half at 128. The 16-bit maximum is 32768, not 65535, with half at
// 16384, so 16-bit math must scale to 32768.
#define PF_MAX_CHAN8 255
#define PF_HALF_CHAN8 128
#define PF_MAX_CHAN16 32768
#define PF_HALF_CHAN16 16384

// Packs an effect version: build in bits 0-8, stage 9-10, bug fix 11-14, minor 15-18, the low
// three bits of the major version 19-21 and its next four bits 26-29.
#define PF_VERSION(VERS, SUBVERS, BUGVERS, STAGE, BUILD)                                           \
    ((A_u_long)(((((A_u_long)(VERS) >> 3) & 0xF) << 26) | (((A_u_long)(VERS)&0x7) << 19) |         \
                (((A_u_long)(SUBVERS)&0xF) << 15) | (((A_u_long)(BUGVERS)&0xF) << 11) |            \
                (((A_u_long)(STAGE)&0x3) << 9) | ((A_u_long)(BUILD)&0x1FF)))

// ---- small records --------------------------------------------------------------------------

typedef struct PF_LRect {
    // Four 32-bit edges, 16 bytes. PF_Rect and PF_UnionableRect are aliases, so every rectangle
    // field in these records has this one layout.
    A_long left, top, right, bottom;
} PF_LRect;
typedef PF_LRect PF_Rect;
typedef PF_LRect PF_UnionableRect;

// A ratio with a signed numerator and an unsigned denominator; {1, 2} is one half.
typedef struct {
    A_long num;
    A_u_long den;
} PF_RationalScale;

// The macro only renames the fields; the record stays two A_longs, 8 bytes, either way.
typedef struct {
#ifdef LPOINT_RENAME_COMPONENTS
    A_long x, y;
#else
    A_long h, v;
#endif
} PF_Point;

typedef struct {
    A_short major;
    A_short minor;
} PF_SpecVersion;

// In every depth the alpha channel comes first. The asserted sizes are 4, 8 and 16 bytes for the
// 8-bit, 16-bit and float pixels.
typedef struct {
    A_u_char alpha, red, green, blue;
} PF_Pixel;
typedef PF_Pixel PF_Pixel8;

// PF_PIXEL16_RENAME_COMPONENTS changes only the field names, not the layout.
typedef struct {
#ifdef PF_PIXEL16_RENAME_COMPONENTS
    A_u_short alphaSu, redSu, greenSu, blueSu;
#else
    A_u_short alpha, red, green, blue;
#endif
} PF_Pixel16;

typedef struct {
    PF_FpShort alpha, red, green, blue;
} PF_PixelFloat;
typedef PF_PixelFloat PF_Pixel32;

#ifdef PF_DEEP_COLOR_AWARE
// With PF_DEEP_COLOR_AWARE the pixel pointer is opaque and must be cast to the pixel type that
// matches the world's depth (see PF_WORLD_IS_DEEP).
typedef struct _PF_PixelOpaque* PF_PixelPtr;
#else
// Without PF_DEEP_COLOR_AWARE, world data is typed as 8-bit pixels.
typedef PF_Pixel* PF_PixelPtr;
#endif

// ---- worlds ---------------------------------------------------------------------------------

typedef struct PF_LayerDef {
    void* reserved0;
    void* reserved1;
    PF_WorldFlags world_flags;
    PF_PixelPtr data;
    // Row y starts y * rowbytes bytes after data, so rows are stepped by rowbytes rather than by
    // width times pixel size.
    A_long rowbytes;
    A_long width;
    A_long height;
    PF_UnionableRect extent_hint;
    void* platform_ref;
    A_long reserved_long1;
    void* reserved_long4;
    PF_RationalScale pix_aspect_ratio;
    void* reserved_long2;
    A_long origin_x;
    A_long origin_y;
    A_long reserved_long3;
    A_long dephault;
} PF_LayerDef;
typedef PF_LayerDef PF_EffectWorld;

// ---- parameter definitions ------------------------------------------------------------------

typedef struct {
    // value_str and value_desc hold 31 characters plus NUL each, which puts value_desc at offset
    // 36 and dephault at 84.
    PF_ParamValue value;
    A_char value_str[PF_MAX_PARAM_VALUE_LEN + 1];
    A_char value_desc[PF_MAX_PARAM_DESCRIPTION_LEN + 1];
    PF_ParamValue valid_min, valid_max;
    PF_ParamValue slider_min, slider_max;
    PF_ParamValue dephault;
} PF_SliderDef;

typedef struct {
    PF_Fixed value;
    A_char value_str[PF_MAX_PARAM_VALUE_LEN + 1];
    A_char value_desc[PF_MAX_PARAM_DESCRIPTION_LEN + 1];
    PF_Fixed valid_min, valid_max;
    PF_Fixed slider_min, slider_max;
    PF_Fixed dephault;
    // precision and display_flags are two 16-bit fields packed after the PF_Fixed values.
    A_short precision;
    PF_ValueDisplayFlags display_flags;
} PF_FixedSliderDef;

// The value and phase are doubles, but the limits and default are floats. The two doubles come
// first, so value_desc starts at 16.
typedef struct {
    PF_FpLong value;
    PF_FpLong phase;
    A_char value_desc[PF_MAX_PARAM_DESCRIPTION_LEN + 1];
    PF_FpShort valid_min, valid_max;
    PF_FpShort slider_min, slider_max;
    PF_FpShort dephault;
    A_short precision;
    PF_ValueDisplayFlags display_flags;
    PF_FSliderFlags fs_flags;
    PF_FpShort curve_tolerance;
    PF_Boolean useExponent;
    PF_FpShort exponent;
} PF_FloatSliderDef;

// Only value is a full 32-bit field. dephault is one byte, and nameptr is aligned to offset 8 on
// 64-bit builds.
typedef struct {
    PF_ParamValue value;
    PF_Boolean dephault;
    A_char reserved;
    A_short reserved1;
    union {
        const A_char* nameptr;
    } u;
} PF_CheckBoxDef;

// num_choices and dephault are 16-bit, at offsets 4 and 6, leaving namesptr at 8.
typedef struct {
    PF_ParamValue value;
    A_short num_choices;
    A_short dephault;
    union {
        const A_char* namesptr;
    } u;
} PF_PopupDef;

// Holds the parameter kinds this effect declares or reads. The host writes up to the size of the
// largest member (`ld`), so the union keeps that size whatever kinds it names.
typedef union {
    // PF_LayerDef, at 120 bytes, is the largest member and sets the union's size.
    PF_LayerDef ld;
    PF_SliderDef sd;
    PF_FixedSliderDef fd;
    PF_CheckBoxDef bd;
    PF_PopupDef pd;
    PF_FloatSliderDef fs_d;
} PF_ParamDefUnion;

// A 56-byte header followed by the 120-byte union gives 176 bytes. param_type decides which member
// of u is meaningful.
typedef struct PF_ParamDef {
    union {
        A_long id;
        PF_ChangeFlags change_flags;
    } uu;
    PF_ParamUIFlags ui_flags;
    A_short ui_width;
    A_short ui_height;
    PF_ParamType param_type;
    A_char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
    PF_ParamFlags flags;
    A_long unused;
    PF_ParamDefUnion u;
} PF_ParamDef;

typedef PF_ParamDef* PF_ParamDefPtr;
typedef PF_ParamDef** PF_ParamDefH;
typedef PF_ParamDef** PF_ParamList;

// The index of the parameter the user changed.
typedef struct {
    PF_ParamIndex param_index;
} PF_UserChangedParamExtra;

// ---- sound ----------------------------------------------------------------------------------

typedef struct {
    PF_FpLong rateF;
    A_short num_channels;
    A_short format;
    A_short sample_size;
} PF_SoundFormatInfo;

typedef struct {
    PF_SoundFormatInfo fi;
    A_long num_samples;
    void* dataP;
} PF_SoundWorld;

// ---- interaction callbacks ------------------------------------------------------------------

// Entries this effect never calls keep their place with a placeholder type.
typedef PF_Err (*PF_UnusedCallback)(void);

// Entries are called through their offsets, so unused callbacks keep placeholders. Nine function
// pointers put reserved_str at 72, and its three pointers put reserved at 96.
typedef struct {
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                             A_long time_step, A_u_long time_scale, PF_ParamDef* param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
    PF_Err (*abort)(PF_ProgPtr effect_ref);
    PF_Err (*progress)(PF_ProgPtr effect_ref, A_long current, A_long total);
    PF_Err (*register_ui)(PF_ProgPtr effect_ref, PF_CustomUIInfo* cust_info);
    PF_UnusedCallback checkout_layer_audio;
    PF_UnusedCallback checkin_layer_audio;
    PF_UnusedCallback get_audio_data;
    void* reserved_str[3];
    void* reserved[10];
} PF_InteractCallbacks;

// IN_DATA is expanded twice, so an argument with side effects would run them twice.
#define PF_ADD_PARAM(IN_DATA, INDEX, DEF)                                                          \
    (*(IN_DATA)->inter.add_param)((IN_DATA)->effect_ref, (INDEX), (DEF))

// A parameter checked out with this macro is handed back through PF_CHECKIN_PARAM with the same
// PF_ParamDef.
#define PF_CHECKOUT_PARAM(IN_DATA, INDEX, TIME, STEP, SCALE, PARAM)                                \
    (*(IN_DATA)->inter.checkout_param)((IN_DATA)->effect_ref, (INDEX), (TIME), (STEP), (SCALE),    \
                                       (PARAM))

#define PF_CHECKIN_PARAM(IN_DATA, PARAM)                                                           \
    (*(IN_DATA)->inter.checkin_param)((IN_DATA)->effect_ref, (PARAM))

// ---- command records ------------------------------------------------------------------------

struct _PF_UtilCallbacks;
// Forward declarations are enough here because PF_InData holds only pointers to these types.
struct SPBasicSuite;

// Filled by the host for each command. pica_basicP is where AEFX_SuiteScoper and AEGP_SuiteHandler
// acquire suites, and utils supplies the sprintf the scoper uses for return_msg.
typedef struct {
    PF_InteractCallbacks inter;
    struct _PF_UtilCallbacks* utils;
    PF_ProgPtr effect_ref;
    PF_Quality quality;
    PF_SpecVersion version;
    A_long serial_num;
    A_long appl_id;
    A_long num_params;
    A_long reserved;
    A_long what_cpu;
    A_long what_fpu;
    // Times are counts of 1/time_scale seconds: current_time 48 with time_scale 24 is two seconds.
    A_long current_time;
    A_long time_step;
    A_long total_time;
    A_long local_time_step;
    A_u_long time_scale;
    PF_Field field;
    PF_Fixed shutter_angle;
    A_long width;
    A_long height;
    PF_Rect extent_hint;
    A_long output_origin_x;
    A_long output_origin_y;
    PF_RationalScale downsample_x;
    PF_RationalScale downsample_y;
    PF_RationalScale pixel_aspect_ratio;
    PF_InFlags in_flags;
    PF_Handle global_data;
    PF_Handle sequence_data;
    PF_Handle frame_data;
    A_long start_sampL;
    A_long dur_sampL;
    A_long total_sampL;
    PF_SoundWorld src_snd;
    struct SPBasicSuite* pica_basicP;
    A_long pre_effect_source_origin_x;
    A_long pre_effect_source_origin_y;
    PF_Fixed shutter_phase;
} PF_InData;

// my_version takes a PF_VERSION value. return_msg is shown to the user when out_flags includes
// PF_OutFlag_DISPLAY_ERROR_MESSAGE.
typedef struct {
    A_u_long my_version;
    A_char name[32];
    PF_Handle global_data;
    A_long num_params;
    PF_Handle sequence_data;
    A_long flat_sdata_size;
    PF_Handle frame_data;
    A_long width;
    A_long height;
    PF_Point origin;
    PF_OutFlags out_flags;
    A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
    A_long start_sampL;
    A_long dur_sampL;
    PF_SoundWorld dest_snd;
    PF_OutFlags2 out_flags2;
} PF_OutData;

// The effect's entry point. extra is typed by cmd: PF_PreRenderExtra for PF_Cmd_SMART_PRE_RENDER,
// PF_SmartRenderExtra for PF_Cmd_SMART_RENDER and PF_UserChangedParamExtra for
// PF_Cmd_USER_CHANGED_PARAM.
typedef PF_Err (*PF_FilterProc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                PF_ParamList params, PF_LayerDef* output, void* extra);

// ---- smart rendering ------------------------------------------------------------------------

typedef struct {
    // unused[3] pads the one-byte boolean so that reserved starts at offset 28.
    PF_LRect rect;
    PF_Field field;
    PF_ChannelMask channel_mask;
    PF_Boolean preserve_rgb_of_zero_alpha;
    char unused[3];
    A_long reserved[4];
} PF_RenderRequest;

// bitdepth is followed by two bytes of padding, so the pointer gpu_data lands at 48.
typedef struct {
    PF_RenderRequest output_request;
    short bitdepth;
    const void* gpu_data;
    PF_GPU_Framework what_gpu;
    A_u_long device_index;
} PF_PreRenderInput;

// Called with the pre_render_data pointer to free it.
typedef void (*PF_DeletePreRenderDataFunc)(void* pre_render_data);

// pre_render_data set here comes back in PF_SmartRenderInput::pre_render_data;
// delete_pre_render_data_func tells the host how to free it.
typedef struct {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    PF_Boolean solid;
    PF_Boolean reserved;
    PF_RenderOutputFlags flags;
    void* pre_render_data;
    PF_DeletePreRenderDataFunc delete_pre_render_data_func;
} PF_PreRenderOutput;

typedef struct {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    PF_RationalScale par;
    PF_Boolean solid;
    PF_Boolean reservedB[3];
    A_long ref_width;
    A_long ref_height;
    A_long reserved[6];
} PF_CheckoutResult;

// checkout_idL, chosen during pre-render, is the key that checkout_layer_pixels and
// checkin_layer_pixels use later in smart render.
typedef struct {
    PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                             const PF_RenderRequest* req, A_long what_time, A_long time_step,
                             A_u_long time_scale, PF_CheckoutResult* checkout_result);
    PF_Err (*GuidMixInPtr)(PF_ProgPtr effect_ref, A_u_long buf_sizeLu, const void* buf);
} PF_PreRenderCallbacks;

typedef struct {
    PF_PreRenderInput* input;
    PF_PreRenderOutput* output;
    PF_PreRenderCallbacks* cb;
} PF_PreRenderExtra;

// Same padding as PF_PreRenderInput, but pre_render_data shifts gpu_data to 56.
typedef struct {
    PF_RenderRequest output_request;
    short bitdepth;
    void* pre_render_data;
    const void* gpu_data;
    PF_GPU_Framework what_gpu;
    A_u_long device_index;
} PF_SmartRenderInput;

// A layer checked out by id with checkout_layer_pixels pairs with checkin_layer_pixels using the
// same id.
typedef struct {
    PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL,
                                    PF_EffectWorld** pixels);
    PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL);
    PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
} PF_SmartRenderCallbacks;

typedef struct {
    PF_SmartRenderInput* input;
    PF_SmartRenderCallbacks* cb;
} PF_SmartRenderExtra;

#ifdef __cplusplus
}
#endif

#pragma pack(pop, AdobeSDKExternalAlign)

// Windows x64 layouts of the records the host reads or writes; macOS x86_64 and arm64 match.
#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(PF_Pixel) == 4 && sizeof(PF_Pixel16) == 8 && sizeof(PF_PixelFloat) == 16,
              "pixel layouts");
// A field added, removed or resized in any record below moves an offset and stops the build,
// rather than misreading host memory.
static_assert(sizeof(PF_LRect) == 16 && sizeof(PF_RationalScale) == 8 && sizeof(PF_Point) == 8 &&
                  sizeof(PF_SpecVersion) == 4,
              "small record layouts");
// 120 bytes: the last field, dephault, ends at 116 + 4.
static_assert(sizeof(PF_LayerDef) == 120, "PF_LayerDef size");
// extent_hint ends at 60, so four bytes of padding align platform_ref to 64.
static_assert(offsetof(PF_LayerDef, world_flags) == 16 && offsetof(PF_LayerDef, data) == 24 &&
                  offsetof(PF_LayerDef, rowbytes) == 32 && offsetof(PF_LayerDef, width) == 36 &&
                  offsetof(PF_LayerDef, height) == 40 && offsetof(PF_LayerDef, extent_hint) == 44 &&
                  offsetof(PF_LayerDef, platform_ref) == 64 &&
                  offsetof(PF_LayerDef, reserved_long1) == 72 &&
                  offsetof(PF_LayerDef, reserved_long4) == 80 &&
                  offsetof(PF_LayerDef, pix_aspect_ratio) == 88 &&
                  offsetof(PF_LayerDef, reserved_long2) == 96 &&
                  offsetof(PF_LayerDef, origin_x) == 104 &&
                  offsetof(PF_LayerDef, origin_y) == 108 &&
                  offsetof(PF_LayerDef, reserved_long3) == 112 &&
                  offsetof(PF_LayerDef, dephault) == 116,
              "PF_LayerDef offsets");
// value at 0, two 32-byte strings from 4 to 68, then five 4-byte limits, which puts dephault at 84
// and ends the record at 88.
static_assert(sizeof(PF_SliderDef) == 88 && offsetof(PF_SliderDef, value_desc) == 36 &&
                  offsetof(PF_SliderDef, dephault) == 84,
              "PF_SliderDef layout");
// desc 16 to 48, four floats to 64, dephault 64, shorts at 68 and 70, fs_flags 72, curve_tolerance
// 76. The one-byte useExponent at 80 is padded so exponent sits at 84, for 88 in total.
static_assert(sizeof(PF_FloatSliderDef) == 88 && offsetof(PF_FloatSliderDef, value_desc) == 16 &&
                  offsetof(PF_FloatSliderDef, valid_min) == 48 &&
                  offsetof(PF_FloatSliderDef, dephault) == 64 &&
                  offsetof(PF_FloatSliderDef, precision) == 68 &&
                  offsetof(PF_FloatSliderDef, display_flags) == 70 &&
                  offsetof(PF_FloatSliderDef, fs_flags) == 72 &&
                  offsetof(PF_FloatSliderDef, curve_tolerance) == 76 &&
                  offsetof(PF_FloatSliderDef, useExponent) == 80 &&
                  offsetof(PF_FloatSliderDef, exponent) == 84,
              "PF_FloatSliderDef layout");
static_assert(sizeof(PF_PopupDef) == 16 && offsetof(PF_PopupDef, num_choices) == 4 &&
                  offsetof(PF_PopupDef, dephault) == 6 && offsetof(PF_PopupDef, u) == 8,
              "PF_PopupDef layout");
static_assert(sizeof(PF_CheckBoxDef) == 16 && offsetof(PF_CheckBoxDef, dephault) == 4 &&
                  offsetof(PF_CheckBoxDef, u) == 8,
              "PF_CheckBoxDef layout");
// Must stay 120 so that the union holds a PF_LayerDef.
static_assert(sizeof(PF_ParamDefUnion) == 120, "PF_ParamDefUnion size");
// 56 + 120 = 176; u starts right after the 4-byte unused field at 52.
static_assert(sizeof(PF_ParamDef) == 176 && offsetof(PF_ParamDef, ui_flags) == 4 &&
                  offsetof(PF_ParamDef, ui_width) == 8 && offsetof(PF_ParamDef, ui_height) == 10 &&
                  offsetof(PF_ParamDef, param_type) == 12 && offsetof(PF_ParamDef, name) == 16 &&
                  offsetof(PF_ParamDef, flags) == 48 && offsetof(PF_ParamDef, unused) == 52 &&
                  offsetof(PF_ParamDef, u) == 56,
              "PF_ParamDef layout");
static_assert(sizeof(PF_UserChangedParamExtra) == 4, "PF_UserChangedParamExtra size");
static_assert(sizeof(PF_SoundWorld) == 32, "PF_SoundWorld size");
// 9 function pointers (72) + 3 (24) + 10 (80) = 176 bytes.
static_assert(sizeof(PF_InteractCallbacks) == 176 &&
                  offsetof(PF_InteractCallbacks, reserved_str) == 72 &&
                  offsetof(PF_InteractCallbacks, reserved) == 96,
              "PF_InteractCallbacks layout");
// utils sits at 176, right after the 176-byte inter table.
static_assert(sizeof(PF_InData) == 408, "PF_InData size");
static_assert(
    offsetof(PF_InData, utils) == 176 && offsetof(PF_InData, effect_ref) == 184 &&
        offsetof(PF_InData, quality) == 192 && offsetof(PF_InData, version) == 196 &&
        offsetof(PF_InData, serial_num) == 200 && offsetof(PF_InData, appl_id) == 204 &&
        offsetof(PF_InData, num_params) == 208 && offsetof(PF_InData, current_time) == 224 &&
        offsetof(PF_InData, time_step) == 228 && offsetof(PF_InData, total_time) == 232 &&
        offsetof(PF_InData, time_scale) == 240 && offsetof(PF_InData, field) == 244 &&
        offsetof(PF_InData, width) == 252 && offsetof(PF_InData, extent_hint) == 260 &&
        offsetof(PF_InData, output_origin_x) == 276 && offsetof(PF_InData, downsample_x) == 284 &&
        offsetof(PF_InData, downsample_y) == 292 &&
        offsetof(PF_InData, pixel_aspect_ratio) == 300 && offsetof(PF_InData, in_flags) == 308 &&
        offsetof(PF_InData, global_data) == 312 && offsetof(PF_InData, sequence_data) == 320 &&
        offsetof(PF_InData, frame_data) == 328 && offsetof(PF_InData, start_sampL) == 336 &&
        offsetof(PF_InData, total_sampL) == 344 && offsetof(PF_InData, src_snd) == 352 &&
        offsetof(PF_InData, pica_basicP) == 384 &&
        offsetof(PF_InData, pre_effect_source_origin_x) == 392 &&
        offsetof(PF_InData, pre_effect_source_origin_y) == 396 &&
        offsetof(PF_InData, shutter_phase) == 400,
    "PF_InData offsets");
// return_msg spans 100 to 356 (256 bytes), which is where start_sampL begins.
static_assert(sizeof(PF_OutData) == 408, "PF_OutData size");
static_assert(offsetof(PF_OutData, name) == 4 && offsetof(PF_OutData, global_data) == 40 &&
                  offsetof(PF_OutData, num_params) == 48 &&
                  offsetof(PF_OutData, sequence_data) == 56 &&
                  offsetof(PF_OutData, flat_sdata_size) == 64 &&
                  offsetof(PF_OutData, frame_data) == 72 && offsetof(PF_OutData, width) == 80 &&
                  offsetof(PF_OutData, height) == 84 && offsetof(PF_OutData, origin) == 88 &&
                  offsetof(PF_OutData, out_flags) == 96 &&
                  offsetof(PF_OutData, return_msg) == 100 &&
                  offsetof(PF_OutData, start_sampL) == 356 &&
                  offsetof(PF_OutData, dur_sampL) == 360 && offsetof(PF_OutData, dest_snd) == 368 &&
                  offsetof(PF_OutData, out_flags2) == 400,
              "PF_OutData offsets");
// rect 16, field and channel_mask to 24, boolean plus unused[3] to 28, then four longs to 44.
static_assert(sizeof(PF_RenderRequest) == 44 && offsetof(PF_RenderRequest, field) == 16 &&
                  offsetof(PF_RenderRequest, channel_mask) == 20 &&
                  offsetof(PF_RenderRequest, preserve_rgb_of_zero_alpha) == 24 &&
                  offsetof(PF_RenderRequest, reserved) == 28,
              "PF_RenderRequest layout");
// The 44-byte request and the 2-byte bitdepth make 46, padded to 48 for gpu_data, then what_gpu at
// 56 and device_index at 60, for 64 in total.
static_assert(sizeof(PF_PreRenderInput) == 64 && offsetof(PF_PreRenderInput, bitdepth) == 44 &&
                  offsetof(PF_PreRenderInput, gpu_data) == 48 &&
                  offsetof(PF_PreRenderInput, what_gpu) == 56 &&
                  offsetof(PF_PreRenderInput, device_index) == 60,
              "PF_PreRenderInput layout");
// Two rects take 32 bytes, the booleans sit at 32 and 33, flags at 34, and padding to 40 aligns
// the two pointers, ending at 56.
static_assert(sizeof(PF_PreRenderOutput) == 56 && offsetof(PF_PreRenderOutput, solid) == 32 &&
                  offsetof(PF_PreRenderOutput, flags) == 34 &&
                  offsetof(PF_PreRenderOutput, pre_render_data) == 40 &&
                  offsetof(PF_PreRenderOutput, delete_pre_render_data_func) == 48,
              "PF_PreRenderOutput layout");
// There are no pointers, so the record stays 4-aligned at 76: rects 32, par to 40, booleans to 44,
// two widths to 52, six longs to 76.
static_assert(sizeof(PF_CheckoutResult) == 76 && offsetof(PF_CheckoutResult, par) == 32 &&
                  offsetof(PF_CheckoutResult, solid) == 40 &&
                  offsetof(PF_CheckoutResult, ref_width) == 44 &&
                  offsetof(PF_CheckoutResult, ref_height) == 48 &&
                  offsetof(PF_CheckoutResult, reserved) == 52,
              "PF_CheckoutResult layout");
// Two function pointers, and three record pointers.
static_assert(sizeof(PF_PreRenderCallbacks) == 16 && sizeof(PF_PreRenderExtra) == 24,
              "pre-render record sizes");
// 44 + 2 is padded to 48 for pre_render_data, then gpu_data at 56, what_gpu at 64 and device_index
// at 68, for 72 in total.
static_assert(sizeof(PF_SmartRenderInput) == 72 && offsetof(PF_SmartRenderInput, bitdepth) == 44 &&
                  offsetof(PF_SmartRenderInput, pre_render_data) == 48 &&
                  offsetof(PF_SmartRenderInput, gpu_data) == 56 &&
                  offsetof(PF_SmartRenderInput, what_gpu) == 64 &&
                  offsetof(PF_SmartRenderInput, device_index) == 68,
              "PF_SmartRenderInput layout");
// Three function pointers, and two record pointers.
static_assert(sizeof(PF_SmartRenderCallbacks) == 24 && sizeof(PF_SmartRenderExtra) == 16,
              "smart-render record sizes");
#endif

#endif
