// Test fixture: the test host driving the built Veldrin.ofx bundle through the C ABI only.
#pragma once

#include "Bundle.h"
#include "Host.h"
#include "PluginDriver.h"
#include "api/OfxAbiNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace veldrintest {

constexpr int kBlendIndex = 0;
constexpr int kTransitionIndex = 1;

inline std::string veldrinBundleDirectory() {
    const std::string binary = VELDRIN_OFX_BINARY;
    return binary.substr(0, binary.rfind("/Contents/"));
}

// The context each plug-in offers.
inline const char* homeContext(int nth) {
    return nth == kBlendIndex ? kOfxImageEffectContextGeneral : kOfxImageEffectContextTransition;
}

class VeldrinHost : public ::testing::Test {
protected:
    void TearDown() override {
        instance.reset();
        if (plugin) {
            EXPECT_EQ(plugin->unload(), kOfxStatOK);
        }
        plugin.reset();
        EXPECT_EQ(host.imagesOutstanding(), 0) << "every fetched image is released";
    }

    // Plug-in `nth` loaded and described.
    ofxhost::Plugin& describe(int nth) {
        plugin = std::make_unique<ofxhost::Plugin>(host, *bundle.plugin(nth));
        EXPECT_EQ(plugin->load(), kOfxStatOK);
        EXPECT_EQ(plugin->describe(), kOfxStatOK);
        return *plugin;
    }

    // The context descriptor of plug-in `nth` in `context` (its own by default).
    ofxhost::Effect& describeIn(int nth, const char* context = nullptr) {
        describe(nth);
        const char* ctx = context != nullptr ? context : homeContext(nth);
        EXPECT_EQ(plugin->describeInContext(ctx), kOfxStatOK);
        return *plugin->contextDescriptor(ctx);
    }

    // An instance of plug-in `nth` in its own context, created.
    ofxhost::Instance& create(int nth) {
        describeIn(nth);
        OfxStatus status = kOfxStatFailed;
        instance = plugin->createInstance(homeContext(nth), &status);
        EXPECT_EQ(status, kOfxStatOK);
        return *instance;
    }

    ofxhost::Host host;
    ofxhost::Bundle bundle{veldrinBundleDirectory()};
    std::unique_ptr<ofxhost::Plugin> plugin;
    std::unique_ptr<ofxhost::Instance> instance;
};

} // namespace veldrintest
