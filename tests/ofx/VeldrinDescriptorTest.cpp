// The Veldrin bundle's plug-in list and what each plug-in declares when a host describes it.
#include "VeldrinHost.h"

#include <algorithm>
#include <string>
#include <vector>

namespace veldrintest {
namespace {

using Strings = std::vector<std::string>;

// The bundle must expose exactly two records, blend at kBlendIndex and transition at
// kTransitionIndex, both under the image-effect API at version 1 with plug-in version 1.4; index
// 2, one past the end, gives null.
TEST_F(VeldrinHost, OffersTheBlendThenTheTransitionAtVersionOnePointFour) {
    ASSERT_EQ(bundle.pluginCount(), 2);
    const OfxPlugin* blend = bundle.plugin(kBlendIndex);
    const OfxPlugin* transition = bundle.plugin(kTransitionIndex);
    ASSERT_NE(blend, nullptr);
    ASSERT_NE(transition, nullptr);
    EXPECT_STREQ(blend->pluginIdentifier, "com.qrv.veldrin");
    EXPECT_STREQ(transition->pluginIdentifier, "com.qrv.veldrintransition");
    for (const OfxPlugin* record : {blend, transition}) {
        SCOPED_TRACE(record->pluginIdentifier);
        EXPECT_STREQ(record->pluginApi, kOfxImageEffectPluginApi);
        EXPECT_EQ(record->apiVersion, 1);
        EXPECT_EQ(record->pluginVersionMajor, 1u);
        EXPECT_EQ(record->pluginVersionMinor, 4u);
    }
    EXPECT_EQ(bundle.plugin(2), nullptr);
}

// Both plug-ins use one string for label, short label and long label and share grouping, depths
// and flags; only the description and the single supported context differ.
TEST_F(VeldrinHost, DescribeDeclaresLabelsDepthsAndFlags) {
    struct Case {
        int nth;
        const char* label;
        const char* description;
        const char* context;
    };
    const Case cases[] = {
        {kBlendIndex, "Veldrin", "Laplacian pyramid blend for After Effects & Premiere Pro",
         kOfxImageEffectContextGeneral},
        // The shared step writes the blend text first; the transition replaces it.
        {kTransitionIndex, "Veldrin Transition", "Laplacian pyramid transition for DaVinci Resolve",
         kOfxImageEffectContextTransition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ofxhost::PropertySet& props = describe(c.nth).descriptor().props;
        EXPECT_EQ(props.getString(kOfxPropLabel), c.label);
        EXPECT_EQ(props.getString(kOfxPropShortLabel), c.label);
        EXPECT_EQ(props.getString(kOfxPropLongLabel), c.label);
        EXPECT_EQ(props.getString(kOfxImageEffectPluginPropGrouping), "Orbenwick");
        EXPECT_EQ(props.getString(kOfxPropPluginDescription), c.description);
        // Each plug-in names exactly one context, general for the blend and transition for the
        // transition.
        EXPECT_EQ(props.getStrings(kOfxImageEffectPropSupportedContexts), Strings{c.context});
        // No half float.
        EXPECT_EQ(props.getStrings(kOfxImageEffectPropSupportedPixelDepths),
                  (Strings{kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat}));
        // Both declare no tiling, no multi-resolution input, no temporal clip access and no host
        // frame threading, and instance-level render safety.
        EXPECT_EQ(props.getInt(kOfxImageEffectPropSupportsTiles), 0);
        EXPECT_EQ(props.getInt(kOfxImageEffectPropSupportsMultiResolution), 0);
        EXPECT_EQ(props.getInt(kOfxImageEffectPropTemporalClipAccess), 0);
        EXPECT_EQ(props.getInt(kOfxImageEffectPluginPropHostFrameThreading), 0);
        EXPECT_EQ(props.getString(kOfxImageEffectPluginRenderThreadSafety),
                  kOfxImageEffectRenderInstanceSafe);
        // Unloading here and then dropping the plug-in lets the next case describe a fresh one,
        // and keeps TearDown from unloading it a second time.
        EXPECT_EQ(plugin->unload(), kOfxStatOK);
        plugin.reset();
    }
}

// An empty short label means the plug-in sets none; the long label is checked against the short
// label as well.
struct ExpectedClip {
    const char* name;
    bool optional;
    const char* label; // the host's default (the name) unless the plug-in sets one
    const char* shortLabel;
};

// Target is the only optional clip and the only one given a short label.
const ExpectedClip kBlendClips[] = {
    {"Source", false, "Source", ""},
    {"Target", true, "Target", "Target"},
    {"Output", false, "Output", ""},
};
const ExpectedClip kTransitionClips[] = {
    {"SourceFrom", false, "SourceFrom", ""},
    {"SourceTo", false, "SourceTo", ""},
    {"Output", false, "Output", ""},
};

// Parameters in descriptor order: the page comes first for the blend, while the transition lists
// its Transition parameter before the page and has no swap or transitionAmount.
const Strings kBlendParams = {"Controls",     "preset",    "resize",           "swap",
                              "maskSource",   "direction", "transitionAmount", "smoothness",
                              "pyramidLevels"};
const Strings kTransitionParams = {"Transition", "Controls",  "preset",     "resize",
                                   "maskSource", "direction", "smoothness", "pyramidLevels"};

// Every context declares the same clips and parameters, the plug-in's own and any other.
TEST_F(VeldrinHost, DescribeInContextDeclaresTheSameClipsAndParametersInEveryContext) {
    struct Case {
        int nth;
        const char* context;
        const ExpectedClip* clips;
        const Strings* params;
    };
    // The blend is described in general and filter, the transition in transition and general; each
    // plug-in must give the same lists whichever context it gets.
    const Case cases[] = {
        {kBlendIndex, kOfxImageEffectContextGeneral, kBlendClips, &kBlendParams},
        {kBlendIndex, kOfxImageEffectContextFilter, kBlendClips, &kBlendParams},
        {kTransitionIndex, kOfxImageEffectContextTransition, kTransitionClips, &kTransitionParams},
        {kTransitionIndex, kOfxImageEffectContextGeneral, kTransitionClips, &kTransitionParams},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nth) + " in " + c.context);
        ofxhost::Effect& desc = describeIn(c.nth, c.context);
        // ASSERT ends the test on a wrong count, so the loop below never indexes past the clips.
        ASSERT_EQ(desc.clips.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const ExpectedClip& want = c.clips[i];
            const ofxhost::Clip& clip = *desc.clips[i];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(clip.name(), want.name);
            EXPECT_EQ(clip.props.getStrings(kOfxImageEffectPropSupportedComponents),
                      Strings{kOfxImageComponentRGBA});
            EXPECT_EQ(clip.props.getInt(kOfxImageEffectPropSupportsTiles), 0);
            EXPECT_EQ(clip.props.getInt(kOfxImageClipPropOptional), want.optional ? 1 : 0);
            EXPECT_EQ(clip.props.getString(kOfxPropLabel), want.label);
            EXPECT_EQ(clip.props.getString(kOfxPropShortLabel), want.shortLabel);
            EXPECT_EQ(clip.props.getString(kOfxPropLongLabel), want.shortLabel);
        }
        // Names are gathered in the descriptor's own order, so the comparison checks order as well
        // as membership.
        Strings names;
        for (const auto& param : desc.params.params)
            names.push_back(param->name());
        EXPECT_EQ(names, *c.params);
        EXPECT_EQ(plugin->unload(), kOfxStatOK);
        plugin.reset();
    }
}

// The host owns the transition's progress: the plug-in only defines it.
TEST_F(VeldrinHost, TransitionParameterIsLeftToTheHost) {
    // A Param built fresh with the same name and type holds the host's defaults, and each checked
    // property of the described Transition parameter must still equal them.
    ofxhost::Effect& desc = describeIn(kTransitionIndex);
    const ofxhost::Param* transition = desc.params.find("Transition");
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->type(), kOfxParamTypeDouble);
    // The host's defaults, untouched.
    const ofxhost::Param fresh("Transition", kOfxParamTypeDouble, false);
    for (const char* name : {kOfxPropLabel, kOfxParamPropHint}) {
        EXPECT_EQ(transition->props.getString(name), fresh.props.getString(name)) << name;
    }
    for (const char* name : {kOfxParamPropDefault, kOfxParamPropMin, kOfxParamPropMax,
                             kOfxParamPropDisplayMin, kOfxParamPropDisplayMax}) {
        EXPECT_EQ(transition->props.getDouble(name), fresh.props.getDouble(name)) << name;
    }
    EXPECT_EQ(transition->props.getInt(kOfxParamPropAnimates),
              fresh.props.getInt(kOfxParamPropAnimates));
    const Strings pageChildren =
        desc.params.find("Controls")->props.getStrings(kOfxParamPropPageChild);
    // Transition is also kept off the Controls page.
    EXPECT_EQ(std::count(pageChildren.begin(), pageChildren.end(), "Transition"), 0);
}

