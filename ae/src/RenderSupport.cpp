// Pieces of the render commands that both builds share.
#include "RenderSupport.h"

#include "UniversalRender.h"

namespace veldrin::ae {

namespace {

// Reads only the world's deep flag, so it answers 16 or 8 and never 32; the callers use it when no
// suite or requested bit depth gives the exact format.
int depthFromWorldFlags(const PF_LayerDef* world) {
    return PF_WORLD_IS_DEEP(world) ? 16 : 8;
}

// Maps a Premiere Pro pixel format to its channel size and memory order: the BGRA formats give
// bgra true and the ARGB ones false, so BGRA_4444_16u becomes {16, true}.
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
    // Any format not listed here is handled as 8-bit ARGB.
    default:
        return {8, false};
    }
}

PixelLayout premiereOutputLayout(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output) {
    AEFX_SuiteScoper<PF_PixelFormatSuite> suite(in_data, kPFPixelFormatSuite,
                                                kPFPixelFormatSuiteVersion1, out_data);
    // The starting value is what a null suite pointer leaves, so without the suite the layout is
    // {8, true}.
    PrPixelFormat format = PrPixelFormat_BGRA_4444_8u;
    if (suite.get() != nullptr) {
        // A failed query leaves whatever format the host wrote.
        suite->GetPixelFormat(output, &format);
    }
    return premiereLayout(format);
}

int afterEffectsOutputDepth(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output) {
    int depth = depthFromWorldFlags(output);
    // An exception from acquiring or calling the world suite is caught below, and the depth from
    // the deep flag is returned unchanged.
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
            // A format other than these three keeps the depth from the deep flag.
            default:
                break;
            }
        }
    } catch (...) {
    }
    return depth;
}

// The layer pixels a smart render checked out. checkIn() gives them back target first and stops
// at a failed target check-in; a render that leaves by an exception gives back what is still
// out on the way.
class SmartLayerCheckouts {
public:
    // Holds in_data and the extra's callbacks; extra must not be null, and nothing is checked out
    // yet.
    SmartLayerCheckouts(PF_InData* in_data, PF_SmartRenderExtra* extra)
        : inData(in_data), callbacks(extra->cb) {}
    // Runs only for layers still marked held, which happens when the render leaves early or by an
    // exception; check-in errors here are ignored.
    ~SmartLayerCheckouts() {
        if (targetHeld) {
            callbacks->checkin_layer_pixels(inData->effect_ref, kTargetCheckoutId);
        }
        if (inputHeld) {
            callbacks->checkin_layer_pixels(inData->effect_ref, kInputCheckoutId);
        }
    }
    // A copy would check the same checkout ids in a second time.
    SmartLayerCheckouts(const SmartLayerCheckouts&) = delete;
    SmartLayerCheckouts& operator=(const SmartLayerCheckouts&) = delete;

    // A layer counts as held whenever the host reports success, even if it hands back no world, so
    // renderSmartFrame still checks it in.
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
            // The flag is cleared before the call, so a failing check-in is not repeated by the
            // destructor.
            targetHeld = false;
            const PF_Err err =
                callbacks->checkin_layer_pixels(inData->effect_ref, kTargetCheckoutId);
            if (err != PF_Err_NONE) {
                // After a failed target check-in the input is marked as not held, so the
                // destructor does not check it in either.
                inputHeld = false;
                return err;
            }
        }
        inputHeld = false;
        // When the target check-in succeeds, or no target was held, the input's check-in result
        // becomes the command's result.
        return callbacks->checkin_layer_pixels(inData->effect_ref, kInputCheckoutId);
    }

private:
    PF_InData* inData;
    PF_SmartRenderCallbacks* callbacks;
    bool inputHeld = false;
    bool targetHeld = false;
};

} // namespace

// No clamping is done: 50 becomes 0.5f and 150 becomes 1.5f.
float percent(PF_FpLong value) {
    return static_cast<float>(value) / 100.0f;
}

bool hasPixels(const PF_LayerDef* world) {
    return world != nullptr && world->data != nullptr;
}

PixelLayout classicOutputLayout(PF_InData* in_data, PF_OutData* out_data, PF_LayerDef* output) {
    // Premiere Pro can hand over BGRA worlds; the After Effects route always reports ARGB.
    if (in_data->appl_id == kPremiereProAppId) {
        return premiereOutputLayout(in_data, out_data, output);
    }
    return {afterEffectsOutputDepth(in_data, out_data, output), false};
}

