// The classic render and the two smart-render commands of the transition build.
#include <cstring>
#include <optional>

#include "CommandHandlers.h"
#include "TransitionParams.h"
#include "UniversalRender.h"

#include "veldrin/BlendSettings.h"

namespace veldrin::ae {

namespace {

// Checkout ids of the smart render: the input layer's, and the target layer's (its index).
constexpr A_long kInputCheckoutId = 0;
constexpr A_long kTargetCheckoutId = kParamTargetLayer;

// The target layer is requested over this extent on every side of the origin, whatever the
// output asks for, so that a centred target of any size is available.
constexpr A_long kTargetRequestExtent = 30000;

// What the smart pre-render mixes into the frame's cache identity: no transform to follow, and
// the identity transform.
struct AffineGuidMix {
    double enabled;
    double affine[6];
};
static_assert(sizeof(AffineGuidMix) == 56, "seven doubles");
constexpr AffineGuidMix kTransitionGuidMix{0.0, {1.0, 0.0, 0.0, 0.0, 1.0, 0.0}};

// The parameters that fill LTParams, in the order the smart render reads them.
constexpr PF_ParamIndex kSettingParams[] = {kParamResize,     kParamMask,
                                            kParamDirection,  kParamTransition,
                                            kParamSmoothness, kParamPyramidLevels};

float percent(PF_FpLong value) {
    return static_cast<float>(value) / 100.0f;
}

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

bool hasPixels(const PF_LayerDef* world) {
    return world != nullptr && world->data != nullptr;
}

int depthFromWorldFlags(const PF_LayerDef* world) {
    return PF_WORLD_IS_DEEP(world) ? 16 : 8;
}

struct PixelLayout {
    int depth;
    bool bgra;
};

PixelLayout premiereLayout(PrPixelFormat format) {
    switch (format) {
    case PrPixelFormat_BGRA_4444_32f:
        return {32, true};
    case PrPixelFormat_BGRA_4444_16u:
        return {16, true};
    case PrPixelFormat_BGRA_4444_8u:
        return {8, true};
    case PrPixelFormat_ARGB_4444_32f:
        return {32, false};
    case PrPixelFormat_ARGB_4444_16u:
        return {16, false};
    case PrPixelFormat_ARGB_4444_8u:
        return {8, false};
    default:
        return {8, false};
    }
}

// Premiere Pro tells the output world's format through its pixel format suite. A missing suite
// throws 13 out of the command.
PixelLayout premiereOutputLayout(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output) {
    AEFX_SuiteScoper<PF_PixelFormatSuite> suite(in_data, kPFPixelFormatSuite,
                                                kPFPixelFormatSuiteVersion1, out_data);
    PrPixelFormat format = PrPixelFormat_BGRA_4444_8u;
    if (suite.get() != nullptr) {
        // A failed query leaves whatever format the host wrote.
        suite->GetPixelFormat(output, &format);
    }
    return premiereLayout(format);
}

// After Effects tells the depth through its world suite; without the suite the world's deep
// flag decides, and the message the suite scope object left for the host stays.
int afterEffectsOutputDepth(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output) {
    int depth = depthFromWorldFlags(output);
    try {
        AEFX_SuiteScoper<PF_WorldSuite2> suite(in_data, kPFWorldSuite, kPFWorldSuiteVersion2,
                                               out_data);
        PF_PixelFormat format = PF_PixelFormat_ARGB32;
        if (suite.get() != nullptr && suite->PF_GetPixelFormat(output, &format) == PF_Err_NONE) {
            switch (format) {
            case PF_PixelFormat_ARGB128:
                depth = 32;
                break;
            case PF_PixelFormat_ARGB64:
                depth = 16;
                break;
            case PF_PixelFormat_ARGB32:
                depth = 8;
                break;
            default:
                break;
            }
        }
    } catch (...) {
    }
    return depth;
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

// The layer pixels a smart render checked out. checkIn() gives them back target first and stops
// at a failed target check-in; a render that leaves by an exception gives back what is still
// out on the way.
class SmartLayerCheckouts {
public:
    SmartLayerCheckouts(PF_InData* in_data, PF_SmartRenderExtra* extra)
        : inData(in_data), callbacks(extra->cb) {}
    ~SmartLayerCheckouts() {
        if (targetHeld) {
            callbacks->checkin_layer_pixels(inData->effect_ref, kTargetCheckoutId);
        }
        if (inputHeld) {
            callbacks->checkin_layer_pixels(inData->effect_ref, kInputCheckoutId);
        }
    }
    SmartLayerCheckouts(const SmartLayerCheckouts&) = delete;
    SmartLayerCheckouts& operator=(const SmartLayerCheckouts&) = delete;

    PF_Err checkOutInput(PF_EffectWorld** world) {
        const PF_Err err =
            callbacks->checkout_layer_pixels(inData->effect_ref, kInputCheckoutId, world);
        inputHeld = err == PF_Err_NONE;
        return err;
    }

    PF_Err checkOutTarget(PF_EffectWorld** world) {
        const PF_Err err =
            callbacks->checkout_layer_pixels(inData->effect_ref, kTargetCheckoutId, world);
        targetHeld = err == PF_Err_NONE;
        return err;
    }

    // For a failed command: nothing is checked in.
    void leaveToHost() {
        inputHeld = false;
        targetHeld = false;
    }

    PF_Err checkIn() {
        if (targetHeld) {
            targetHeld = false;
            const PF_Err err =
                callbacks->checkin_layer_pixels(inData->effect_ref, kTargetCheckoutId);
            if (err != PF_Err_NONE) {
                inputHeld = false;
                return err;
            }
        }
        inputHeld = false;
        return callbacks->checkin_layer_pixels(inData->effect_ref, kInputCheckoutId);
    }

private:
    PF_InData* inData;
    PF_SmartRenderCallbacks* callbacks;
    bool inputHeld = false;
    bool targetHeld = false;
};

} // namespace

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
              PF_LayerDef* output) {
    LTParams ltParams;
    for (const PF_ParamIndex index : kSettingParams) {
        setSetting(ltParams, index, *params[index]);
    }

    const PF_LayerDef* target = nullptr;
    const bool premiere = in_data->appl_id == kPremiereProAppId;
    std::optional<FrameParamCheckout> premiereTarget;
    if (premiere) {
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

    PixelLayout layout{8, false};
    if (premiere) {
        layout = premiereOutputLayout(in_data, out_data, output);
    } else {
        layout.depth = afterEffectsOutputDepth(in_data, out_data, output);
    }

    UniversalRender(in_data, &params[kParamInput]->u.ld, output, ltParams, layout.depth,
                    layout.bgra, target);

    if (premiereTarget && premiereTarget->checkedOut()) {
        return premiereTarget->checkIn();
    }
    return PF_Err_NONE;
}

PF_Err SmartPreRender(PF_InData* in_data, PF_PreRenderExtra* extra) {
    PF_Err err = PF_Err_NONE;
    const PF_RenderRequest request = extra->input->output_request;

    PF_CheckoutResult inputResult;
    AEFX_CLR_STRUCT(inputResult);
    ERR(extra->cb->checkout_layer(in_data->effect_ref, kParamInput, kInputCheckoutId, &request,
                                  in_data->current_time, in_data->time_step, in_data->time_scale,
                                  &inputResult));
    if (!err) {
        UnionLRect(&inputResult.result_rect, &extra->output->result_rect);
        UnionLRect(&inputResult.max_result_rect, &extra->output->max_result_rect);
    }

    PF_RenderRequest targetRequest = request;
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
    SmartLayerCheckouts checkouts(in_data, extra);

    PF_EffectWorld* input = nullptr;
    PF_Err err = checkouts.checkOutInput(&input);
    if (err != PF_Err_NONE) {
        return err;
    }
    PF_EffectWorld* output = nullptr;
    if (input != nullptr) {
        err = extra->cb->checkout_output(in_data->effect_ref, &output);
        if (err != PF_Err_NONE) {
            // The command fails; After Effects reclaims the input itself.
            checkouts.leaveToHost();
            return err;
        }
    }

    if (input != nullptr && output != nullptr) {
        // A parameter that cannot be read ends the reading: it keeps what the host left in the
        // cleared buffer, the ones after it read as zero (a transition amount of 0 gives the
        // source), and the frame renders without a target.
        LTParams ltParams;
        PF_Err paramErr = PF_Err_NONE;
        for (const PF_ParamIndex index : kSettingParams) {
            PF_ParamDef def;
            AEFX_CLR_STRUCT(def);
            const bool reading = paramErr == PF_Err_NONE;
            if (reading) {
                paramErr = PF_CHECKOUT_PARAM(in_data, index, in_data->current_time,
                                             in_data->time_step, in_data->time_scale, &def);
            }
            const bool checkedOut = reading && paramErr == PF_Err_NONE;
            setSetting(ltParams, index, def);
            if (checkedOut) {
                paramErr = PF_CHECKIN_PARAM(in_data, &def);
            }
        }

        PF_EffectWorld* target = nullptr;
        if (paramErr == PF_Err_NONE) {
            // Without a target layer the host answers with no world or no pixels.
            checkouts.checkOutTarget(&target);
            ltParams.hasTarget = hasPixels(target);
        }

        const short requested = extra->input->bitdepth;
        const int depth = requested == 8 || requested == 16 || requested == 32
                              ? requested
                              : depthFromWorldFlags(output);

        UniversalRender(in_data, input, output, ltParams, depth, false, target);
    }
    return checkouts.checkIn();
}

} // namespace veldrin::ae
