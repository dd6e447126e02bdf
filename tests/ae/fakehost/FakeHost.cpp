// The fake host's state: command records, call log, failures, suite and handle accounting.
#include "FakeHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace fakehost {

namespace {

// The one live host. The constructor sets it and the destructor clears it; the suite entries and
// callbacks find the host through it.
FakeHost* currentHost = nullptr;

// The basic suite's entries.
SPErr acquireSuiteEntry(const char* name, int32 version, const void** suite) {
    // The basic suite's entries are plain function pointers with no context, so they forward to
    // the current host.
    return FakeHost::current().acquireSuite(name, version, suite);
}
SPErr releaseSuiteEntry(const char* name, int32 version) {
    return FakeHost::current().releaseSuite(name, version);
}
SPBoolean isEqualEntry(const char* token1, const char* token2) {
    // Compares the contents of the two strings, not their addresses.
    return std::strcmp(token1, token2) == 0;
}
SPErr undefinedEntry() {
    return kSuiteNotFound;
}

} // namespace

void installCallbacks(FakeHost& host); // FakeCallbacks.cpp

// Gives the rect as "left,top,right,bottom"; for example, the default output request prints as
// "0,0,64,48".
std::string rectText(const PF_LRect& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

// Throws std::logic_error when no host exists, for example when a callback is called after the
// host has been destroyed.
FakeHost& FakeHost::current() {
    if (currentHost == nullptr) {
        throw std::logic_error("no FakeHost is alive");
    }
    return *currentHost;
}

// The check comes before currentHost is set, so if a second host is created, the first one stays
// current.
FakeHost::FakeHost(EffectEntry effectEntry, A_long applId) : entry(effectEntry) {
    if (currentHost != nullptr) {
        throw std::logic_error("only one FakeHost may exist at a time");
    }
    currentHost = this;

    basicSuite.AcquireSuite = acquireSuiteEntry;
    basicSuite.ReleaseSuite = releaseSuiteEntry;
    basicSuite.IsEqual = isEqualEntry;
    basicSuite.Undefined = undefinedEntry;

    // inData holds pointers into this object (the utilities, the basic suite, effect_ref), so they
    // stay valid only while this host lives.
    inData.utils = &utils;
    inData.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
    inData.quality = PF_Quality_HI;
    inData.version.major = PF_AE_PLUG_IN_VERSION;
    inData.version.minor = PF_AE_PLUG_IN_SUBVERS;
    inData.appl_id = applId;
    // One parameter: the effect's own layer, at index 0.
    inData.num_params = 1;
    inData.current_time = 0;
    inData.time_step = 1;
    inData.total_time = 30;
    inData.local_time_step = 1;
    inData.time_scale = 1;
    inData.width = 64;
    inData.height = 48;
    inData.downsample_x = {1, 1};
    inData.downsample_y = {1, 1};
    inData.pixel_aspect_ratio = {1, 1};
    inData.pica_basicP = &basicSuite;

    // The requested output rect covers the whole 64 by 48 frame set in inData.
    preRenderInput.output_request.rect = {0, 0, 64, 48};
    preRenderInput.output_request.channel_mask = PF_ChannelMask_ARGB;
    preRenderInput.bitdepth = 8;
    // Both extras point at sibling members, so tests change the render inputs and read the outputs
    // directly on the host.
    preRenderExtra = {&preRenderInput, &preRenderOutput, &preRenderCallbacks};
    smartRenderInput.output_request = preRenderInput.output_request;
    smartRenderInput.bitdepth = 8;
    smartRenderExtra = {&smartRenderInput, &smartRenderCallbacks};

    // The effect layer starts at the identity, so its layer space and world space are the same
    // until a test sets a matrix.
    A_Matrix4 identity{};
    for (int i = 0; i < 4; ++i) {
        identity.mat[i][i] = 1.0;
    }
    layers[effectLayerId].toWorld = identity;

    installCallbacks(*this);
}

FakeHost::~FakeHost() {
    // Frees any pre-render data still held before the misuse report.
    finishFrame();
    // Whatever the test looked at, a host would not have let these pass.
    for (const std::string& what : misused) {
        ADD_FAILURE() << "the effect broke a host rule: " << what;
    }
    // Clearing the current host lets the next test create a new one.
    currentHost = nullptr;
}

PF_Err FakeHost::send(PF_Cmd cmd, PF_ParamDef* params[], PF_LayerDef* output, void* extra) {
    const PF_Err err = entry(cmd, &inData, &outData, params, output, extra);
    // The global data from setup is copied back, even when setup returned an error, so later
    // commands receive it as a real host would pass it; setdown clears it.
    if (cmd == PF_Cmd_GLOBAL_SETUP) {
        inData.global_data = outData.global_data;
    } else if (cmd == PF_Cmd_GLOBAL_SETDOWN) {
        inData.global_data = nullptr;
    }
    return err;
}

PF_Err FakeHost::sendUserChangedParam(PF_ParamIndex index, PF_ParamDef* params[]) {
    // The extra carries only the index of the changed parameter.
    PF_UserChangedParamExtra extra{index};
    return send(PF_Cmd_USER_CHANGED_PARAM, params, nullptr, &extra);
}

PF_Err FakeHost::sendSmartPreRender() {
    // Frees the previous frame's data before a new pre-render can overwrite the pointer.
    finishFrame();
    return send(PF_Cmd_SMART_PRE_RENDER, nullptr, nullptr, &preRenderExtra);
}

PF_Err FakeHost::sendSmartRender() {
    // Passes the data from pre-render on to render, in that order. Rendering without a pre-render
    // passes whatever remains, which is null after finishFrame.
    smartRenderInput.pre_render_data = preRenderOutput.pre_render_data;
    return send(PF_Cmd_SMART_RENDER, nullptr, nullptr, &smartRenderExtra);
}

void FakeHost::finishFrame() {
    // Calls the delete function only when both the data and the function are set. Clearing all
    // three afterwards keeps the data from being deleted twice.
    if (preRenderOutput.pre_render_data && preRenderOutput.delete_pre_render_data_func) {
        preRenderOutput.delete_pre_render_data_func(preRenderOutput.pre_render_data);
    }
    preRenderOutput.pre_render_data = nullptr;
    preRenderOutput.delete_pre_render_data_func = nullptr;
    smartRenderInput.pre_render_data = nullptr;
}

void FakeHost::failCall(const std::string& function, PF_Err err) {
    std::lock_guard<std::mutex> lock(mutex);
    // Failures are keyed by function name; setting one again replaces the error. A failure applies
    // to every later call of that name until clearFailures.
    failures[function] = err;
}

void FakeHost::clearFailures() {
    std::lock_guard<std::mutex> lock(mutex);
    failures.clear();
}

void FakeHost::restoreSuites() {
    std::lock_guard<std::mutex> lock(mutex);
    missingSuites.clear();
    nullSuites.clear();
}

void FakeHost::removeSuite(const std::string& name, int32 version) {
    std::lock_guard<std::mutex> lock(mutex);
    // Only this name and version go missing; asking for the same suite at another version still
    // succeeds.
    missingSuites.insert({name, version});
}

void FakeHost::nullSuite(const std::string& name, int32 version) {
    std::lock_guard<std::mutex> lock(mutex);
    // A nulled suite is still acquired and counted, but hands back a null table, so it must still
    // be released.
    nullSuites.insert({name, version});
}

PF_Err FakeHost::enter(const char* function, std::vector<std::string> args) {
    std::lock_guard<std::mutex> lock(mutex);
    // The call is logged before the failure lookup, so failed calls also appear in calls().
    log.push_back({function, std::move(args)});
    const auto failure = failures.find(function);
    return failure == failures.end() ? PF_Err_NONE : failure->second;
}

SPErr FakeHost::acquireSuite(const char* name, int32 version, const void** suite) {
    // enter takes the mutex itself, so it runs before the lock here; taking the non-recursive
    // std::mutex twice would deadlock. releaseSuite follows the same order.
    enter("AcquireSuite", {text(name), text(version)});
    std::lock_guard<std::mutex> lock(mutex);
    const SuiteKey key{name, version};
    *suite = nullptr;
    if (missingSuites.count(key) != 0) {
        return kSuiteNotFound;
    }
    const void* table = findSuite(name, version);
    if (table == nullptr) {
        return kSuiteNotFound;
    }
    if (nullSuites.count(key) == 0) {
        *suite = table;
    }
    // Only successful acquisitions are counted, including null ones.
    ++acquired[key];
    return kSPNoError;
}

SPErr FakeHost::releaseSuite(const char* name, int32 version) {
    enter("ReleaseSuite", {text(name), text(version)});
    std::lock_guard<std::mutex> lock(mutex);
    const SuiteKey key{name, version};
    // Releasing more often than acquiring is recorded as a misuse and not counted. For example,
    // after one acquire and two releases, the second release sees 1 >= 1.
    if (released[key] >= acquired[key]) {
        misused.push_back("ReleaseSuite of " + std::string(name) + " " + text(version) +
                          " not held");
        return kSuiteNotFound;
    }
    ++released[key];
    return kSPNoError;
}

PF_Handle FakeHost::newHandle(A_u_longlong size) {
    std::lock_guard<std::mutex> lock(mutex);
    // The PF_Handle is the address of this record's master pointer, so dereferencing the handle
    // once gives the block, as with host handles.
    Handle& handle = handles.emplace_back();
    // New handle memory holds whatever was there before; poisoned, so that reads of a field the
    // effect never wrote show.
    handle.block = std::make_unique<std::uint8_t[]>(size + 1);
    std::memset(handle.block.get(), 0xA5, size + 1);
    handle.master = handle.block.get();
    handle.size = size;
    return reinterpret_cast<PF_Handle>(&handle.master);
}

namespace {

// A linear search matching the handle's address. An unknown handle throws std::logic_error, which
// fails the test instead of corrupting memory.
template <typename Handles> auto findHandle(Handles& handles, PF_Handle pfHandle) {
    for (auto it = handles.begin(); it != handles.end(); ++it) {
        if (reinterpret_cast<PF_Handle>(&it->master) == pfHandle) {
            return it;
        }
    }
    throw std::logic_error("the effect passed a handle this host never made");
}

} // namespace

void* FakeHost::lockHandle(PF_Handle pfHandle) {
    std::lock_guard<std::mutex> lock(mutex);
    auto handle = findHandle(handles, pfHandle);
    // Locks nest: each lock raises the count and returns the same block.
    ++handle->locks;
    return handle->master;
}

void FakeHost::unlockHandle(PF_Handle pfHandle) {
    std::lock_guard<std::mutex> lock(mutex);
    auto handle = findHandle(handles, pfHandle);
    // An unlock without a matching lock is recorded as a misuse, and the count never goes below
    // zero.
    if (handle->locks == 0) {
        misused.push_back("host_unlock_handle of a handle not locked");
        return;
    }
    --handle->locks;
}

void FakeHost::disposeHandle(PF_Handle pfHandle) {
    std::lock_guard<std::mutex> lock(mutex);
    auto handle = findHandle(handles, pfHandle);
    // Disposing of a locked handle is recorded as a misuse, but the handle is still erased, so its
    // locks no longer count as outstanding.
    if (handle->locks != 0) {
        misused.push_back("host_dispose_handle of a locked handle");
    }
    handles.erase(handle);
}

A_u_longlong FakeHost::handleSize(PF_Handle pfHandle) {
    std::lock_guard<std::mutex> lock(mutex);
    // The size requested, not the allocated size, which is one byte larger.
    return findHandle(handles, pfHandle)->size;
}

void FakeHost::noteAdded(const PF_ParamDef& def) {
    std::lock_guard<std::mutex> lock(mutex);
    added.push_back(def);
}

void FakeHost::noteRegistration(const Registration& registration) {
    std::lock_guard<std::mutex> lock(mutex);
    registered.push_back(registration);
}

void FakeHost::noteGuidMix(const void* buffer, A_u_long size) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // The bytes are copied, so the effect may reuse its buffer after the call.
    mixes.emplace_back(bytes, bytes + size);
}

