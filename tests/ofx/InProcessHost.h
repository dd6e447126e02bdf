// Test fixture: the test host driving the plug-ins compiled into the test executable.
#pragma once

#include "CopyEffect.h"
#include "Host.h"
#include "PluginDriver.h"
#include "ScriptedEffect.h"
#include "api/OfxAbiNames.h"
#include "support/PluginList.h"

#include <gtest/gtest.h>

#include <memory>

namespace testfx {

constexpr int kCopyIndex = 0;
constexpr int kScriptedIndex = 1;

class InProcessHost : public ::testing::Test {
protected:
    void TearDown() override {
        gScript = nullptr;
        instance.reset();
        if (loaded)
            plugin->unload();
        EXPECT_EQ(host.imagesOutstanding(), 0) << "every fetched image is released";
    }

    // Loads plug-in `nth` of the executable, optionally describing it and a context.
    ofxhost::Plugin& load(int nth) {
        plugin = std::make_unique<ofxhost::Plugin>(host, *OFX::Private::plugin(nth));
        EXPECT_EQ(plugin->load(), kOfxStatOK);
        loaded = true;
        return *plugin;
    }

    // The copy effect loaded, described in the general context and instantiated.
    ofxhost::Instance& copyInstance() {
        load(kCopyIndex);
        EXPECT_EQ(plugin->describe(), kOfxStatOK);
        EXPECT_EQ(plugin->describeInContext(kOfxImageEffectContextGeneral), kOfxStatOK);
        OfxStatus status = kOfxStatFailed;
        instance = plugin->createInstance(kOfxImageEffectContextGeneral, &status);
        EXPECT_EQ(status, kOfxStatOK);
        return *instance;
    }

    // The plug-in's own object behind the instance handle.
    CopyEffect& copyEffect() {
        return *static_cast<CopyEffect*>(instance->effect().props.getPointer(kOfxPropInstanceData));
    }

    ofxhost::Host host;
    std::unique_ptr<ofxhost::Plugin> plugin;
    std::unique_ptr<ofxhost::Instance> instance;
    bool loaded = false;
};

} // namespace testfx
