// The transform from the effect's layer to the target layer.
#include "TargetLayerTransform.h"

#include <cmath>

namespace veldrin::ae {

namespace {

// Below this the target layer is scaled to nothing in some direction and has no inverse.
constexpr double kCollapsedDeterminant = 1e-12;

// The layer suite, taken straight from the basic suite and given back when the scope ends.
class LayerSuiteScope {
public:
    explicit LayerSuiteScope(const SPBasicSuite* basic) : pica(basic) {
        const void* table = nullptr;
        acquired = pica != nullptr && pica->AcquireSuite(kAEGPLayerSuite, kAEGPLayerSuiteVersion9,
                                                         &table) == kSPNoError;
        suite = acquired ? static_cast<const AEGP_LayerSuite9*>(table) : nullptr;
    }
    ~LayerSuiteScope() {
        if (acquired) {
            pica->ReleaseSuite(kAEGPLayerSuite, kAEGPLayerSuiteVersion9);
        }
    }
    LayerSuiteScope(const LayerSuiteScope&) = delete;
    LayerSuiteScope& operator=(const LayerSuiteScope&) = delete;

    const AEGP_LayerSuite9* get() const { return suite; }

private:
    const SPBasicSuite* pica;
    bool acquired = false;
    const AEGP_LayerSuite9* suite = nullptr;
};

// The references that lead from the effect to its target layer parameter's value, disposed of
// when the scope ends: the value, the stream, then the effect reference, each only when obtained.
class TargetStreamRefs {
public:
    TargetStreamRefs(AEGP_StreamSuite5* streamSuite, AEGP_EffectSuite4* effectSuite)
        : streams(streamSuite), effects(effectSuite) {}
    ~TargetStreamRefs() {
        if (haveValue) {
            streams->AEGP_DisposeStreamValue(&value);
        }
        if (stream != nullptr) {
            streams->AEGP_DisposeStream(stream);
        }
        if (effect != nullptr) {
            effects->AEGP_DisposeEffect(effect);
        }
    }
    TargetStreamRefs(const TargetStreamRefs&) = delete;
    TargetStreamRefs& operator=(const TargetStreamRefs&) = delete;

    AEGP_EffectRefH effect = nullptr;
    AEGP_StreamRefH stream = nullptr;
    AEGP_StreamValue2 value{};
    bool haveValue = false;

private:
    AEGP_StreamSuite5* streams;
    AEGP_EffectSuite4* effects;
};

} // namespace

bool composeLayerAffine(const A_Matrix4& O, const A_Matrix4& T, Affine2& transform) {
    const auto& o = O.mat;
    const auto& t = T.mat;
    const double det = t[0][0] * t[1][1] - t[0][1] * t[1][0];
    if (!(std::fabs(det) >= kCollapsedDeterminant)) {
        return false;
    }
    const double dx = o[3][0] - t[3][0];
    const double dy = o[3][1] - t[3][1];
    transform.m[0] = (o[0][0] * t[1][1] - o[0][1] * t[1][0]) / det;
    transform.m[1] = (o[1][0] * t[1][1] - o[1][1] * t[1][0]) / det;
    transform.m[2] = (dx * t[1][1] - dy * t[1][0]) / det;
    transform.m[3] = (o[0][1] * t[0][0] - o[0][0] * t[0][1]) / det;
    transform.m[4] = (o[1][1] * t[0][0] - o[1][0] * t[0][1]) / det;
    transform.m[5] = (dy * t[0][0] - dx * t[0][1]) / det;
    return true;
}

bool getBlendLayerAffine(AEGP_PluginID pluginId, const PF_InData* in_data, PF_ParamIndex paramIndex,
                         Affine2* transform) {
    // Only After Effects has a composition to read the layers from.
    if (in_data == nullptr || transform == nullptr || in_data->appl_id != kAfterEffectsAppId) {
        return false;
    }
    // Declared first, so that it is given back after every other suite.
    const LayerSuiteScope layerScope(in_data->pica_basicP);
    const AEGP_LayerSuite9* layerSuite = layerScope.get();
    if (layerSuite == nullptr) {
        return false;
    }
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    AEGP_PFInterfaceSuite1* pfInterface = suites.PFInterfaceSuite1();

    AEGP_LayerH ownLayer = nullptr;
    if (pfInterface->AEGP_GetEffectLayer(in_data->effect_ref, &ownLayer) != A_Err_NONE ||
        ownLayer == nullptr) {
        return false;
    }
    AEGP_CompH comp = nullptr;
    if (layerSuite->AEGP_GetLayerParentComp(ownLayer, &comp) != A_Err_NONE || comp == nullptr) {
        return false;
    }
    A_Time compTime{};
    if (pfInterface->AEGP_ConvertEffectToCompTime(in_data->effect_ref, in_data->current_time,
                                                  in_data->time_scale, &compTime) != A_Err_NONE) {
        return false;
    }

    // Every suite is taken before the first reference exists, so that a missing suite cannot
    // leave a reference undisposed.
    AEGP_StreamSuite5* streams = suites.StreamSuite5();
    TargetStreamRefs refs(streams, suites.EffectSuite4());
    if (pfInterface->AEGP_GetNewEffectForEffect(pluginId, in_data->effect_ref, &refs.effect) !=
            A_Err_NONE ||
        refs.effect == nullptr) {
        return false;
    }
    if (streams->AEGP_GetNewEffectStreamByIndex(pluginId, refs.effect, paramIndex, &refs.stream) !=
            A_Err_NONE ||
        refs.stream == nullptr) {
        return false;
    }
    refs.haveValue = streams->AEGP_GetNewStreamValue(pluginId, refs.stream, AEGP_LTimeMode_CompTime,
                                                     &compTime, false, &refs.value) == A_Err_NONE;
    if (!refs.haveValue || refs.value.val.layer_id == 0) {
        return false;
    }
    AEGP_LayerH targetLayer = nullptr;
    if (layerSuite->AEGP_GetLayerFromLayerID(comp, refs.value.val.layer_id, &targetLayer) !=
            A_Err_NONE ||
        targetLayer == nullptr) {
        return false;
    }

    A_Matrix4 O{};
    A_Matrix4 T{};
    if (layerSuite->AEGP_GetLayerToWorldXform(ownLayer, &compTime, &O) != A_Err_NONE ||
        layerSuite->AEGP_GetLayerToWorldXform(targetLayer, &compTime, &T) != A_Err_NONE) {
        return false;
    }
    return composeLayerAffine(O, T, *transform);
}

} // namespace veldrin::ae
