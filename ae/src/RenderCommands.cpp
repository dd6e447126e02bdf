// The classic render and the two smart-render commands of the transition build.
#include <iterator>
#include <optional>

#include "CommandHandlers.h"
#include "RenderSupport.h"
#include "TransitionParams.h"
#include "UniversalRender.h"

#include "veldrin/BlendSettings.h"

namespace veldrin::ae {

namespace {

static_assert(kTargetLayerParam == kParamTargetLayer && kInputLayerParam == kParamInput,
              "the shared render pieces address the layers by these indices");

// What the smart pre-render mixes into the frame's cache identity: no transform to follow, and
// the identity transform.
constexpr AffineGuidMix kTransitionGuidMix{0.0, {1.0, 0.0, 0.0, 0.0, 1.0, 0.0}};

// The parameters that fill LTParams, in the order the smart render reads them.
constexpr PF_ParamIndex kSettingParams[] = {kParamResize,     kParamMask,
                                            kParamDirection,  kParamTransition,
                                            kParamSmoothness, kParamPyramidLevels};

// Sets the LTParams field that parameter `index` controls from its definition.
void setSetting(LTParams& ltParams, PF_ParamIndex index, const PF_ParamDef& def) {
    switch (index) {
    case kParamResize:
        ltParams.resize = def.u.pd.value;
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

bool readSettings(PF_InData* in_data, PF_SmartRenderExtra*, LTParams& ltParams) {
    return readSmartSettings(in_data, kSettingParams, std::size(kSettingParams), setSetting,
                             ltParams) == PF_Err_NONE;
}

// A parameter checked out for the length of a frame. checkIn() gives it back and reports the
// host's answer; a frame that leaves early (a missing suite, an exception) gives it back on the
// way out.
class FrameParamCheckout {
public:
    FrameParamCheckout(PF_InData* in_data, PF_ParamIndex index) : inData(in_data) {
        AEFX_CLR_STRUCT(def);
        held = PF_CHECKOUT_PARAM(in_data, index, in_data->current_time, in_data->time_step,
                                 in_data->time_scale, &def) == PF_Err_NONE;
    }
    ~FrameParamCheckout() {
        if (held) {
            PF_CHECKIN_PARAM(inData, &def);
        }
    }
    FrameParamCheckout(const FrameParamCheckout&) = delete;
    FrameParamCheckout& operator=(const FrameParamCheckout&) = delete;

    bool checkedOut() const { return held; }
    const PF_LayerDef* layer() const { return &def.u.ld; }

    PF_Err checkIn() {
        held = false;
        return PF_CHECKIN_PARAM(inData, &def);
    }

private:
    PF_InData* inData;
    PF_ParamDef def;
    bool held = false;
};

} // namespace

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
              PF_LayerDef* output) {
    LTParams ltParams;
    for (const PF_ParamIndex index : kSettingParams) {
        setSetting(ltParams, index, *params[index]);
    }

    const PF_LayerDef* target = nullptr;
    std::optional<FrameParamCheckout> premiereTarget;
    if (in_data->appl_id == kPremiereProAppId) {
        // Premiere Pro hands the transition's second clip through the "Target Layer" checkout,
        // and its progress through the frame's place in the transition.
        premiereTarget.emplace(in_data, kParamTargetLayer);
        if (premiereTarget->checkedOut() && hasPixels(premiereTarget->layer())) {
            target = premiereTarget->layer();
        }
        if (in_data->total_time != 0) {
            ltParams.transitionAmount =
                static_cast<float>(in_data->current_time) / static_cast<float>(in_data->total_time);
        }
    }
    if (target == nullptr && hasPixels(&params[kParamTargetLayer]->u.ld)) {
        target = &params[kParamTargetLayer]->u.ld;
    }
    ltParams.hasTarget = target != nullptr;

    const PixelLayout layout = classicOutputLayout(in_data, out_data, output);
    UniversalRender(in_data, &params[kParamInput]->u.ld, output, ltParams, layout.depth,
                    layout.bgra, target);

    if (premiereTarget && premiereTarget->checkedOut()) {
        return premiereTarget->checkIn();
    }
    return PF_Err_NONE;
}

PF_Err SmartPreRender(PF_InData* in_data, PF_PreRenderExtra* extra) {
    PF_Err err = checkOutPreRenderInput(in_data, extra);

    PF_RenderRequest targetRequest = extra->input->output_request;
    targetRequest.rect.left = -kTargetRequestExtent;
    targetRequest.rect.top = -kTargetRequestExtent;
    targetRequest.rect.right = kTargetRequestExtent;
    targetRequest.rect.bottom = kTargetRequestExtent;
    PF_CheckoutResult targetResult;
    AEFX_CLR_STRUCT(targetResult);
    ERR(extra->cb->checkout_layer(in_data->effect_ref, kParamTargetLayer, kTargetCheckoutId,
                                  &targetRequest, in_data->current_time, in_data->time_step,
                                  in_data->time_scale, &targetResult));

    if (extra->cb->GuidMixInPtr != nullptr) {
        const AffineGuidMix mix = kTransitionGuidMix;
        ERR(extra->cb->GuidMixInPtr(in_data->effect_ref, sizeof mix, &mix));
    }
    return err;
}

PF_Err SmartRender(PF_InData* in_data, PF_SmartRenderExtra* extra) {
    return renderSmartFrame(in_data, extra, readSettings);
}

} // namespace veldrin::ae
