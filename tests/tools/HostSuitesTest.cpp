// The test host's suites through the C ABI alone: parameters per time with C variadic values,
// clips and images, failures on demand, memory, threads and messages.
#include "Host.h"
#include "PluginDriver.h"
#include "api/OfxAbiNames.h"
#include "api/OfxAbiSuites.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace {

using ofxhost::Host;

// The fixture reaches the host only through the C structures a plug-in would receive.
class HostSuites : public ::testing::Test {
protected:
    // The host's fetchSuite pointer is called with its own host property handle. It returns
    // nullptr for a name or version the host does not offer.
    template <class Suite> const Suite* fetch(const char* name, int version = 1) {
        return static_cast<const Suite*>(
            host.ofxHost()->fetchSuite(host.ofxHost()->host, name, version));
    }

    // An instance-like effect with parameters of the given types, their values at defaults.
    ofxhost::Param& addParam(ofxhost::Effect& effect, const char* name, const char* type) {
        // The unique_ptr owns the parameter, so the returned reference stays valid when later
        // push_backs grow the vector.
        effect.params.params.push_back(std::make_unique<ofxhost::Param>(name, type, true));
        return *effect.params.params.back();
    }

    Host host;
    // Members are initialised in declaration order, so host must stay declared above these two
    // fetches or they would call into an unconstructed host.
    const OfxParameterSuiteV1* params = fetch<OfxParameterSuiteV1>(kOfxParameterSuite);
    const OfxImageEffectSuiteV1* effects = fetch<OfxImageEffectSuiteV1>(kOfxImageEffectSuite);
};

TEST_F(HostSuites, OffersTheSuitesByNameAndVersion) {
    EXPECT_NE(fetch<void>(kOfxPropertySuite), nullptr);
    EXPECT_NE(fetch<void>(kOfxMemorySuite), nullptr);
    EXPECT_NE(fetch<void>(kOfxMultiThreadSuite), nullptr);
    EXPECT_NE(fetch<void>(kOfxMessageSuite, 1), nullptr);
    EXPECT_NE(fetch<void>(kOfxMessageSuite, 2), nullptr);
    // The property suite is offered only at version 1. An unknown suite name or a null host handle
    // gives nullptr.
    EXPECT_EQ(fetch<void>(kOfxPropertySuite, 2), nullptr);
    EXPECT_EQ(fetch<void>("OfxInteractSuite"), nullptr);
    EXPECT_EQ(host.ofxHost()->fetchSuite(nullptr, kOfxPropertySuite, 1), nullptr);
    const int before = host.callCount("fetchSuite");
    // The fourth argument limits the failure to one call, so the next fetch of the parameter suite
    // succeeds.
    host.failCall("fetchSuite", kOfxParameterSuite, kOfxStatFailed, 1);
    EXPECT_EQ(fetch<void>(kOfxParameterSuite), nullptr);
    EXPECT_NE(fetch<void>(kOfxParameterSuite), nullptr) << "failed once only";
    // Both fetches are counted, including the one made to fail.
    EXPECT_EQ(host.callCount("fetchSuite"), before + 2);
}

TEST_F(HostSuites, VariadicValuesFollowEachParameterType) {
    ofxhost::Effect effect(true);
    const OfxParamHandle d2 = addParam(effect, "d2", kOfxParamTypeDouble2D).handle();
    const OfxParamHandle i3 = addParam(effect, "i3", kOfxParamTypeInteger3D).handle();
    const OfxParamHandle b = addParam(effect, "b", kOfxParamTypeBoolean).handle();
    const OfxParamHandle s = addParam(effect, "s", kOfxParamTypeString).handle();

    // Variadic arguments are not converted, so each value must already have the C type the
    // parameter reads: doubles for Double2D, ints for Integer3D and Boolean, a char pointer for
    // String.
    EXPECT_EQ(params->paramSetValue(d2, 0.25, -4.5), kOfxStatOK);
    EXPECT_EQ(params->paramSetValue(i3, 7, -8, 9), kOfxStatOK);
    EXPECT_EQ(params->paramSetValue(b, 1), kOfxStatOK);
    EXPECT_EQ(params->paramSetValue(s, "text"), kOfxStatOK);

    double x = 0, y = 0;
    int r = 0, g = 0, bl = 0, flag = 0;
    char* text = nullptr;
    EXPECT_EQ(params->paramGetValue(d2, &x, &y), kOfxStatOK);
    EXPECT_EQ(params->paramGetValueAtTime(i3, 3.0, &r, &g, &bl), kOfxStatOK);
    EXPECT_EQ(params->paramGetValue(b, &flag), kOfxStatOK);
    EXPECT_EQ(params->paramGetValue(s, &text), kOfxStatOK);
    EXPECT_EQ(x, 0.25);
    EXPECT_EQ(y, -4.5);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(g, -8);
    EXPECT_EQ(bl, 9);
    EXPECT_EQ(flag, 1);
    EXPECT_STREQ(text, "text");
    // Each successful plug-in write is recorded by parameter name, in write order.
    EXPECT_EQ(host.takePluginEdits(), (std::vector<std::string>{"d2", "i3", "b", "s"}));
}

