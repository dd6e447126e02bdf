// The bundle's plug-in list, in the order hosts enumerate it.
#include "support/PluginFactory.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& /*ids*/) {}
