// The fake host refuses what a real host could refuse, so that the effect's tests catch it: a
// check-in without its checkout, a release of a suite not held, an unbalanced unlock, and it hands
// out handle memory that was never cleared.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "FakeHost.h"
#include "ZezadidArerozavaz.h"

namespace {

using fakehost::FakeHost;

// Each block breaks one rule; the host refuses it and the test it ran in fails once.
TEST(FakeHostStrictness, RefusesCheckInsWithoutTheirCheckouts) {
    // EXPECT_NONFATAL_FAILURE passes only when its block raises exactly one non-fatal failure
    // whose message contains the given text. The block cannot use the test's local variables, so
    // each block builds its own FakeHost. Here the host both records the misuse and returns
    // PF_Err_BAD_CALLBACK_PARAM for a parameter buffer that no checkout filled.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeHost host(EffectMain);
            PF_ParamDef never{};
            EXPECT_EQ(host.inData.inter.checkin_param(host.inData.effect_ref, &never),
                      PF_Err_BAD_CALLBACK_PARAM);
        },
        "checkin_param of a buffer not checked out");
    // Layer id 2 was never checked out, so the smart-render check-in is refused the same way as
    // the parameter check-in above.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeHost host(EffectMain);
            EXPECT_EQ(host.smartRenderCallbacks.checkin_layer_pixels(host.inData.effect_ref, 2),
                      PF_Err_BAD_CALLBACK_PARAM);
        },
        "checkin_layer_pixels of id 2 not checked out");
}

// A balanced checkout and check-in must pass silently: both outstanding counters return to zero
// and the host records no misuse.
TEST(FakeHostStrictness, ACheckInMustNameTheCheckedOutBufferOrId) {
    FakeHost host(EffectMain);
    PF_ParamDef checkedOut{};
    // Stores a value at index 3 so that the checkout of that index succeeds.
    host.paramValues[3] = PF_ParamDef{};
    ASSERT_EQ(host.inData.inter.checkout_param(host.inData.effect_ref, 3, 0, 1, 1, &checkedOut),
              PF_Err_NONE);
    PF_EffectWorld* world = nullptr;
    ASSERT_EQ(host.smartRenderCallbacks.checkout_layer_pixels(host.inData.effect_ref, 0, &world),
              PF_Err_NONE);
    // The check-in passes the same buffer address that the checkout filled, and the layer check-in
    // uses the same id 0.
    EXPECT_EQ(host.inData.inter.checkin_param(host.inData.effect_ref, &checkedOut), PF_Err_NONE);
    EXPECT_EQ(host.smartRenderCallbacks.checkin_layer_pixels(host.inData.effect_ref, 0),
              PF_Err_NONE);
    EXPECT_EQ(host.outstandingParamCheckouts(), 0);
    EXPECT_EQ(host.outstandingLayerCheckouts(), 0);
    EXPECT_TRUE(host.misuses().empty());
}

TEST(FakeHostStrictness, RefusesAReleaseOfASuiteNotHeldAndAnUnbalancedUnlock) {
    // No AcquireSuite came before this release, so the host refuses it with a result other than
    // kSPNoError.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeHost host(EffectMain);
            EXPECT_NE(host.basicSuite.ReleaseSuite(kPFHandleSuite, kPFHandleSuiteVersion1),
                      kSPNoError);
        },
        "ReleaseSuite of PF Handle Suite 2 not held");
    // The handle is disposed after the unlock, so the handle counts stay balanced and the
    // unbalanced unlock is the block's only failure.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeHost host(EffectMain);
            PF_Handle handle = host.utils.host_new_handle(4);
            host.utils.host_unlock_handle(handle);
            host.utils.host_dispose_handle(handle);
        },
        "host_unlock_handle of a handle not locked");
    // Disposing a handle while it is still locked is reported, even though the block never unlocks
    // it.
    EXPECT_NONFATAL_FAILURE(
        {
            FakeHost host(EffectMain);
            PF_Handle handle = host.utils.host_new_handle(4);
            host.utils.host_lock_handle(handle);
            host.utils.host_dispose_handle(handle);
        },
        "host_dispose_handle of a locked handle");
}

// Every byte of a fresh handle must be nonzero. An effect that reads its global data before
// writing it then sees nonzero bytes rather than zeros.
TEST(FakeHostStrictness, NewHandleMemoryIsNotCleared) {
    FakeHost host(EffectMain);
    PF_Handle handle = host.utils.host_new_handle(4);
    const auto* bytes = static_cast<const std::uint8_t*>(host.utils.host_lock_handle(handle));
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(bytes[i], 0) << i;
    }
    host.utils.host_unlock_handle(handle);
    host.utils.host_dispose_handle(handle);
}

// With both checkouts set to fail, the caller's pointer must still hold the sentinel afterwards,
// so the effect cannot count on the host nulling it.
TEST(FakeHostStrictness, AFailedLayerCheckoutLeavesTheCallersPointer) {
    FakeHost host(EffectMain);
    host.failCall("checkout_layer_pixels");
    host.failCall("checkout_output");
    PF_EffectWorld sentinel{};
    PF_EffectWorld* world = &sentinel;
    host.smartRenderCallbacks.checkout_layer_pixels(host.inData.effect_ref, 0, &world);
    EXPECT_EQ(world, &sentinel);
    host.smartRenderCallbacks.checkout_output(host.inData.effect_ref, &world);
    EXPECT_EQ(world, &sentinel);
}

} // namespace
