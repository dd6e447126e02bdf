// The SDK utility code the adapter relies on (suite handler, suite scoper, rectangle union),
// exercised against the fake host.
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "HostApi.h"
#include "ZezadidArerozavaz.h"

namespace {

// Each test gets a fresh FakeHost driving EffectMain, so call logs and counters start empty.
class HostServices : public testing::Test {
protected:
    fakehost::FakeHost host{EffectMain};
};

// The handler acquires lazily: constructing it acquires nothing, and a repeated accessor returns
// the cached pointer without a second acquisition. Leaving the block releases both held suites.
TEST_F(HostServices, SuiteHandlerAcquiresOnFirstUseAndReleasesEverythingAtTheEnd) {
    {
        AEGP_SuiteHandler suites(host.inData.pica_basicP);
        EXPECT_EQ(host.countCalls("AcquireSuite"), 0u);
        PF_HandleSuite1* first = suites.HandleSuite1();
        PF_HandleSuite1* again = suites.HandleSuite1();
        EXPECT_EQ(first, again);
        suites.UtilitySuite3();
        EXPECT_EQ(host.suiteAcquisitions(kPFHandleSuite), 1);
        EXPECT_EQ(host.suiteAcquisitions(kAEGPUtilitySuite), 1);
        EXPECT_EQ(host.outstandingSuites(), 2);
    }
    EXPECT_EQ(host.outstandingSuites(), 0);
    const auto acquisitions = host.callsTo("AcquireSuite");
    ASSERT_EQ(acquisitions.size(), 2u);
    // Acquisitions are logged in first-use order, with the suite name and version number as text.
    EXPECT_EQ(acquisitions[0].args, (std::vector<std::string>{"PF Handle Suite", "2"}));
    EXPECT_EQ(acquisitions[1].args, (std::vector<std::string>{"AEGP Utility Suite", "7"}));
}

// The handler throws the A_long 516 both for a null basic suite at construction and, on first use,
// for a suite that is missing or handed back as null.
TEST_F(HostServices, SuiteHandlerThrows516ForAMissingBasicSuiteOrSuite) {
    EXPECT_THROW(AEGP_SuiteHandler(nullptr), A_long);
    // The construction is repeated inside a try block so that the thrown value itself can be
    // checked.
    try {
        AEGP_SuiteHandler{nullptr};
    } catch (const A_long code) {
        EXPECT_EQ(code, PF_Err_BAD_CALLBACK_PARAM);
    }

    // removeSuite and nullSuite are two different ways for a suite to be absent, and both must
    // lead to a throw.
    host.removeSuite(kAEGPStreamSuite, kAEGPStreamSuiteVersion5);
    host.nullSuite(kAEGPEffectSuite, kAEGPEffectSuiteVersion4);
    {
        AEGP_SuiteHandler suites(host.inData.pica_basicP);
        suites.HandleSuite1();
        EXPECT_THROW(suites.StreamSuite5(), A_long);
        EXPECT_THROW(suites.EffectSuite4(), A_long);
    }
    // The handle suite acquired before the throws is still released when the handler is destroyed.
    EXPECT_EQ(host.outstandingSuites(), 0);
}

TEST_F(HostServices, SuiteScoperHoldsTheSuiteForItsBlock) {
    {
        AEFX_SuiteScoper<PF_WorldSuite2> world(&host.inData, kPFWorldSuite, kPFWorldSuiteVersion2,
                                               &host.outData);
        ASSERT_NE(world.get(), nullptr);
        EXPECT_EQ(host.outstandingSuites(), 1);
    }
    EXPECT_EQ(host.outstandingSuites(), 0);
    // A successful scoper leaves out_flags untouched.
    EXPECT_EQ(host.outData.out_flags, 0);
}

// A missing suite makes the scoper throw 13. Only when given out data does it also set
// PF_OutFlag_DISPLAY_ERROR_MESSAGE and the message. With true as its second template argument it
// yields null instead of throwing.
TEST_F(HostServices, SuiteScoperThrows13AndShowsTheMessageOnlyWhenGivenOutData) {
    host.removeSuite(kPFUtilitySuite, kPFUtilitySuiteVersion4);
    try {
        AEFX_SuiteScoper<PF_UtilitySuite4> utility(&host.inData, kPFUtilitySuite,
                                                   kPFUtilitySuiteVersion4, &host.outData);
        ADD_FAILURE() << "no exception";
    } catch (const A_long code) {
        EXPECT_EQ(code, 13);
    }
    EXPECT_EQ(host.outData.out_flags, PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_STREQ(host.outData.return_msg, "Not able to acquire AEFX Suite.");

    // Resets the out data, so the next checks can show that a scoper without out data writes
    // nothing.
    host.outData = PF_OutData{};
    EXPECT_THROW((AEFX_SuiteScoper<PF_UtilitySuite4>(&host.inData, kPFUtilitySuite,
                                                     kPFUtilitySuiteVersion4)),
                 A_long);
    EXPECT_EQ(host.outData.out_flags, 0);

    AEFX_SuiteScoper<PF_UtilitySuite4, true> optional(&host.inData, kPFUtilitySuite,
                                                      kPFUtilitySuiteVersion4, &host.outData);
    EXPECT_EQ(optional.get(), nullptr);
    EXPECT_EQ(host.outData.out_flags, 0);
    EXPECT_EQ(host.outstandingSuites(), 0);
}

// Each case passes the source and a copy of the destination, then compares the grown destination
// as text. An empty destination takes the source, and an empty source leaves the destination
// unchanged.
TEST(UnionLRect, GrowsTheDestinationToEncloseTheSource) {
    struct Case {
        PF_LRect src, dst, result;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {0, 0, 20, 20}},
        {{0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 10, 10}}, // empty destination takes the source
        {{3, 3, 3, 9}, {5, 5, 20, 20}, {5, 5, 20, 20}}, // empty source changes nothing
        {{-5, 2, 4, 30}, {0, 0, 10, 10}, {-5, 0, 10, 30}},
    };
    for (const Case& c : cases) {
        PF_LRect dst = c.dst;
        UnionLRect(&c.src, &dst);
        EXPECT_EQ(fakehost::rectText(dst), fakehost::rectText(c.result));
    }
}

// Locks and handles are counted separately. A failed new handle returns null, and a failed
// add_param returns the given code without recording a parameter.
TEST_F(HostServices, FakeHostCountsHandlesLocksAndFailures) {
    PF_Handle handle = host.utils.host_new_handle(16);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(host.utils.host_lock_handle(handle), nullptr);
    EXPECT_EQ(host.outstandingHandleLocks(), 1);
    host.utils.host_unlock_handle(handle);
    host.utils.host_dispose_handle(handle);
    EXPECT_EQ(host.outstandingHandles(), 0);
    EXPECT_EQ(host.outstandingHandleLocks(), 0);

    host.failCall("utils.host_new_handle");
    EXPECT_EQ(host.utils.host_new_handle(16), nullptr);
    host.failCall("add_param", PF_Err_OUT_OF_MEMORY);
    PF_ParamDef def{};
    EXPECT_EQ(PF_ADD_PARAM(&host.inData, -1, &def), PF_Err_OUT_OF_MEMORY);
    EXPECT_TRUE(host.addedParams().empty());
}

} // namespace
