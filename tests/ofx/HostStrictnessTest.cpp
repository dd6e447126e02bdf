// The test host refuses what real hosts do not promise: kept property strings, suites fetched in
// setHost, clips or parameters defined in the describe action, parameter values set in render.
#include "Host.h"
#include "PluginDriver.h"
#include "api/OfxAbiNames.h"
#include "api/OfxAbiSuites.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Holds what the plug-in's setHost got back from fetchSuite. The test first sets it to a non-null
// sentinel, so a null afterwards shows that setHost ran and was refused, not that it never ran.
const void* gSuiteFetchedInSetHost = nullptr;

// Used as the plug-in's setHost: it asks for the property suite while the host is still inside
// setHost, and stores whatever comes back.
void setHostFetchingASuite(OfxHost* host) {
    gSuiteFetchedInSetHost = host->fetchSuite(host->host, kOfxPropertySuite, 1);
}

// A setHost that does nothing, for tests that need a plug-in record but no work in setHost.
void setHostKeepingTheRecord(OfxHost* /*host*/) {}

// Main entry that answers every action with reply-default, so describe-in-context through this
// record returns kOfxStatReplyDefault rather than OK.
OfxStatus trapNothing(const char* /*action*/, const void* /*handle*/,
                      OfxPropertySetHandle /*inArgs*/, OfxPropertySetHandle /*outArgs*/) {
    return kOfxStatReplyDefault;
}

// A plug-in with one double parameter "amount" that it sets to 0.5 in every render.
const OfxImageEffectSuiteV1* gEffects = nullptr;
const OfxParameterSuiteV1* gParams = nullptr;

// Main entry that reads gEffects and gParams, so both must be set before the plug-in is built.
// Describe-in-context defines an output clip and "amount" and returns the parameter's status.
// Render looks up "amount", tries to set it, and returns the host's answer as the render status.
OfxStatus setAmountInRender(const char* action, const void* handle, OfxPropertySetHandle /*inArgs*/,
                            OfxPropertySetHandle /*outArgs*/) {
    // The main entry receives the handle as const void*, so const_cast is needed before it can be
    // used as the effect handle.
    auto* effect = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
    OfxParamSetHandle paramSet = nullptr;
    if (std::strcmp(action, kOfxImageEffectActionDescribeInContext) == 0) {
        gEffects->getParamSet(effect, &paramSet);
        // The clip's status is ignored; only paramDefine's status becomes the action's result.
        gEffects->clipDefine(effect, "Output", nullptr);
        return gParams->paramDefine(paramSet, kOfxParamTypeDouble, "amount", nullptr);
    }
    if (std::strcmp(action, kOfxImageEffectActionRender) == 0) {
        gEffects->getParamSet(effect, &paramSet);
        OfxParamHandle amount = nullptr;
        gParams->paramGetHandle(paramSet, "amount", &amount, nullptr);
        // If the host refuses the set during render, that refusal is what render reports.
        return gParams->paramSetValue(amount, 0.5);
    }
    return kOfxStatReplyDefault;
}

// Builds an image-effect record with API version 1 and plug-in version 1.0, using the given
// setHost and trapNothing. Tests may swap mainEntry afterwards.
OfxPlugin recordWith(void (*setHost)(OfxHost*)) {
    return OfxPlugin{
        kOfxImageEffectPluginApi, 1, "com.qrv.veldrin.test.bare", 1, 0, setHost, &trapNothing};
}

class HostStrictness : public ::testing::Test {
protected:
    // Fetches version 1 of the named suite from the fixture's host. The cast is unchecked, so
    // Suite must be the type that belongs to `name`.
    template <class Suite> const Suite* fetch(const char* name) {
        return static_cast<const Suite*>(host.ofxHost()->fetchSuite(host.ofxHost()->host, name, 1));
    }

    ofxhost::Host host;
};

