// The classic render and the two smart-render commands of the blend build: the target layer over
// the source, swapped on request, and in After Effects warped by the target layer's transform.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "BlendParams.h"
#include "CommandHandlers.h"
#include "GlobalData.h"
#include "RenderSupport.h"
#include "TargetLayerTransform.h"
#include "UniversalRender.h"

#include "veldrin/BlendSettings.h"

namespace veldrin::ae {

namespace {

using namespace blend;

static_assert(kTargetLayerParam == kParamTargetLayer && kInputLayerParam == kParamInput,
              "the shared render pieces address the layers by these indices");

// What the smart pre-render hands the smart render of the same frame when the target's transform
// was obtained; the host owns it and frees it through deletePreRenderAffine.
struct PreRenderAffine {
    Affine2 affine;
    A_long targetOriginX; // the target checkout's result rectangle, downsampled target pixels
    A_long targetOriginY;
};

void deletePreRenderAffine(void* data) {
    delete static_cast<PreRenderAffine*>(data);
}

// The parameters that fill LTParams, in the order the smart render reads them.
constexpr PF_ParamIndex kSettingParams[] = {
    kParamResize,     kParamMask,          kParamDirection, kParamTransition,
    kParamSmoothness, kParamPyramidLevels, kParamSwap,      kParamFollowTransforms};

void setSetting(LTParams& ltParams, PF_ParamIndex index, const PF_ParamDef& def) {
    switch (index) {
    case kParamResize:
        ltParams.resize = def.u.pd.value;
        break;
    case kParamFollowTransforms:
        ltParams.followTransforms = def.u.bd.value != 0;
        break;
    case kParamSwap:
        ltParams.swap = def.u.bd.value != 0;
        break;
    case kParamMask:
        ltParams.maskSource = def.u.pd.value;
        break;
    case kParamDirection:
        ltParams.direction = def.u.pd.value;
        break;
    case kParamTransition:
        ltParams.transitionAmount = percent(def.u.fs_d.value);
        break;
    case kParamSmoothness:
        ltParams.smoothness = percent(def.u.fs_d.value);
        break;
    case kParamPyramidLevels:
        ltParams.pyramidLevels = def.u.sd.value;
        break;
    default:
        break;
    }
}

// Reads the settings and, when the target follows its transform and the pre-render obtained
// one, selects the warp by it.
bool readSettings(PF_InData* in_data, PF_SmartRenderExtra* extra, LTParams& ltParams) {
    const PF_Err err =
        readSmartSettings(in_data, kSettingParams, std::size(kSettingParams), setSetting, ltParams);
    const auto* preRender = static_cast<const PreRenderAffine*>(extra->input->pre_render_data);
    if (ltParams.followTransforms && preRender != nullptr) {
        for (int i = 0; i < 6; ++i) {
            ltParams.affine[i] = preRender->affine.m[i];
        }
        ltParams.targetOriginX = preRender->targetOriginX;
        ltParams.targetOriginY = preRender->targetOriginY;
        ltParams.useAffine = true;
    }
    return err == PF_Err_NONE;
}

// Whether "Follow Transforms" is on at the frame's time; a control that cannot be read is off.
bool followTransformsOn(PF_InData* in_data) {
    PF_ParamDef def;
    AEFX_CLR_STRUCT(def);
    if (PF_CHECKOUT_PARAM(in_data, kParamFollowTransforms, in_data->current_time,
                          in_data->time_step, in_data->time_scale, &def) != PF_Err_NONE) {
        return false;
    }
    const bool on = def.u.bd.value != 0;
    PF_CHECKIN_PARAM(in_data, &def);
    return on;
}

// The target layer's transform at the frame's time, read with the plug-in id that global set-up
// kept; false when there is none to follow.
bool obtainTargetTransform(PF_InData* in_data, Affine2& transform) {
    if (in_data->global_data == nullptr) {
        return false;
    }
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    const GlobalDataLock lock(suites.HandleSuite1(), in_data->global_data);
    return lock.get() != nullptr &&
           getBlendLayerAffine(lock.get()->aegpPluginId, in_data, kParamTargetLayer, &transform);
}

// One edge of the target's request: whole pixels outward of the mapped corners, kept within the
// extent that holds every layer, so that huge values cannot overflow the integer.
A_long requestEdge(double value, bool lowerEdge) {
    const double edge = lowerEdge ? std::floor(value) - 1.0 : std::ceil(value) + 1.0;
    const double limit = kTargetRequestExtent;
    return static_cast<A_long>(edge < -limit ? -limit : edge > limit ? limit : edge);
}

double downsampleFactor(const PF_RationalScale& scale) {
    return static_cast<double>(scale.num) / static_cast<double>(scale.den);
}

// The part of the target layer the output request needs: the request's corners mapped through
// the transform at the host's downsampling, or everything when no transform was obtained.
PF_LRect targetRequestRect(const PF_InData& in_data, const PF_LRect& output, bool obtained,
                           const Affine2& transform) {
    if (!obtained) {
        return {-kTargetRequestExtent, -kTargetRequestExtent, kTargetRequestExtent,
                kTargetRequestExtent};
    }
    const double sx = downsampleFactor(in_data.downsample_x);
    const double sy = downsampleFactor(in_data.downsample_y);
    if (!(sx > 0.0 && sy > 0.0)) {
        return output;
    }
    const double* m = transform.m;
    const double xs[2] = {static_cast<double>(output.left), static_cast<double>(output.right)};
    const double ys[2] = {static_cast<double>(output.top), static_cast<double>(output.bottom)};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const double x : xs) {
        for (const double y : ys) {
            const double X = (m[0] * x / sx + m[1] * y / sy + m[2]) * sx;
            const double Y = (m[3] * x / sx + m[4] * y / sy + m[5]) * sy;
            if (std::isnan(X) || std::isnan(Y)) {
                // A factor without a finite value (a zero denominator) locates nothing.
                return {-kTargetRequestExtent, -kTargetRequestExtent, kTargetRequestExtent,
                        kTargetRequestExtent};
            }
            minX = std::min(minX, X);
            maxX = std::max(maxX, X);
            minY = std::min(minY, Y);
            maxY = std::max(maxY, Y);
        }
    }
    return {requestEdge(minX, true), requestEdge(minY, true), requestEdge(maxX, false),
            requestEdge(maxY, false)};
}

} // namespace

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
              PF_LayerDef* output) {
    // The classic command never follows the target's transform.
    LTParams ltParams;
    for (const PF_ParamIndex index : kSettingParams) {
        setSetting(ltParams, index, *params[index]);
    }

    const PF_LayerDef* target =
        hasPixels(&params[kParamTargetLayer]->u.ld) ? &params[kParamTargetLayer]->u.ld : nullptr;
    ltParams.hasTarget = target != nullptr;

    const PixelLayout layout = classicOutputLayout(in_data, out_data, output);
    UniversalRender(in_data, &params[kParamInput]->u.ld, output, ltParams, layout.depth,
                    layout.bgra, target);
    return PF_Err_NONE;
}

