// Names the hosts see: plug-in identifiers, clips and parameters of both OpenFX effects.
#pragma once

namespace veldrin::ofx {

// Hosts tell plug-ins apart by these identifiers, so changing one makes it a different plug-in to
// a host.
constexpr const char* kBlendPluginId = "com.qrv.veldrin";
constexpr const char* kTransitionPluginId = "com.qrv.veldrintransition";
constexpr unsigned int kPluginVersionMajor = 1;
constexpr unsigned int kPluginVersionMinor = 4;

// SourceFrom, SourceTo and the Transition parameter are the names the OpenFX transition context
// uses. Output and Source serve the filter context.
constexpr const char* kOutputClip = "Output";
constexpr const char* kSourceClip = "Source";
constexpr const char* kTargetClip = "Target";
constexpr const char* kSourceFromClip = "SourceFrom";
constexpr const char* kSourceToClip = "SourceTo";

// The transition context's host-driven progress, 0 to 1.
constexpr const char* kTransitionParam = "Transition";

// The effects define and fetch their parameters by these names, so to a host a renamed one is a
// different parameter.
constexpr const char* kControlsPage = "Controls";
constexpr const char* kPresetParam = "preset";
constexpr const char* kResizeParam = "resize";
constexpr const char* kSwapParam = "swap";
constexpr const char* kMaskSourceParam = "maskSource";
constexpr const char* kDirectionParam = "direction";
constexpr const char* kTransitionAmountParam = "transitionAmount";
constexpr const char* kSmoothnessParam = "smoothness";
constexpr const char* kPyramidLevelsParam = "pyramidLevels";

} // namespace veldrin::ofx