TEST_F(HostSuites, ValuesPerTimeInterpolateDoublesAndHoldIntegers) {
    ofxhost::Effect effect(true);
    ofxhost::Param& amount = addParam(effect, "amount", kOfxParamTypeDouble);
    ofxhost::Param& count = addParam(effect, "count", kOfxParamTypeInteger);
    // With keys of 1.0 at time 10 and 3.0 at time 20, a double reads 2.0 at 15 by linear
    // interpolation, 1.0 before the first key and 3.0 after the last.
    EXPECT_EQ(params->paramSetValueAtTime(amount.handle(), 10.0, 1.0), kOfxStatOK);
    EXPECT_EQ(params->paramSetValueAtTime(amount.handle(), 20.0, 3.0), kOfxStatOK);
    // An integer holds the earlier key's value until the next key, so it reads 1 at time 15 and 3
    // from time 20 on.
    EXPECT_EQ(params->paramSetValueAtTime(count.handle(), 10.0, 1), kOfxStatOK);
    EXPECT_EQ(params->paramSetValueAtTime(count.handle(), 20.0, 3), kOfxStatOK);
    struct Case {
        double time;
        double amount;
        int count;
    };
    for (const Case& c :
         {Case{0.0, 1.0, 1}, Case{15.0, 2.0, 1}, Case{20.0, 3.0, 3}, Case{99.0, 3.0, 3}}) {
        SCOPED_TRACE(c.time);
        double a = 0;
        int n = 0;
        EXPECT_EQ(params->paramGetValueAtTime(amount.handle(), c.time, &a), kOfxStatOK);
        EXPECT_EQ(params->paramGetValueAtTime(count.handle(), c.time, &n), kOfxStatOK);
        EXPECT_EQ(a, c.amount);
        EXPECT_EQ(n, c.count);
    }
    // An animated parameter takes an untimed write as a key at the host's time.
    host.time = 15.0;
    // The untimed write adds a third key at time 15, between the others, so it takes index 1 and
    // the key at 20 moves to index 2. Index 3 is then past the end.
    EXPECT_EQ(params->paramSetValue(amount.handle(), 5.0), kOfxStatOK);
    unsigned int keys = 0;
    EXPECT_EQ(params->paramGetNumKeys(amount.handle(), &keys), kOfxStatOK);
    EXPECT_EQ(keys, 3u);
    int index = -1;
    EXPECT_EQ(params->paramGetKeyIndex(amount.handle(), 15.0, 0, &index), kOfxStatOK);
    EXPECT_EQ(index, 1);
    OfxTime keyTime = 0;
    EXPECT_EQ(params->paramGetKeyTime(amount.handle(), 2, &keyTime), kOfxStatOK);
    EXPECT_EQ(keyTime, 20.0);
    EXPECT_EQ(params->paramGetKeyTime(amount.handle(), 3, &keyTime), kOfxStatErrBadIndex);
}

TEST_F(HostSuites, DefinitionsOnlyOnDescriptorsAndOnlyOnce) {
    // The descriptor (false) takes definitions and the instance (true) refuses them with
    // ErrBadHandle. A repeated name gives ErrExists and an unknown parameter type gives
    // ErrUnknown.
    ofxhost::Effect descriptor(false);
    ofxhost::Effect instance(true);
    OfxParamSetHandle set = nullptr;
    ASSERT_EQ(effects->getParamSet(descriptor.handle(), &set), kOfxStatOK);
    OfxPropertySetHandle props = nullptr;
    EXPECT_EQ(params->paramDefine(set, kOfxParamTypeDouble, "a", &props), kOfxStatOK);
    EXPECT_EQ(params->paramDefine(set, kOfxParamTypeDouble, "a", &props), kOfxStatErrExists);
    EXPECT_EQ(params->paramDefine(set, "OfxParamTypeNoSuch", "b", &props), kOfxStatErrUnknown);
    EXPECT_EQ(effects->clipDefine(descriptor.handle(), "Source", &props), kOfxStatOK);
    EXPECT_EQ(effects->clipDefine(descriptor.handle(), "Source", &props), kOfxStatErrExists);

    ASSERT_EQ(effects->getParamSet(instance.handle(), &set), kOfxStatOK);
    EXPECT_EQ(params->paramDefine(set, kOfxParamTypeDouble, "a", &props), kOfxStatErrBadHandle);
    EXPECT_EQ(effects->clipDefine(instance.handle(), "Source", &props), kOfxStatErrBadHandle);
    OfxImageClipHandle clip = nullptr;
    // Nothing was defined on the instance, so no clip named Source is found.
    EXPECT_EQ(effects->clipGetHandle(instance.handle(), "Source", &clip, nullptr),
              kOfxStatErrUnknown);
}

