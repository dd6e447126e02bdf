// The layer against the test host: descriptors, instances, parameters per time, clips, images.
#include "ImageIO.h"
#include "InProcessHost.h"
#include "support/OfxExceptions.h"

namespace testfx {
namespace {

using ofxhost::HostImage;
using ofxhost::ImageLayout;

using SupportLayer = InProcessHost;

// Only depth and bounds are set; every other layout field keeps whatever ImageLayout gives it by
// default. The shared pointer lets a clip hold the image while the test still reads its pixels
// after a render.
std::shared_ptr<HostImage> rgbaImage(const char* depth, OfxRectI bounds) {
    ImageLayout layout;
    layout.depth = depth;
    layout.bounds = bounds;
    return std::make_shared<HostImage>(layout);
}

// Two records are expected, one per registered factory, found by index; each carries the API name,
// API version 1 and its own factory's identifier and version.
TEST_F(SupportLayer, PluginRecordsCarryTheFactoriesIdentity) {
    ASSERT_EQ(OFX::Private::pluginCount(), 2);
    const OfxPlugin* copy = OFX::Private::plugin(kCopyIndex);
    const OfxPlugin* scripted = OFX::Private::plugin(kScriptedIndex);
    EXPECT_STREQ(copy->pluginApi, "OfxImageEffectPluginAPI");
    EXPECT_EQ(copy->apiVersion, 1);
    EXPECT_STREQ(copy->pluginIdentifier, kCopyPluginId);
    EXPECT_EQ(copy->pluginVersionMajor, 1u);
    EXPECT_EQ(copy->pluginVersionMinor, 0u);
    EXPECT_STREQ(scripted->pluginIdentifier, kScriptedPluginId);
    EXPECT_EQ(scripted->pluginVersionMajor, 2u);
    EXPECT_EQ(scripted->pluginVersionMinor, 5u);
    EXPECT_NE(copy->mainEntry, scripted->mainEntry);
    // Index 2 is one past the last of the two records and -1 is before the first; both must give
    // null rather than a record.
    EXPECT_EQ(OFX::Private::plugin(2), nullptr);
    EXPECT_EQ(OFX::Private::plugin(-1), nullptr);
    // A second lookup returns the same pointer, so the record is built once and kept.
    EXPECT_EQ(OFX::Private::plugin(kCopyIndex), copy) << "one record for the binary's life";
}

// Only the context-free describe action runs here; the test reads back what it wrote into the
// descriptor's property set.
TEST_F(SupportLayer, DescribeWritesTheDescriptorProperties) {
    load(kCopyIndex);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    const ofxhost::PropertySet& props = plugin->descriptor().props;
    EXPECT_EQ(props.getString(kOfxPropLabel), "Copy");
    EXPECT_EQ(props.getString(kOfxPropLongLabel), "Copy (test)");
    EXPECT_EQ(props.getString(kOfxImageEffectPluginPropGrouping), "Veldrin Tests");
    EXPECT_EQ(
        props.getStrings(kOfxImageEffectPropSupportedContexts),
        (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
    EXPECT_EQ(props.getStrings(kOfxImageEffectPropSupportedPixelDepths),
              (std::vector<std::string>{kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat}));
    EXPECT_EQ(props.getInt(kOfxImageEffectPropSupportsTiles), 0);
    EXPECT_EQ(props.getInt(kOfxImageEffectPropSupportsMultiResolution), 0);
    EXPECT_EQ(props.getInt(kOfxImageEffectPropTemporalClipAccess), 0);
    EXPECT_EQ(props.getInt(kOfxImageEffectPluginPropHostFrameThreading), 0);
    EXPECT_EQ(props.getString(kOfxImageEffectPluginRenderThreadSafety),
              kOfxImageEffectRenderInstanceSafe);
}

// describeInContext is called only after describe succeeds, and the context descriptor it fills is
// looked up by the same context string.
TEST_F(SupportLayer, DescribeInContextDefinesClipsParamsAndPage) {
    load(kCopyIndex);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    ofxhost::Effect& desc = *plugin->contextDescriptor(kOfxImageEffectContextFilter);

    ASSERT_EQ(desc.clips.size(), 2u);
    for (const auto& clip : desc.clips) {
        SCOPED_TRACE(clip->name());
        EXPECT_EQ(clip->props.getStrings(kOfxImageEffectPropSupportedComponents),
                  std::vector<std::string>{kOfxImageComponentRGBA});
        EXPECT_EQ(clip->props.getInt(kOfxImageEffectPropSupportsTiles), 0);
    }

    const ofxhost::Param* page = desc.params.find("Controls");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->type(), kOfxParamTypePage);
    EXPECT_EQ(page->props.getStrings(kOfxParamPropPageChild),
              (std::vector<std::string>{"preset", "gain", "steps", "flag"}));

    const ofxhost::Param* preset = desc.params.find("preset");
    EXPECT_EQ(preset->type(), kOfxParamTypeChoice);
    EXPECT_EQ(preset->props.getStrings(kOfxParamPropChoiceOption),
              (std::vector<std::string>{"Keep", "Set"}));
    EXPECT_EQ(preset->props.getInt(kOfxParamPropAnimates), 0);

    const ofxhost::Param* gain = desc.params.find("gain");
    EXPECT_EQ(gain->props.getDouble(kOfxParamPropDefault), 1.0);
    EXPECT_EQ(gain->props.getDouble(kOfxParamPropMax), 10.0);
    EXPECT_EQ(gain->props.getDouble(kOfxParamPropDisplayMax), 2.0);
    EXPECT_EQ(gain->props.getString(kOfxParamPropHint), "Scales every channel.");

    const ofxhost::Param* steps = desc.params.find("steps");
    EXPECT_EQ(steps->props.getInt(kOfxParamPropDefault), 3);
    EXPECT_EQ(steps->props.getInt(kOfxParamPropMin), 1);
    EXPECT_EQ(desc.params.find("flag")->props.getInt(kOfxParamPropDefault), 0);
}

// After destroy the instance-data pointer is cleared, and a render on the destroyed instance is
// refused with a bad-handle status.
TEST_F(SupportLayer, InstanceDataHoldsTheEffectUntilDestroyed) {
    ofxhost::Instance& inst = copyInstance();
    EXPECT_NE(inst.effect().props.getPointer(kOfxPropInstanceData), nullptr);
    EXPECT_EQ(copyEffect().getContext(), OFX::eContextGeneral);
    EXPECT_EQ(inst.destroy(), kOfxStatOK);
    EXPECT_EQ(inst.effect().props.getPointer(kOfxPropInstanceData), nullptr);
    EXPECT_EQ(inst.render(0.0), kOfxStatErrBadHandle);
}

// Keys at times 0 and 10 let the test read between, past and on them through the effect's own
// parameter objects.
TEST_F(SupportLayer, ParameterValuesComeAtTheirTime) {
    ofxhost::Instance& inst = copyInstance();
    CopyEffect& effect = copyEffect();
    ofxhost::Param& gain = inst.param("gain");
    // The double key goes in the middle slot of the key value, and the integer keys below go in
    // the first.
    gain.setKey(0.0, {{}, {1.0}, {}});
    gain.setKey(10.0, {{}, {2.0}, {}});
    inst.param("steps").setKey(0.0, {{4}, {}, {}});
    inst.param("steps").setKey(10.0, {{9}, {}, {}});
    inst.param("flag").setInt(1);
    inst.param("preset").setInt(1);

    // Gain is interpolated: halfway between 1.0 at time 0 and 2.0 at time 10, time 5 gives 1.5,
    // and time 20, past the last key, holds 2.0.
    EXPECT_EQ(effect.gain->getValueAtTime(5.0), 1.5);
    EXPECT_EQ(effect.gain->getValueAtTime(20.0), 2.0);
    // Steps is not interpolated: time 5 gives 4, the earlier key's value rather than a midpoint,
    // and time 10 lands on the second key's 9.
    EXPECT_EQ(effect.steps->getValueAtTime(5.0), 4);
    EXPECT_EQ(effect.steps->getValueAtTime(10.0), 9);
    EXPECT_TRUE(effect.flag->getValueAtTime(3.0));
    EXPECT_EQ(effect.preset->getValueAtTime(3.0), 1);
    EXPECT_EQ(effect.preset->getNOptions(), 2);
    // getValue without a time reads at the host's current time, so moving host.time to 10 makes it
    // match the value at the second key.
    host.time = 10.0;
    EXPECT_EQ(effect.gain->getValue(), 2.0);
    EXPECT_EQ(effect.steps->getValue(), 9);
}

TEST_F(SupportLayer, FetchingRefusesUnknownNamesAndOtherKinds) {
    copyInstance();
    CopyEffect& effect = copyEffect();
    EXPECT_EQ(effect.fetchDoubleParam("gain"), effect.gain) << "one object per name";
    EXPECT_THROW(effect.fetchIntParam("gain"), OFX::Exception::TypeRequest);
    EXPECT_THROW(effect.fetchChoiceParam("flag"), OFX::Exception::TypeRequest);
    EXPECT_THROW(effect.fetchBooleanParam("steps"), OFX::Exception::TypeRequest);
    EXPECT_THROW(effect.fetchDoubleParam("Controls"), OFX::Exception::TypeRequest);
    // try/catch is used instead of EXPECT_THROW so the status carried inside the exception can be
    // checked.
    try {
        effect.fetchDoubleParam("missing");
        ADD_FAILURE() << "no exception";
    } catch (const OFX::Exception::Suite& e) {
        EXPECT_EQ(e.status(), kOfxStatErrUnknown);
    }
    EXPECT_THROW(effect.fetchClip("Nowhere"), OFX::Exception::Suite);
}

// The choice, integer, boolean and double writes reach the host with the types it reads.
TEST_F(SupportLayer, ChangedParamWritesEveryKindAndTheHostReportsTheEdits) {
    ofxhost::Instance& inst = copyInstance();
    // Picking index 1 of preset, then reporting it as changed, makes the effect write gain 0.5,
    // steps 7 and flag 1 and put preset back to index 0.
    inst.param("preset").setInt(1);
    EXPECT_EQ(inst.instanceChanged("preset"), kOfxStatOK);
    EXPECT_EQ(inst.param("gain").doubleAt(0.0), 0.5);
    EXPECT_EQ(inst.param("steps").intAt(0.0), 7);
    EXPECT_EQ(inst.param("flag").intAt(0.0), 1);
    EXPECT_EQ(inst.param("preset").intAt(0.0), 0);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"preset", kOfxChangeUserEdited},   {"gain", kOfxChangePluginEdited},
        {"steps", kOfxChangePluginEdited},  {"flag", kOfxChangePluginEdited},
        {"preset", kOfxChangePluginEdited},
    };
    // The host logs every change in order: the user's edit first, then each plug-in write, with
    // the preset reset last.
    EXPECT_EQ(inst.changes, expected);
}

// Render at time 2 sits halfway between the gain keys 1.0 at time 0 and 3.0 at time 4, giving gain
// 2.0, so a source filled with 0.25 becomes 0.5 in the output.
TEST_F(SupportLayer, RenderCopiesAtTheRenderTimeAndReleasesEveryImage) {
    ofxhost::Instance& inst = copyInstance();
    auto source = rgbaImage(kOfxBitDepthFloat, {0, 0, 2, 2});
    source->fill(0.25);
    auto output = rgbaImage(kOfxBitDepthFloat, {0, 0, 2, 2});
    inst.clip("Source").connect(source);
    inst.clip("Output").connect(output);
    inst.param("gain").setKey(0.0, {{}, {1.0}, {}});
    inst.param("gain").setKey(4.0, {{}, {3.0}, {}});

    EXPECT_EQ(inst.render(2.0), kOfxStatOK);
    EXPECT_EQ(output->get(1, 1, 2), 0.5);
    EXPECT_EQ(host.imagesFetched(), 2);
    EXPECT_EQ(host.imagesOutstanding(), 0);
}

// Each case breaks one thing and expects a status; in every case, including those that fail after
// a fetch, no image stays outstanding.
TEST_F(SupportLayer, RenderFailuresReleaseWhatWasFetched) {
    struct Case {
        const char* name;
        const char* outputDepth;
        bool sourceImage;
        const char* failCall;
        const char* failKey;
        OfxStatus failStatus;
        OfxStatus expected;
    };
    // A half-float output is not among the declared depths and gives Unsupported; a missing source
    // gives Failed; an injected host failure comes back as render's own status.
    const Case cases[] = {
        {"half-float output", kOfxBitDepthHalf, true, "", "", 0, kOfxStatErrUnsupported},
        {"no source image", kOfxBitDepthByte, false, "", "", 0, kOfxStatFailed},
        {"source fetch fails", kOfxBitDepthByte, true, "clipGetImage", "Source", kOfxStatErrFatal,
         kOfxStatErrFatal},
        {"image bounds refused", kOfxBitDepthByte, true, "propGetInt", kOfxImagePropBounds,
         kOfxStatErrBadIndex, kOfxStatErrBadIndex},
    };
    // One instance serves all cases; each iteration reconnects both clips, replacing the previous
    // case's images.
    ofxhost::Instance& inst = copyInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inst.clip("Output").connect(rgbaImage(c.outputDepth, {0, 0, 4, 4}));
        if (c.sourceImage) {
            inst.clip("Source").connect(rgbaImage(kOfxBitDepthByte, {0, 0, 4, 4}));
        } else {
            inst.clip("Source").disconnect();
        }
        // Failures are cleared before arming so an earlier case's injection cannot leak in, and
        // again after render so the outstanding-image count is read without one.
        host.clearFailures();
        // An empty call name means the case injects nothing.
        if (*c.failCall)
            host.failCall(c.failCall, c.failKey, c.failStatus);
        EXPECT_EQ(inst.render(0.0), c.expected);
        host.clearFailures();
        EXPECT_EQ(host.imagesOutstanding(), 0);
    }
}

} // namespace
} // namespace testfx