// For each plug-in the instance data is set on create and cleared on destroy; the instance is
// dropped before its plug-in unloads.
TEST_F(VeldrinHost, InstancesAreCreatedAndDestroyedInBothPlugins) {
    for (int nth : {kBlendIndex, kTransitionIndex}) {
        SCOPED_TRACE(nth);
        ofxhost::Instance& created = create(nth);
        EXPECT_NE(created.effect().props.getPointer(kOfxPropInstanceData), nullptr);
        EXPECT_EQ(created.destroy(), kOfxStatOK);
        EXPECT_EQ(created.effect().props.getPointer(kOfxPropInstanceData), nullptr);
        instance.reset();
        EXPECT_EQ(plugin->unload(), kOfxStatOK);
        plugin.reset();
    }
}

// Host refusals are injected by call and key: refusing clipDefine for Target, then paramDefine for
// smoothness, makes describeInContext return the host's status unchanged.
TEST_F(VeldrinHost, RefusedDescriptorCallsFailTheAction) {
    describe(kBlendIndex);
    host.failCall("clipDefine", "Target", kOfxStatErrExists);
    EXPECT_EQ(plugin->describeInContext(kOfxImageEffectContextGeneral), kOfxStatErrExists);
    // Clearing the first failure before arming the second means the second call fails only on the
    // smoothness definition.
    host.clearFailures();
    host.failCall("paramDefine", "smoothness", kOfxStatErrUnsupported);
    EXPECT_EQ(plugin->describeInContext(kOfxImageEffectContextGeneral), kOfxStatErrUnsupported);
}

} // namespace
} // namespace veldrintest
