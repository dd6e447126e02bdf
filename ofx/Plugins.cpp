// The bundle's plug-in list, in the order hosts enumerate it: the blend, then the transition.
#include "VeldrinFactories.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    ids.push_back(&veldrin::ofx::blendFactory());
    ids.push_back(&veldrin::ofx::transitionFactory());
}
