// AEGP_SuiteHandler: lazy acquisition of the suites this effect uses, released at the end.
#include "AEGP_SuiteHandler.h"

namespace {

// One row per suite: the name and version passed to both AcquireSuite and ReleaseSuite, so each
// release matches its acquire exactly.
struct SuiteName {
    const char* name;
    int32 version;
};

// In the order of AEGP_SuiteHandler::SuiteIndex.
const SuiteName kSuiteNames[] = {
    {kPFHandleSuite, kPFHandleSuiteVersion1},
    {kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3},
    {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion3},
    {kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1},
    {kAEGPStreamSuite, kAEGPStreamSuiteVersion5},
    {kAEGPDynamicStreamSuite, kAEGPDynamicStreamSuiteVersion4},
    {kAEGPEffectSuite, kAEGPEffectSuiteVersion4},
    {kAEGPLayerSuite, kAEGPLayerSuiteVersion9},
};

} // namespace

// i_suites() value-initializes every slot to null, which AcquireSuite and the destructor read as
// not yet acquired. A null basic suite calls MissingSuiteError, which must throw, so no handler
// exists without one.
AEGP_SuiteHandler::AEGP_SuiteHandler(const SPBasicSuite* pica_basicP)
    : i_pica_basicP(pica_basicP), i_suites() {
    if (!i_pica_basicP) {
        MissingSuiteError();
    }
}

// Only filled slots are released, each under the same name and version it was acquired with;
// suites never asked for cost nothing here.
AEGP_SuiteHandler::~AEGP_SuiteHandler() {
    for (int index = 0; index < kSuiteCount; ++index) {
        if (i_suites[index]) {
            i_pica_basicP->ReleaseSuite(kSuiteNames[index].name, kSuiteNames[index].version);
        }
    }
}

// The first call for an index asks the host and caches the pointer; later calls return the cache
// without a host call, which is why the method can be const over a mutable array.
void* AEGP_SuiteHandler::AcquireSuite(SuiteIndex index) const {
    if (!i_suites[index]) {
        const void* suite = nullptr;
        const SPErr error = i_pica_basicP->AcquireSuite(kSuiteNames[index].name,
                                                        kSuiteNames[index].version, &suite);
        // An error and a null suite both count as missing, so callers never receive null.
        if (error != kSPNoError || !suite) {
            // A null suite handed out without an error still counts as acquired with the host.
            if (error == kSPNoError) {
                i_pica_basicP->ReleaseSuite(kSuiteNames[index].name, kSuiteNames[index].version);
            }
            MissingSuiteError();
        }
        // Reached only on success, because MissingSuiteError throws and leaves the slot null.
        i_suites[index] = suite;
    }
    return const_cast<void*>(i_suites[index]);
}

PF_HandleSuite1* AEGP_SuiteHandler::HandleSuite1() const {
    return static_cast<PF_HandleSuite1*>(AcquireSuite(kHandle1));
}

PF_ParamUtilsSuite3* AEGP_SuiteHandler::ParamUtilsSuite3() const {
    return static_cast<PF_ParamUtilsSuite3*>(AcquireSuite(kParamUtils3));
}

AEGP_UtilitySuite3* AEGP_SuiteHandler::UtilitySuite3() const {
    return static_cast<AEGP_UtilitySuite3*>(AcquireSuite(kUtility3));
}

AEGP_PFInterfaceSuite1* AEGP_SuiteHandler::PFInterfaceSuite1() const {
    return static_cast<AEGP_PFInterfaceSuite1*>(AcquireSuite(kPFInterface1));
}

AEGP_StreamSuite5* AEGP_SuiteHandler::StreamSuite5() const {
    return static_cast<AEGP_StreamSuite5*>(AcquireSuite(kStream5));
}

AEGP_DynamicStreamSuite4* AEGP_SuiteHandler::DynamicStreamSuite4() const {
    return static_cast<AEGP_DynamicStreamSuite4*>(AcquireSuite(kDynamicStream4));
}

AEGP_EffectSuite4* AEGP_SuiteHandler::EffectSuite4() const {
    return static_cast<AEGP_EffectSuite4*>(AcquireSuite(kEffect4));
}

AEGP_LayerSuite9* AEGP_SuiteHandler::LayerSuite9() const {
    return static_cast<AEGP_LayerSuite9*>(AcquireSuite(kLayer9));
}
