// PluginDataEntryFunction: the one registration call and its result.
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "ZezadidArerozavaz.h"

namespace {

TEST(PluginDataEntryFunction, RegistersTheTransitionEffectOnce) {
    // The host is built around EffectMain, the entry point the registration must name.
    fakehost::FakeHost host(EffectMain);
    // registerEffect calls PluginDataEntryFunction with the host's callback.
    EXPECT_EQ(host.registerEffect(PluginDataEntryFunction), PF_Err_NONE);

    const auto registrations = host.registrations();
    ASSERT_EQ(registrations.size(), 1u);
    const fakehost::Registration& r = registrations[0];
    EXPECT_EQ(r.name, "Veldrin");
    EXPECT_EQ(r.matchName, "rizizivuv");
    EXPECT_EQ(r.category, "Orbenwick");
    EXPECT_EQ(r.entryPoint, "EffectMain");
    // The kind and API values are compared as the host received them.
    EXPECT_EQ(r.kind, 0x65464B54);
    EXPECT_EQ(r.apiMajor, 13);
    EXPECT_EQ(r.apiMinor, 28);
    EXPECT_EQ(r.reservedInfo, 8);
    // The host's own context comes back as the first argument.
    EXPECT_EQ(host.callsTo("PF_PluginDataCB")[0].args[0],
              fakehost::text(reinterpret_cast<void*>(&host)));
}

TEST(PluginDataEntryFunction, ReturnsWhatTheCallbackReturns) {
    // 7 is no named error, so the result is shown to come straight from the callback.
    for (const PF_Err answer : {PF_Err(PF_Err_NONE), PF_Err(PF_Err_OUT_OF_MEMORY),
                                PF_Err(PF_Err_INVALID_CALLBACK), PF_Err(7)}) {
        SCOPED_TRACE(answer);
        fakehost::FakeHost host(EffectMain);
        host.registrationResult = answer;
        EXPECT_EQ(host.registerEffect(PluginDataEntryFunction), answer);
        EXPECT_EQ(host.countCalls("PF_PluginDataCB"), 1u);
        // The registration is the host's only call.
        EXPECT_EQ(host.calls().size(), 1u);
    }
}

} // namespace
