// The plug-in list of the test executable itself: the copy effect, then the scripted one.
#include "CopyEffect.h"
#include "ScriptedEffect.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    ids.push_back(&testfx::copyEffectFactory());
    ids.push_back(&testfx::scriptedFactory());
}
