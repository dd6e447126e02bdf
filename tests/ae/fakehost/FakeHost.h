// A stand-in After Effects / Premiere Pro for tests: builds the command records, answers every
// callback and suite the effect uses, records each call with its arguments, counts what the effect
// acquires against what it releases, and can make any suite missing or any call fail.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "AEConfig.h"

#include "AE_Effect.h"
#include "AE_EffectCB.h"
#include "AE_EffectCBSuites.h"
#include "AE_EffectSuites.h"
#include "AE_GeneralPlug.h"
#include "AE_PluginData.h"
#include "PrSDKAESupport.h"
#include "SPBasic.h"

namespace fakehost {

constexpr A_long kAfterEffects = 'FXTC';
constexpr A_long kPremierePro = 'PrMr';

// What AcquireSuite answers for a suite made missing.
constexpr SPErr kSuiteNotFound = 0x53214664; // 'S!Fd'

using EffectEntry = PF_Err (*)(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*,
                               void*);

// One call the effect made into the host: the function's name and its arguments as text.
struct Call {
    std::string name;
    std::vector<std::string> args;
};

// The arguments the effect passed to the registration callback.
struct Registration {
    std::string name, matchName, category, entryPoint;
    A_long kind = 0, apiMajor = 0, apiMinor = 0, reservedInfo = 0;
};

// A layer of the composition, for the AEGP layer calls.
struct Layer {
    A_Matrix4 toWorld{};
};

class FakeHost {
public:
    // The host whose callbacks are running; one FakeHost may exist at a time.
    static FakeHost& current();

    explicit FakeHost(EffectEntry entry, A_long applId = kAfterEffects);
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // ---- driving the effect ----------------------------------------------------------------
    // Calls the entry point as the host would. After global set-up the host keeps the global
    // data the effect returned and hands it back in in_data from then on.
    PF_Err send(PF_Cmd cmd, PF_ParamDef* params[] = nullptr, PF_LayerDef* output = nullptr,
                void* extra = nullptr);
    PF_Err sendUserChangedParam(PF_ParamIndex index, PF_ParamDef* params[]);
    PF_Err sendSmartPreRender(); // with preRenderExtra
    PF_Err sendSmartRender();    // with smartRenderExtra
    // Frees the pre-render data of the last smart pre-render, as the host does after a frame.
    void finishFrame();
    // Calls the registration entry with this host's context and callback.
    PF_Err registerEffect(PluginDataEntryFunctionPtr entry);

    PF_InData inData{};
    PF_OutData outData{};
    PF_UtilCallbacks utils{};
    SPBasicSuite basicSuite{};

    PF_PreRenderInput preRenderInput{};
    PF_PreRenderOutput preRenderOutput{};
    PF_PreRenderCallbacks preRenderCallbacks{};
    PF_PreRenderExtra preRenderExtra{};
    PF_SmartRenderInput smartRenderInput{};
    PF_SmartRenderCallbacks smartRenderCallbacks{};
    PF_SmartRenderExtra smartRenderExtra{};

    // ---- what the host answers ---------------------------------------------------------------
    PF_Err registrationResult = PF_Err_NONE;
    AEGP_PluginID pluginIdToAssign = 42;
    // checkout_param answers with paramValues[index], else with the definition the effect added
    // at that index, else PF_Err_INVALID_INDEX.
    std::map<PF_ParamIndex, PF_ParamDef> paramValues;
    // Pixel formats the format queries report; a world without an entry gets the default.
    PF_PixelFormat aePixelFormat = PF_PixelFormat_ARGB32;
    PrPixelFormat premierePixelFormat = PrPixelFormat_BGRA_4444_8u;
    std::map<const PF_EffectWorld*, PF_PixelFormat> aeWorldFormats;
    std::map<const PF_EffectWorld*, PrPixelFormat> premiereWorldFormats;
    // checkout_layer answers with layerCheckouts[index], else with the request's rectangle.
    std::map<PF_ParamIndex, PF_CheckoutResult> layerCheckouts;
    // checkout_layer_pixels and checkout_output hand out these worlds (null when absent).
    std::map<A_long, PF_EffectWorld*> layerPixels;
    PF_EffectWorld* outputWorld = nullptr;
    // Layers by id; the effect sits on effectLayerId, and each effect parameter's stream value
    // holds streamLayerIds[index] (0: no layer).
    std::map<AEGP_LayerIDVal, Layer> layers;
    AEGP_LayerIDVal effectLayerId = 1;
    std::map<PF_ParamIndex, AEGP_LayerIDVal> streamLayerIds;