PF_Err SmartPreRender(PF_InData* in_data, PF_PreRenderExtra* extra) {
    PF_Err err = checkOutPreRenderInput(in_data, extra);

    Affine2 transform;
    const bool obtained = followTransformsOn(in_data) && obtainTargetTransform(in_data, transform);

    PF_RenderRequest targetRequest = extra->input->output_request;
    targetRequest.rect =
        targetRequestRect(*in_data, extra->input->output_request.rect, obtained, transform);
    PF_CheckoutResult targetResult;
    AEFX_CLR_STRUCT(targetResult);
    ERR(extra->cb->checkout_layer(in_data->effect_ref, kParamTargetLayer, kTargetCheckoutId,
                                  &targetRequest, in_data->current_time, in_data->time_step,
                                  in_data->time_scale, &targetResult));

    if (obtained) {
        // Without memory for the record the frame renders without following the transform.
        if (auto* record = new (std::nothrow) PreRenderAffine{
                transform, targetResult.result_rect.left, targetResult.result_rect.top}) {
            extra->output->pre_render_data = record;
            extra->output->delete_pre_render_data_func = deletePreRenderAffine;
        }
    }

    if (extra->cb->GuidMixInPtr != nullptr) {
        AffineGuidMix mix{obtained ? 1.0 : 0.0, {}};
        for (int i = 0; i < 6; ++i) {
            mix.affine[i] = transform.m[i];
        }
        ERR(extra->cb->GuidMixInPtr(in_data->effect_ref, sizeof mix, &mix));
    }
    return err;
}

PF_Err SmartRender(PF_InData* in_data, PF_SmartRenderExtra* extra) {
    return renderSmartFrame(in_data, extra, readSettings);
}

} // namespace veldrin::ae