void FakeHost::noteUpdatedParamUI(PF_ParamIndex index, const PF_ParamDef& def) {
    std::lock_guard<std::mutex> lock(mutex);
    paramUIs.emplace_back(index, def);
}

void FakeHost::adjust(int& counter, int delta) {
    std::lock_guard<std::mutex> lock(mutex);
    counter += delta;
}

void FakeHost::noteMisuse(std::string what) {
    std::lock_guard<std::mutex> lock(mutex);
    misused.push_back(std::move(what));
}

void FakeHost::noteParamCheckout(const PF_ParamDef* buffer) {
    std::lock_guard<std::mutex> lock(mutex);
    paramBuffersOut.insert(buffer);
    ++paramCheckouts;
}

// The check-in must pass the same buffer address that checkout_param wrote into. An unknown
// address is recorded as a misuse and returns false without changing the count.
bool FakeHost::takeParamCheckin(const PF_ParamDef* buffer) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto out = paramBuffersOut.find(buffer);
    if (out == paramBuffersOut.end()) {
        misused.push_back("checkin_param of a buffer not checked out");
        return false;
    }
    paramBuffersOut.erase(out);
    --paramCheckouts;
    return true;
}

void FakeHost::noteLayerCheckout(A_long checkoutId) {
    std::lock_guard<std::mutex> lock(mutex);
    layerIdsOut.insert(checkoutId);
    ++layerCheckoutCount;
}

