// The test bundle's plug-in list: the copy effect alone.
#include "CopyEffect.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    ids.push_back(&testfx::copyEffectFactory());
}
