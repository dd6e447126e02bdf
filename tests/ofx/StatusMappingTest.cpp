// Host statuses into exceptions and exceptions back into action statuses, and host refusals.
#include "InProcessHost.h"
#include "support/OfxExceptions.h"

#include <new>
#include <stdexcept>

namespace testfx {
namespace {

// OK and the three replies pass without throwing. kOfxStatErrMemory becomes std::bad_alloc. Every
// other status, including the unrecognised 77, becomes a Suite exception carrying that same
// status.
TEST(ThrowSuiteStatusException, PassesSuccessAndRepliesAndRaisesTheRest) {
    for (OfxStatus status : {kOfxStatOK, kOfxStatReplyYes, kOfxStatReplyNo, kOfxStatReplyDefault}) {
        SCOPED_TRACE(status);
        EXPECT_NO_THROW(OFX::throwSuiteStatusException(status));
    }
    EXPECT_THROW(OFX::throwSuiteStatusException(kOfxStatErrMemory), std::bad_alloc);
    for (OfxStatus status :
         {kOfxStatFailed, kOfxStatErrFatal, kOfxStatErrUnknown, kOfxStatErrMissingHostFeature,
          kOfxStatErrUnsupported, kOfxStatErrExists, kOfxStatErrFormat, kOfxStatErrBadHandle,
          kOfxStatErrBadIndex, kOfxStatErrValue, kOfxStatUnlicensed, kOfxStatErrImageFormat, 77}) {
        SCOPED_TRACE(status);
        try {
            OFX::throwSuiteStatusException(status);
            ADD_FAILURE() << "no exception";
        } catch (const OFX::Exception::Suite& e) {
            EXPECT_EQ(e.status(), status);
        }
    }
}

using MainEntry = InProcessHost;

// Each case's script runs in describe, describe-in-context, create-instance and render, and each
// must give the case's status.
TEST_F(MainEntry, TurnsEveryExceptionIntoItsStatus) {
    struct Case {
        const char* name;
        std::function<void()> script;
        OfxStatus expected;
    };
    const Case cases[] = {
        {"nothing thrown", [] {}, kOfxStatOK},
        {"suite unsupported", [] { throw OFX::Exception::Suite(kOfxStatErrUnsupported); },
         kOfxStatErrUnsupported},
        {"suite format", [] { throw OFX::Exception::Suite(kOfxStatErrFormat); }, kOfxStatErrFormat},
        {"suite failed", [] { throw OFX::Exception::Suite(kOfxStatFailed); }, kOfxStatFailed},
        {"host inadequate", [] { throw OFX::Exception::HostInadequate("x"); },
         kOfxStatErrMissingHostFeature},
        {"property unknown", [] { throw OFX::Exception::PropertyUnknownToHost("x"); },
         kOfxStatErrMissingHostFeature},
        {"out of memory", [] { throw std::bad_alloc(); }, kOfxStatErrMemory},
        {"type request", [] { throw OFX::Exception::TypeRequest("x"); }, kOfxStatFailed},
        {"standard exception", [] { throw std::length_error("x"); }, kOfxStatFailed},
        {"anything else", [] { throw 42; }, kOfxStatFailed},
    };
    // These first describes run with no script set, so they succeed and later describes are
    // allowed.
    load(kScriptedIndex);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextGeneral), kOfxStatOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gScript = c.script;
        EXPECT_EQ(plugin->describe(), c.expected);
        EXPECT_EQ(plugin->describeInContext(kOfxImageEffectContextGeneral), c.expected);
        OfxStatus created = kOfxStatOK;
        // The creation status comes back through `created`; the instance object is returned either
        // way.
        auto inst = plugin->createInstance(kOfxImageEffectContextGeneral, &created);
        EXPECT_EQ(created, c.expected);
        // Render only when creation succeeded. Destroy does not run the script, so it is always
        // expected to be OK.
        if (created == kOfxStatOK) {
            EXPECT_EQ(inst->render(0.0), c.expected);
            EXPECT_EQ(inst->destroy(), kOfxStatOK);
        } else {
            // A failed creation leaves no instance behind.
            EXPECT_EQ(inst->effect().props.getPointer(kOfxPropInstanceData), nullptr);
        }
        // Reset so that the next case's setup calls, and TearDown, do not run this script.
        gScript = nullptr;
    }
}

