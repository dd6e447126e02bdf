// The test host: the OfxHost record with its suites, fetched images, and failures on demand.
#pragma once

#include "HostImage.h"
#include "HostObjects.h"
#include "HostPropertySet.h"
#include "api/OfxAbiCore.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ofxhost {

struct Message {
    std::string type;
    std::string id;
    std::string text;
};

// One host at a time: the suites, being plain C functions, reach it through Host::current().
// It offers the property, image effect, parameter, memory, multithread and message suites
// (version 1; message also 2) and answers every call only through the C ABI.
class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The live host; throws std::logic_error when there is none.
    static Host& current();

    OfxHost* ofxHost() { return &record; }
    PropertySet& properties() { return hostProps; }

    // Makes suite function `call` (its member name, e.g. "propSetString", "clipGetImage",
    // "paramGetValue", or "fetchSuite") answer `status` without acting, when its key matches:
    // the property name for property calls, the clip name for clip calls, the parameter name
    // for parameter calls, the suite name for fetchSuite; an empty key matches every call.
    // `times` < 0 fails every matching call, otherwise that many. fetchSuite answers null.
    void failCall(const std::string& call, const std::string& key, OfxStatus status,
                  int times = -1);
    void clearFailures();

    // How often a suite function was called (failed calls included).
    int callCount(const std::string& call) const;

    // The effect time the value calls without a time read and write at.
    double time = 0.0;

    // True while a plug-in's setHost runs: it may only keep the record then, so fetchSuite
    // answers null, as hosts that are not ready yet do.
    bool settingHost = false;

    // True while a render action runs: parameter values are read there, never written, so the
    // value setters refuse with kOfxStatFailed.
    bool rendering = false;

    // Images: handed out by clipGetImage, taken back by clipReleaseImage.
    int imagesFetched() const;
    int imagesReleased() const;
    int imagesOutstanding() const;

    // Messages the plug-in posted through the message suite.
    std::vector<Message> messages() const;

    // Parameters the plug-in set during the running action, in order, without repeats.
    std::vector<std::string> takePluginEdits();

    // Memory from the memory suite not yet freed.
    size_t memoryBlocksOutstanding() const;

    // Used by the suites.
    std::optional<OfxStatus> intercept(const char* call, const std::string& key);
    OfxPropertySetHandle handOutImage(std::shared_ptr<HostImage> image);
    OfxStatus takeBackImage(OfxPropertySetHandle handle);
    void postMessage(Message message);
    void notePluginEdit(const std::string& paramName);
    void* allocate(size_t bytes);
    bool release(void* block);

private:
    struct Failure {
        std::string call;
        std::string key;
        OfxStatus status;
        int remaining;
    };
    struct FetchedImage {
        std::shared_ptr<HostImage> image;
        std::unique_ptr<PropertySet> props;
    };

    OfxHost record{};
    PropertySet hostProps;
    mutable std::mutex mutex;
    std::vector<Failure> failures;
    std::map<std::string, int> calls;
    std::map<OfxPropertySetHandle, FetchedImage> fetched;
    int fetchCount = 0;
    int releaseCount = 0;
    std::vector<Message> posted;
    std::vector<std::string> pluginEdits;
    std::map<void*, std::unique_ptr<unsigned char[]>> blocks;
};

} // namespace ofxhost
