// The scripted test plug-in: each action runs the test's script.
#include "ScriptedEffect.h"

namespace testfx {

// Shared by every scripted action. Tests set it before an action and reset it after, and the
// fixture's TearDown clears it too.
std::function<void()> gScript;

namespace {

// An empty script does nothing, so the action succeeds. Whatever a script throws leaves through
// the action, for the main entry to turn into a status.
void runScript() {
    if (gScript)
        gScript();
}

class ScriptedEffect : public OFX::ImageEffect {
public:
    explicit ScriptedEffect(OfxImageEffectHandle handle) : OFX::ImageEffect(handle) {}
    void render(const OFX::RenderArguments& /*args*/) override { runScript(); }
};

} // namespace

void ScriptedFactory::load() {
    runScript();
}

void ScriptedFactory::describe(OFX::ImageEffectDescriptor& desc) {
    desc.setLabel("Scripted");
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    // Runs after the label, context and depth are set, so a throwing script tests failure after
    // partial description.
    runScript();
}

void ScriptedFactory::describeInContext(OFX::ImageEffectDescriptor& desc,
                                        OFX::ContextEnum /*context*/) {
    desc.defineClip("Output")->addSupportedComponent(OFX::ePixelComponentRGBA);
    runScript();
}

OFX::ImageEffect* ScriptedFactory::createInstance(OfxImageEffectHandle handle,
                                                  OFX::ContextEnum /*context*/) {
    // Runs before the effect object is made, so a throw here creates no instance.
    runScript();
    return new ScriptedEffect(handle);
}

ScriptedFactory& scriptedFactory() {
    static ScriptedFactory factory;
    return factory;
}

} // namespace testfx