bool FakeHost::takeLayerCheckin(A_long checkoutId) {
    std::lock_guard<std::mutex> lock(mutex);
    // Works like the parameter check-in, keyed by checkout id instead of buffer address.
    const auto out = layerIdsOut.find(checkoutId);
    if (out == layerIdsOut.end()) {
        misused.push_back("checkin_layer_pixels of id " + text(checkoutId) + " not checked out");
        return false;
    }
    layerIdsOut.erase(out);
    --layerCheckoutCount;
    return true;
}

std::vector<std::string> FakeHost::misuses() const {
    // These accessors return copies under the lock, so a test can go through them while callbacks
    // add entries.
    std::lock_guard<std::mutex> lock(mutex);
    return misused;
}

std::vector<Call> FakeHost::calls() const {
    std::lock_guard<std::mutex> lock(mutex);
    return log;
}

std::vector<Call> FakeHost::callsTo(const std::string& function) const {
    // Filters the call log in order; countCalls is the size of this list.
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Call> matching;
    for (const Call& call : log) {
        if (call.name == function) {
            matching.push_back(call);
        }
    }
    return matching;
}

std::size_t FakeHost::countCalls(const std::string& function) const {
    return callsTo(function).size();
}

std::vector<PF_ParamDef> FakeHost::addedParams() const {
    std::lock_guard<std::mutex> lock(mutex);
    return added;
}

