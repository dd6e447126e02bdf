// The controls both OpenFX plug-ins show on their page.
#pragma once

#include "support/ImageEffectDescriptor.h"

namespace veldrin::ofx {

// Defines the page "Controls" and, on it in this order, preset, resize, swap, maskSource,
// direction, transitionAmount, smoothness and pyramidLevels; the transition plug-in has no swap
// and no transitionAmount (the host drives its progress).
void defineParams(OFX::ImageEffectDescriptor& desc, bool isTransition);

} // namespace veldrin::ofx
