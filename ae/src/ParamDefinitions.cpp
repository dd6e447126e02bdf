// The controls both After Effects builds declare.
#include "ParamDefinitions.h"

#include <cstring>

#include "veldrin/ParamVocabulary.h"

namespace veldrin::ae {

namespace {

PF_ParamDef blankParam(PF_ParamType type, const char* name, A_long diskId) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = type;
    std::strncpy(def.name, name, PF_MAX_EFFECT_PARAM_NAME_LEN);
    def.uu.id = diskId;
    return def;
}

// Rests on its first item.
PF_ParamDef popupParam(const char* name, A_long diskId, const char* items) {
    PF_ParamDef def = blankParam(PF_Param_POPUP, name, diskId);
    // Popup choices are counted from 1, so value and default 1 both select the first item.
    def.u.pd.value = 1;
    def.u.pd.dephault = 1;
    // The choice count comes from the item string itself, so adding an item there needs no change
    // here.
    def.u.pd.num_choices = static_cast<A_short>(popupChoiceCount(items));
    def.u.pd.u.namesptr = items;
    return def;
}

// 0 to 100 %, with two decimals.
PF_ParamDef percentSliderParam(const char* name, A_long diskId) {
    // The one constant feeds both the starting value and the default, so the two cannot drift
    // apart.
    constexpr PF_FpShort kDefault = 50.0f;
    PF_ParamDef def = blankParam(PF_Param_FLOAT_SLIDER, name, diskId);
    def.u.fs_d.value = kDefault;
    def.u.fs_d.valid_min = 0.0f;
    def.u.fs_d.valid_max = 100.0f;
    def.u.fs_d.slider_min = 0.0f;
    def.u.fs_d.slider_max = 100.0f;
    def.u.fs_d.dephault = kDefault;
    // The host shows the value with two decimals and a percent sign; the stored value stays in 0
    // to 100, not 0 to 1.
    def.u.fs_d.precision = 2;
    def.u.fs_d.display_flags = PF_ValueDisplayFlag_PERCENT;
    return def;
}

} // namespace

PF_ParamDef presetParam() {
    PF_ParamDef def = popupParam("Preset", kDiskIdPreset, kPresetPopup);
    // Supervision makes the host report each user change of this control, which is how a chosen
    // preset reaches applyPresetChange.
    def.flags = PF_ParamFlag_SUPERVISE;
    return def;
}

PF_ParamDef targetLayerParam() {
    PF_ParamDef def = blankParam(PF_Param_LAYER, "Target Layer", kDiskIdTargetLayer);
    // The layer control starts with no layer chosen.
    def.u.ld.dephault = PF_LayerDefault_NONE;
    return def;
}

PF_ParamDef resizeParam() {
    return popupParam("Resize", kDiskIdResize, kResizePopup);
}

PF_ParamDef maskParam() {
    return popupParam("Mask", kDiskIdMask, kMaskPopup);
}

PF_ParamDef directionParam() {
    return popupParam("Direction", kDiskIdDirection, kDirectionPopup);
}

PF_ParamDef transitionParam() {
    return percentSliderParam("Transition", kDiskIdTransition);
}

PF_ParamDef smoothnessParam() {
    return percentSliderParam("Smoothness", kDiskIdSmoothness);
}

PF_ParamDef pyramidLevelsParam() {
    // The valid and slider ranges are the same 1 to 10, so neither typing nor dragging gives a
    // level outside it; 5 is both value and default.
    PF_ParamDef def = blankParam(PF_Param_SLIDER, "Pyramid Levels", kDiskIdPyramidLevels);
    def.u.sd.value = 5;
    def.u.sd.valid_min = 1;
    def.u.sd.valid_max = 10;
    def.u.sd.slider_min = 1;
    def.u.sd.slider_max = 10;
    def.u.sd.dephault = 5;
    return def;
}

} // namespace veldrin::ae