std::vector<Registration> FakeHost::registrations() const {
    std::lock_guard<std::mutex> lock(mutex);
    return registered;
}

std::vector<std::vector<std::uint8_t>> FakeHost::guidMixes() const {
    std::lock_guard<std::mutex> lock(mutex);
    return mixes;
}

std::vector<std::pair<PF_ParamIndex, PF_ParamDef>> FakeHost::updatedParamUIs() const {
    std::lock_guard<std::mutex> lock(mutex);
    return paramUIs;
}

int FakeHost::outstandingSuites() const {
    std::lock_guard<std::mutex> lock(mutex);
    // All acquisitions minus all releases, over every name and version. For example, acquiring the
    // layer suite twice and releasing it once leaves 1.
    int balance = 0;
    for (const auto& suite : acquired) {
        balance += suite.second;
    }
    for (const auto& suite : released) {
        balance -= suite.second;
    }
    return balance;
}

int FakeHost::suiteAcquisitions(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex);
    int count = 0;
    // Adds the counts over every version acquired under this name.
    for (const auto& suite : acquired) {
        if (suite.first.first == name) {
            count += suite.second;
        }
    }
    return count;
}

int FakeHost::outstandingHandles() const {
    std::lock_guard<std::mutex> lock(mutex);
    // Counts handles not yet disposed of; expectBalanced does not check this.
    return static_cast<int>(handles.size());
}

int FakeHost::outstandingHandleLocks() const {
    std::lock_guard<std::mutex> lock(mutex);
    // Adds the remaining locks of every live handle.
    int locks = 0;
    for (const Handle& handle : handles) {
        locks += handle.locks;
    }
    return locks;
}

int FakeHost::outstandingParamCheckouts() const {
    std::lock_guard<std::mutex> lock(mutex);
    return paramCheckouts;
}

int FakeHost::outstandingLayerCheckouts() const {
    std::lock_guard<std::mutex> lock(mutex);
    return layerCheckoutCount;
}

int FakeHost::outstandingAegpObjects() const {
    std::lock_guard<std::mutex> lock(mutex);
    return aegpObjects;
}

} // namespace fakehost
