// The transform from the effect's layer to the target layer, as the two layers stand in the
// After Effects composition.
#pragma once

#include "HostApi.h"

namespace veldrin::ae {

// A 2 by 3 row-major transform from effect-layer to target-layer pixels at full resolution:
// x' = m[0] x + m[1] y + m[2], y' = m[3] x + m[4] y + m[5] (the layout of LTParams::affine).
struct Affine2 {
    double m[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
};

// Composes the effect layer's layer-to-world matrix O with the inverse of the target layer's T.
// Both transform row vectors (rows 0 and 1 the linear part, row 3 the translation); depth and
// perspective are ignored. False, with `transform` unchanged, when T's 2 by 2 part is collapsed.
bool composeLayerAffine(const A_Matrix4& O, const A_Matrix4& T, Affine2& transform);

// After Effects only: the transform from the effect's layer to the layer that the layer parameter
// at `paramIndex` chooses, at the command's time. False, with `transform` unchanged, in other
// hosts, without a chosen layer, for a collapsed target and on any failed host call; every
// reference and suite is given back on every path. Throws PF_Err_BAD_CALLBACK_PARAM when one of
// the AEGP suites other than the layer suite is missing.
bool getBlendLayerAffine(AEGP_PluginID pluginId, const PF_InData* in_data, PF_ParamIndex paramIndex,
                         Affine2* transform);

} // namespace veldrin::ae