TEST_F(HostSuites, ImagesAreCountedOutAndBackIn) {
    ofxhost::Effect instance(true);
    instance.clips.push_back(std::make_unique<ofxhost::Clip>("Source", true));
    ofxhost::Clip& clip = *instance.clips.back();
    OfxPropertySetHandle image = nullptr;
    // An unconnected clip has no image to give.
    EXPECT_EQ(effects->clipGetImage(clip.handle(), 0.0, nullptr, &image), kOfxStatFailed);

    ofxhost::ImageLayout layout;
    layout.bounds = {0, 0, 2, 2};
    clip.connect(std::make_shared<ofxhost::HostImage>(layout));
    ASSERT_EQ(effects->clipGetImage(clip.handle(), 0.0, nullptr, &image), kOfxStatOK);
    EXPECT_EQ(host.imagesOutstanding(), 1);
    EXPECT_EQ(effects->clipReleaseImage(image), kOfxStatOK);
    // Releasing an image twice is caught as a bad handle, and the fetched and released counts stay
    // at one each.
    EXPECT_EQ(effects->clipReleaseImage(image), kOfxStatErrBadHandle);
    EXPECT_EQ(host.imagesFetched(), 1);
    EXPECT_EQ(host.imagesReleased(), 1);

    // A failure set for another clip does not touch Source. The one-shot ErrMemory fails the next
    // fetch only, and the fetch after it succeeds.
    host.failCall("clipGetImage", "Other", kOfxStatErrFatal);
    host.failCall("clipGetImage", "Source", kOfxStatErrMemory, 1);
    EXPECT_EQ(effects->clipGetImage(clip.handle(), 0.0, nullptr, &image), kOfxStatErrMemory);
    ASSERT_EQ(effects->clipGetImage(clip.handle(), 0.0, nullptr, &image), kOfxStatOK);
    EXPECT_EQ(effects->clipReleaseImage(image), kOfxStatOK);
}

TEST_F(HostSuites, MemoryThreadsAndMessages) {
    const auto* memory = fetch<OfxMemorySuiteV1>(kOfxMemorySuite);
    void* block = nullptr;
    ASSERT_EQ(memory->memoryAlloc(nullptr, 64, &block), kOfxStatOK);
    EXPECT_EQ(host.memoryBlocksOutstanding(), 1u);
    EXPECT_EQ(memory->memoryFree(block), kOfxStatOK);
    // A block freed twice is refused, which shows the host tracks its blocks.
    EXPECT_EQ(memory->memoryFree(block), kOfxStatErrBadHandle);

    const auto* threads = fetch<OfxMultiThreadSuiteV1>(kOfxMultiThreadSuite);
    struct Seen {
        std::atomic<int> calls{0};
        std::atomic<int> spawned{0};
        std::atomic<unsigned> indexSum{0};
        const OfxMultiThreadSuiteV1* suite;
    } seen;
    seen.suite = threads;
    // The lambda captures nothing, so it converts to the C function pointer the suite needs. Its
    // state travels through arg.
    auto work = [](unsigned int index, unsigned int count, void* arg) {
        auto* s = static_cast<Seen*>(arg);
        unsigned int reported = 99;
        s->suite->multiThreadIndex(&reported);
        // A call counts only if it saw the full count of 4 and the index the suite reports matches
        // the one it was given.
        s->calls += count == 4 && reported == index ? 1 : 0;
        s->spawned += s->suite->multiThreadIsSpawnedThread();
        s->indexSum += index;
    };
    EXPECT_EQ(threads->multiThread(work, 4, &seen), kOfxStatOK);
    EXPECT_EQ(seen.calls, 4);
    EXPECT_EQ(seen.spawned, 4);
    // Indexes 0 to 3 each run once, so they sum to 6.
    EXPECT_EQ(seen.indexSum, 6u);
    // The calling thread is not a spawned one once multiThread has returned.
    EXPECT_EQ(threads->multiThreadIsSpawnedThread(), 0);
    OfxMutexHandle mutex = nullptr;
    ASSERT_EQ(threads->mutexCreate(&mutex, 0), kOfxStatOK);
    EXPECT_EQ(threads->mutexLock(mutex), kOfxStatOK);
    EXPECT_EQ(threads->mutexUnLock(mutex), kOfxStatOK);
    EXPECT_EQ(threads->mutexDestroy(mutex), kOfxStatOK);
    // A mutex used after it is destroyed is refused as a bad handle.
    EXPECT_EQ(threads->mutexLock(mutex), kOfxStatErrBadHandle);

    const auto* messages = fetch<OfxMessageSuiteV2>(kOfxMessageSuite, 2);
    // The text is formatted printf-style, so "%s at %d" with "bad" and 3 is stored as "bad at 3".
    EXPECT_EQ(messages->message(nullptr, kOfxMessageError, "id", "%s at %d", "bad", 3), kOfxStatOK);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].type, kOfxMessageError);
    EXPECT_EQ(host.messages()[0].text, "bad at 3");
}

} // namespace