TEST_F(HostStrictness, PropertyStringsLastOnlyUntilTheNextPropertyCall) {
    const auto* props = fetch<OfxPropertySuiteV1>(kOfxPropertySuite);
    const OfxPropertySetHandle hostProps = host.ofxHost()->host;
    char* name = nullptr;
    ASSERT_EQ(props->propGetString(hostProps, kOfxPropName, 0, &name), kOfxStatOK);
    // Copied before any further property call, because the returned pointer may stop holding this
    // text.
    const std::string copied = name;
    EXPECT_EQ(copied, "com.qrv.veldrin.testhost");

    int dimension = 0;
    // The result is unused: this is only another property call, made to invalidate the earlier
    // string.
    ASSERT_EQ(props->propGetDimension(hostProps, kOfxPropAPIVersion, &dimension), kOfxStatOK);
    // A plug-in that kept the pointer instead of copying the text now reads something else.
    EXPECT_NE(std::string(name), copied);

    // Three slots are asked for; only the first (filter) and the third (transition) are checked.
    char* contexts[3] = {};
    ASSERT_EQ(props->propGetStringN(hostProps, kOfxImageEffectPropSupportedContexts, 3, contexts),
              kOfxStatOK);
    EXPECT_STREQ(contexts[0], kOfxImageEffectContextFilter);
    EXPECT_STREQ(contexts[2], kOfxImageEffectContextTransition);
}

TEST_F(HostStrictness, SuitesAreNotHandedOutWhileSetHostRuns) {
    OfxPlugin record = recordWith(&setHostFetchingASuite);
    // Sentinel: only setHost can change it, and only to whatever fetchSuite returned.
    gSuiteFetchedInSetHost = &record;
    // The expectation below relies on constructing the Plugin calling setHost; otherwise the
    // sentinel would remain.
    ofxhost::Plugin plugin(host, record);
    EXPECT_EQ(gSuiteFetchedInSetHost, nullptr);
    // The same fetch made outside setHost succeeds, so the refusal is limited to the time setHost
    // runs.
    EXPECT_NE(fetch<OfxPropertySuiteV1>(kOfxPropertySuite), nullptr) << "after setHost, as usual";
}

TEST_F(HostStrictness, ClipsAndParametersAreDefinedOnlyInDescribeInContext) {
    const auto* effects = fetch<OfxImageEffectSuiteV1>(kOfxImageEffectSuite);
    const auto* params = fetch<OfxParameterSuiteV1>(kOfxParameterSuite);
    OfxPlugin record = recordWith(&setHostKeepingTheRecord);
    ofxhost::Plugin plugin(host, record);

    struct Case {
        const char* what;
        OfxImageEffectHandle descriptor;
        OfxStatus expected;
    };
    // Describe-in-context must run first so that the context descriptor exists; trapNothing makes
    // the action answer reply-default.
    ASSERT_EQ(plugin.describeInContext(kOfxImageEffectContextGeneral), kOfxStatReplyDefault);
    // The descriptor from describe refuses definitions with kOfxStatErrBadHandle; the
    // general-context descriptor accepts them.
    const Case cases[] = {
        {"describe's descriptor", plugin.descriptor().handle(), kOfxStatErrBadHandle},
        {"context descriptor", plugin.contextDescriptor(kOfxImageEffectContextGeneral)->handle(),
         kOfxStatOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OfxPropertySetHandle clipProps = nullptr;
        EXPECT_EQ(effects->clipDefine(c.descriptor, "Output", &clipProps), c.expected);
        OfxParamSetHandle paramSet = nullptr;
        // Getting the parameter set works on both descriptors; only defining in it is refused.
        ASSERT_EQ(effects->getParamSet(c.descriptor, &paramSet), kOfxStatOK);
        OfxPropertySetHandle paramProps = nullptr;
        EXPECT_EQ(params->paramDefine(paramSet, kOfxParamTypeDouble, "amount", &paramProps),
                  c.expected);
    }
}

TEST_F(HostStrictness, ParameterValuesAreNotSetDuringRender) {
    // Set before the Plugin exists, because setAmountInRender reads them from describe-in-context
    // onwards.
    gEffects = fetch<OfxImageEffectSuiteV1>(kOfxImageEffectSuite);
    gParams = fetch<OfxParameterSuiteV1>(kOfxParameterSuite);
    OfxPlugin record = recordWith(&setHostKeepingTheRecord);
    record.mainEntry = &setAmountInRender;
    ofxhost::Plugin plugin(host, record);
    // OK here, not reply-default, because setAmountInRender returns paramDefine's status.
    ASSERT_EQ(plugin.describeInContext(kOfxImageEffectContextGeneral), kOfxStatOK);
    auto instance = plugin.createInstance(kOfxImageEffectContextGeneral);

    // Render fails because the host refuses paramSetValue and the main entry passes that status
    // on.
    EXPECT_EQ(instance->render(0.0), kOfxStatFailed);
    // The refused set left no trace: the value at time 0 is still 0.0, not 0.5.
    EXPECT_EQ(instance->param("amount").doubleAt(0.0), 0.0);
}

} // namespace
