// A test plug-in whose actions run whatever the test scripts, to reach every failure path.
#pragma once

#include "support/PluginFactory.h"

#include <functional>

namespace testfx {

constexpr const char* kScriptedPluginId = "com.qrv.veldrin.test.scripted";

// Runs in the scripted plug-in's load, describe, describe-in-context, create-instance and
// render; may throw anything. Empty: the action succeeds.
extern std::function<void()> gScript;

class ScriptedFactory : public OFX::PluginFactoryHelper<ScriptedFactory> {
public:
    ScriptedFactory() : OFX::PluginFactoryHelper<ScriptedFactory>(kScriptedPluginId, 2, 5) {}

    void load() override;
    void describe(OFX::ImageEffectDescriptor& desc) override;
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle,
                                     OFX::ContextEnum context) override;
};

ScriptedFactory& scriptedFactory();

} // namespace testfx