TEST_F(MainEntry, FailedLoadLeavesThePluginUnloaded) {
    // Built directly rather than with load(), so `loaded` stays false and TearDown does not unload
    // the failed plug-in.
    plugin = std::make_unique<ofxhost::Plugin>(host, *OFX::Private::plugin(kScriptedIndex));
    gScript = [] { throw OFX::Exception::HostInadequate("x"); };
    EXPECT_EQ(plugin->load(), kOfxStatErrMissingHostFeature);
    gScript = nullptr;
    // Only the load action may come first.
    EXPECT_EQ(plugin->describe(), kOfxStatFailed);
}

TEST_F(MainEntry, MissingSuiteFailsTheLoad) {
    // The property, image-effect and parameter suites are each refused in turn; any one of them
    // missing makes the load fail with kOfxStatErrMissingHostFeature.
    for (const char* suite : {"OfxPropertySuite", "OfxImageEffectSuite", "OfxParameterSuite"}) {
        SCOPED_TRACE(suite);
        host.clearFailures();
        host.failCall("fetchSuite", suite, kOfxStatFailed);
        // A fresh Plugin each round, so one failed load does not affect the next.
        plugin = std::make_unique<ofxhost::Plugin>(host, *OFX::Private::plugin(kCopyIndex));
        EXPECT_EQ(plugin->load(), kOfxStatErrMissingHostFeature);
    }
    host.clearFailures();
    // With no refusals the last Plugin loads; `loaded` is set so that TearDown unloads it.
    EXPECT_EQ(plugin->load(), kOfxStatOK);
    loaded = true;
}

TEST_F(MainEntry, UntrappedActionsAnswerReplyDefault) {
    load(kCopyIndex);
    // Actions the copy plug-in does not handle, an unknown name among them. Passing a null handle
    // and null arguments shows these actions touch neither.
    for (const char* action :
         {"OfxImageEffectActionGetRegionOfDefinition", "OfxImageEffectActionIsIdentity",
          "OfxActionPurgeCaches", "OfxActionBeginInstanceChanged", "com.example.NewAction"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(plugin->action(action, nullptr, nullptr, nullptr), kOfxStatReplyDefault);
    }
}

// What the host refuses reaches the host again as the action's status.
TEST_F(MainEntry, HostRefusalsBecomeTheActionStatus) {
    struct Case {
        const char* call;
        const char* key;
        OfxStatus refusal;
        OfxStatus expected;
    };
    // A host's unknown-property status reaches the host as missing-host-feature; the other
    // refusals come back unchanged. The plug-in description property is the one exception, where
    // unknown is tolerated.
    const Case cases[] = {
        {"propSetString", kOfxPropLabel, kOfxStatErrValue, kOfxStatErrValue},
        {"propSetString", kOfxPropLabel, kOfxStatErrUnknown, kOfxStatErrMissingHostFeature},
        {"propSetString", kOfxPropLabel, kOfxStatErrMemory, kOfxStatErrMemory},
        {"propSetInt", kOfxImageEffectPropSupportsTiles, kOfxStatErrBadHandle,
         kOfxStatErrBadHandle},
        {"propGetDimension", kOfxImageEffectPropSupportedContexts, kOfxStatErrFatal,
         kOfxStatErrFatal},
        // Hosts without a description property still take the effect.
        {"propSetString", kOfxPropPluginDescription, kOfxStatErrUnknown, kOfxStatOK},
        {"propSetString", kOfxPropPluginDescription, kOfxStatErrValue, kOfxStatErrValue},
        {"getPropertySet", "", kOfxStatErrBadHandle, kOfxStatErrBadHandle},
    };
    load(kCopyIndex);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.key + " " + OFX::statusName(c.refusal));
        // Cleared every round so that exactly one call is refused per case.
        host.clearFailures();
        host.failCall(c.call, c.key, c.refusal);
        EXPECT_EQ(plugin->describe(), c.expected);
    }
    host.clearFailures();
    // The copy effect's describe-in-context defines "gain"; a refusal to define it passes through
    // as kOfxStatErrExists.
    host.failCall("paramDefine", "gain", kOfxStatErrExists);
    EXPECT_EQ(plugin->describeInContext(kOfxImageEffectContextGeneral), kOfxStatErrExists);
    host.clearFailures();
    // A refused Output clip definition passes through as the action's status.
    host.failCall("clipDefine", "Output", kOfxStatErrUnsupported);
    EXPECT_EQ(plugin->describeInContext(kOfxImageEffectContextGeneral), kOfxStatErrUnsupported);
    host.clearFailures();
}

} // namespace
} // namespace testfx