PF_Err readSmartSettings(PF_InData* in_data, const PF_ParamIndex* indices, std::size_t count,
                         SettingSetter setSetting, LTParams& ltParams) {
    PF_Err paramErr = PF_Err_NONE;
    for (std::size_t i = 0; i < count; ++i) {
        PF_ParamDef def;
        // Clearing the definition on every pass means that a skipped read sees zeros, never the
        // previous parameter's values.
        AEFX_CLR_STRUCT(def);
        const bool reading = paramErr == PF_Err_NONE;
        if (reading) {
            paramErr = PF_CHECKOUT_PARAM(in_data, indices[i], in_data->current_time,
                                         in_data->time_step, in_data->time_scale, &def);
        }
        // Only a successful checkout is checked in; a failed check-in also stops the reads that
        // follow.
        const bool checkedOut = reading && paramErr == PF_Err_NONE;
        // Called for every index. For indices 1, 2 and 3 where the checkout of 2 fails, 1 is set
        // from its real value, 2 and 3 are set from the cleared definition, and the error from 2
        // is returned.
        setSetting(ltParams, indices[i], def);
        if (checkedOut) {
            paramErr = PF_CHECKIN_PARAM(in_data, &def);
        }
    }
    return paramErr;
}

PF_Err checkOutPreRenderInput(PF_InData* in_data, PF_PreRenderExtra* extra) {
    PF_CheckoutResult inputResult;
    AEFX_CLR_STRUCT(inputResult);
    const PF_Err err = extra->cb->checkout_layer(
        in_data->effect_ref, kInputLayerParam, kInputCheckoutId, &extra->input->output_request,
        in_data->current_time, in_data->time_step, in_data->time_scale, &inputResult);
    if (err == PF_Err_NONE) {
        // Only a successful checkout widens the output's rectangles; they grow to cover the
        // input's result and maximum rectangles.
        UnionLRect(&inputResult.result_rect, &extra->output->result_rect);
        UnionLRect(&inputResult.max_result_rect, &extra->output->max_result_rect);
    }
    return err;
}

PF_Err renderSmartFrame(PF_InData* in_data, PF_SmartRenderExtra* extra,
                        SmartSettingsReader readSettings) {
    // If rendering throws, this object's destructor checks in whatever is still out.
    SmartLayerCheckouts checkouts(in_data, extra);

    PF_EffectWorld* input = nullptr;
    PF_Err err = checkouts.checkOutInput(&input);
    // A failed input checkout leaves nothing held, so returning at once needs no check-in.
    if (err != PF_Err_NONE) {
        return err;
    }
    PF_EffectWorld* output = nullptr;
    // A successful checkout with no input world skips the output checkout and the render, but the
    // input is still checked in at the end.
    if (input != nullptr) {
        err = extra->cb->checkout_output(in_data->effect_ref, &output);
        if (err != PF_Err_NONE) {
            // The command fails; After Effects reclaims the input itself.
            checkouts.leaveToHost();
            return err;
        }
    }

    if (input != nullptr && output != nullptr) {
        // A parameter that cannot be read ends the reading (a transition amount of 0 gives the
        // source), and the frame renders without a target.
        LTParams ltParams;
        PF_EffectWorld* target = nullptr;
        // When the settings are not all read, target stays null and hasTarget keeps the value it
        // was given at construction.
        if (readSettings(in_data, extra, ltParams)) {
            // Without a target layer the host answers with no world or no pixels.
            checkouts.checkOutTarget(&target);
            ltParams.hasTarget = hasPixels(target);
        }

        const short requested = extra->input->bitdepth;
        // A requested depth of 8, 16 or 32 is used as given; any other value, such as 0, falls
        // back to the output's deep flag, which gives 8 or 16.
        const int depth = requested == 8 || requested == 16 || requested == 32
                              ? requested
                              : depthFromWorldFlags(output);

        // The smart render always passes ARGB order (bgra false).
        UniversalRender(in_data, input, output, ltParams, depth, false, target);
    }
    return checkouts.checkIn();
}

} // namespace veldrin::ae
