// Pieces of the render commands that both builds share: the host's pixel layout, the parameter
// reads and the frame of a smart render, and the smart pre-render's input request.
#pragma once

#include <cstddef>

#include "HostApi.h"

#include "veldrin/BlendSettings.h"

namespace veldrin::ae {

// The layer parameters at the same index in both builds: the effect's own layer and "Target
// Layer". Each is checked out in the smart render under its index.
constexpr PF_ParamIndex kInputLayerParam = 0;
constexpr PF_ParamIndex kTargetLayerParam = 2;
constexpr A_long kInputCheckoutId = kInputLayerParam;
constexpr A_long kTargetCheckoutId = kTargetLayerParam;

// The target layer is requested over this extent on every side of the origin when no transform
// says which part the frame needs, so that a centred target of any size is available.
constexpr A_long kTargetRequestExtent = 30000;

// What the smart pre-render mixes into the frame's cache identity: whether the target's transform
// was followed, and that transform (the identity when not).
struct AffineGuidMix {
    double enabled;
    double affine[6];
};
static_assert(sizeof(AffineGuidMix) == 56, "seven doubles");

// The host's slider value in percent as the engine's fraction.
float percent(PF_FpLong value);

bool hasPixels(const PF_LayerDef* world);

struct PixelLayout {
    int depth;
    bool bgra;
};

// The classic render's output format: Premiere Pro through its pixel format suite (a missing
// suite throws 13 out of the command), After Effects through its world suite (without it the
// world's deep flag decides, and the message the suite scope object left for the host stays).
PixelLayout classicOutputLayout(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output);

// Sets the LTParams field that parameter `index` controls from its definition.
using SettingSetter = void (*)(LTParams& ltParams, PF_ParamIndex index, const PF_ParamDef& def);

// Checks out, sets and checks in each parameter of `indices` in order. After the first failed
// checkout or check-in the later ones are not read and their fields are set from a cleared
// definition (zero). Returns that first error, which the smart render does not pass on.
PF_Err readSmartSettings(PF_InData* in_data, const PF_ParamIndex* indices, std::size_t count,
                         SettingSetter setSetting, LTParams& ltParams);

// Checks out the input layer with the host's output request and unites its result rectangles
// into the pre-render output's.
PF_Err checkOutPreRenderInput(PF_InData* in_data, PF_PreRenderExtra* extra);

// Fills a smart render's LTParams from the effect's parameters; true when every parameter was
// read, which the target's checkout waits for.
using SmartSettingsReader = bool (*)(PF_InData* in_data, PF_SmartRenderExtra* extra,
                                     LTParams& ltParams);

// The smart render of one frame: checks out the input and the output (a failure is returned at
// once, nothing checked in), reads the settings, checks out the target when they were all read,
// renders through UniversalRender at the requested depth in ARGB order, and checks the layers in,
// target first.
PF_Err renderSmartFrame(PF_InData* in_data, PF_SmartRenderExtra* extra,
                        SmartSettingsReader readSettings);

} // namespace veldrin::ae