    // ---- failures ----------------------------------------------------------------------------
    // The named host function returns err from now on (a null pointer where it returns one).
    void failCall(const std::string& function, PF_Err err = PF_Err_INTERNAL_STRUCT_DAMAGED);
    // Every host function answers normally again (failures set by failCall end).
    void clearFailures();
    // Every suite is handed out normally again (removeSuite and nullSuite end).
    void restoreSuites();
    // AcquireSuite answers kSuiteNotFound for this suite.
    void removeSuite(const std::string& name, int32 version);
    // AcquireSuite answers success with a null suite.
    void nullSuite(const std::string& name, int32 version);

    // ---- what the effect did -----------------------------------------------------------------
    std::vector<Call> calls() const;
    std::vector<Call> callsTo(const std::string& function) const;
    std::size_t countCalls(const std::string& function) const;
    std::vector<PF_ParamDef> addedParams() const;
    std::vector<Registration> registrations() const;
    std::vector<std::vector<std::uint8_t>> guidMixes() const;
    std::vector<std::pair<PF_ParamIndex, PF_ParamDef>> updatedParamUIs() const;

    // Balances; each is zero when the effect gave back everything it took.
    int outstandingSuites() const;
    int suiteAcquisitions(const std::string& name) const;
    int outstandingHandles() const;
    int outstandingHandleLocks() const;
    int outstandingParamCheckouts() const;
    int outstandingLayerCheckouts() const;
    int outstandingAegpObjects() const; // effect refs, streams and stream values
    // What the host refused or objected to, as a real host could: a check-in of a parameter
    // buffer or layer that is not checked out, a release of a suite not held, an unlock of a
    // handle not locked, the disposal of a locked handle. Empty when the effect kept the rules.
    std::vector<std::string> misuses() const;

    // ---- used by the host's C callbacks ------------------------------------------------------
    // Records a call; returns the failure set for the function, or PF_Err_NONE.
    PF_Err enter(const char* function, std::vector<std::string> args);
    SPErr acquireSuite(const char* name, int32 version, const void** suite);
    SPErr releaseSuite(const char* name, int32 version);
    PF_Handle newHandle(A_u_longlong size);
    void* lockHandle(PF_Handle handle);
    void unlockHandle(PF_Handle handle);
    void disposeHandle(PF_Handle handle);
    A_u_longlong handleSize(PF_Handle handle);
    void noteAdded(const PF_ParamDef& def);
    void noteRegistration(const Registration& registration);
    void noteGuidMix(const void* buffer, A_u_long size);
    void noteUpdatedParamUI(PF_ParamIndex index, const PF_ParamDef& def);
    void adjust(int& counter, int delta);
    void noteMisuse(std::string what);
    // Checkouts by the buffer (parameters) or id (layers) they were made under; a check-in
    // matches one of them or is refused.
    void noteParamCheckout(const PF_ParamDef* buffer);
    bool takeParamCheckin(const PF_ParamDef* buffer);
    void noteLayerCheckout(A_long checkoutId);
    bool takeLayerCheckin(A_long checkoutId);
    int paramCheckouts = 0;
    int layerCheckoutCount = 0;
    int aegpObjects = 0;

private:
    struct Handle {
        void* master = nullptr;
        std::unique_ptr<std::uint8_t[]> block;
        A_u_longlong size = 0;
        int locks = 0;
    };
    using SuiteKey = std::pair<std::string, int32>;

    EffectEntry entry;
    mutable std::mutex mutex;
    std::vector<Call> log;
    std::map<std::string, PF_Err> failures;
    std::set<SuiteKey> missingSuites;
    std::set<SuiteKey> nullSuites;
    std::map<SuiteKey, int> acquired;
    std::map<SuiteKey, int> released;
    std::list<Handle> handles;
    std::vector<PF_ParamDef> added;
    std::vector<Registration> registered;
    std::vector<std::vector<std::uint8_t>> mixes;
    std::vector<std::pair<PF_ParamIndex, PF_ParamDef>> paramUIs;
    std::vector<std::string> misused;
    std::multiset<const PF_ParamDef*> paramBuffersOut;
    std::multiset<A_long> layerIdsOut;
};

// Arguments as text, for Call::args: numbers in decimal, C strings as they are ("null" for none),
// other pointers in hexadecimal.
template <typename T> std::string text(const T& value) {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        std::ostringstream stream;
        stream.precision(17);
        stream << value;
        return stream.str();
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value ? std::string(value) : std::string("null");
    } else if constexpr (std::is_array_v<T>) {
        return std::string(value);
    } else {
        static_assert(std::is_pointer_v<T>, "text() takes numbers and pointers");
        std::ostringstream stream;
        stream << static_cast<const void*>(value);
        return stream.str();
    }
}
std::string rectText(const PF_LRect& rect);

// The suite tables this host hands out, by name and version.
const void* findSuite(const std::string& name, int32 version);

} // namespace fakehost
