// The host's bookkeeping: the current host, failures on demand, call counts, images, memory.
#include "Host.h"

#include "HostSuites.h"

#include <algorithm>
#include <stdexcept>

namespace ofxhost {

namespace {

// The one live host, set by the constructor and cleared by the destructor; the C suite functions
// reach it through current().
Host* gCurrent = nullptr;

} // namespace

Host::Host() {
    // Refuses a second host before touching any state, so the first host's registration stays
    // intact.
    if (gCurrent != nullptr)
        throw std::logic_error("test host: one host at a time");
    declareHostProps(hostProps);
    record.host = hostProps.handle();
    record.fetchSuite = &fetchHostSuite;
    // Registered last, after the OfxHost record points at the host properties and at
    // fetchHostSuite.
    gCurrent = this;
}

Host::~Host() {
    gCurrent = nullptr;
}

Host& Host::current() {
    if (gCurrent == nullptr)
        throw std::logic_error("test host: no host");
    return *gCurrent;
}

void Host::failCall(const std::string& call, const std::string& key, OfxStatus status, int times) {
    std::lock_guard<std::mutex> lock(mutex);
    // Entries are appended in order; intercept answers with the first matching entry, so an
    // earlier rule shadows a later one for the same call and key.
    failures.push_back({call, key, status, times});
}

void Host::clearFailures() {
    std::lock_guard<std::mutex> lock(mutex);
    failures.clear();
}

int Host::callCount(const std::string& call) const {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = calls.find(call);
    return found == calls.end() ? 0 : found->second;
}

std::optional<OfxStatus> Host::intercept(const char* call, const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex);
    // Counted before any failure check, so failed calls also show in callCount.
    ++calls[call];
    for (Failure& failure : failures) {
        // Exhausted entries (remaining 0) are skipped, which lets a later rule for the same call
        // take over.
        if (failure.call != call || failure.remaining == 0)
            continue;
        if (!failure.key.empty() && failure.key != key)
            continue;
        // A negative remaining never counts down, so times = -1 fails for good; times = 2 fails
        // two matching calls, after which the entry is skipped.
        if (failure.remaining > 0)
            --failure.remaining;
        return failure.status;
    }
    // No rule matched, so the suite function goes on to act normally.
    return std::nullopt;
}

int Host::imagesFetched() const {
    std::lock_guard<std::mutex> lock(mutex);
    return fetchCount;
}

int Host::imagesReleased() const {
    std::lock_guard<std::mutex> lock(mutex);
    return releaseCount;
}

int Host::imagesOutstanding() const {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(fetched.size());
}

OfxPropertySetHandle Host::handOutImage(std::shared_ptr<HostImage> image) {
    // The property set is built outside the lock; the map keeps it and a share of the image alive
    // until takeBackImage, and its handle is what the plug-in receives.
    auto props = std::make_unique<PropertySet>();
    declareImageProps(*props, *image);
    const OfxPropertySetHandle handle = props->handle();
    std::lock_guard<std::mutex> lock(mutex);
    fetched[handle] = FetchedImage{std::move(image), std::move(props)};
    ++fetchCount;
    return handle;
}

OfxStatus Host::takeBackImage(OfxPropertySetHandle handle) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = fetched.find(handle);
    if (found == fetched.end())
        return kOfxStatErrBadHandle;
    fetched.erase(found);
    ++releaseCount;
    return kOfxStatOK;
}

std::vector<Message> Host::messages() const {
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy, so callers can read it while the plug-in keeps posting.
    return posted;
}

void Host::postMessage(Message message) {
    std::lock_guard<std::mutex> lock(mutex);
    posted.push_back(std::move(message));
}

void Host::notePluginEdit(const std::string& paramName) {
    std::lock_guard<std::mutex> lock(mutex);
    // The linear search keeps first-seen order and drops repeats: edits a, b, a give [a, b].
    if (std::find(pluginEdits.begin(), pluginEdits.end(), paramName) == pluginEdits.end()) {
        pluginEdits.push_back(paramName);
    }
}

std::vector<std::string> Host::takePluginEdits() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> edits;
    // The swap hands back the list and leaves the host's list empty for the next action.
    edits.swap(pluginEdits);
    return edits;
}

size_t Host::memoryBlocksOutstanding() const {
    std::lock_guard<std::mutex> lock(mutex);
    return blocks.size();
}

void* Host::allocate(size_t bytes) {
    std::unique_ptr<unsigned char[]> block(
        new (std::nothrow) unsigned char[bytes == 0 ? 1 : bytes]);
    if (!block)
        return nullptr;
    void* address = block.get();
    std::lock_guard<std::mutex> lock(mutex);
    blocks[address] = std::move(block);
    return address;
}

bool Host::release(void* block) {
    std::lock_guard<std::mutex> lock(mutex);
    // Erasing frees the block; the result is false for an address never handed out or already
    // released.
    return blocks.erase(block) != 0;
}

} // namespace ofxhost
