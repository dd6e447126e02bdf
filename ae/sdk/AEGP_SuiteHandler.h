// Stand-in for the SDK's AEGP_SuiteHandler.h: acquires suites on first use and releases them all
// when it ends.
#ifndef VELDRIN_SDK_AEGP_SUITEHANDLER_H
#define VELDRIN_SDK_AEGP_SUITEHANDLER_H

#include "AE_EffectCBSuites.h"
#include "AE_EffectSuites.h"
#include "AE_GeneralPlug.h"
#include "SPBasic.h"

// A missing basic suite or suite calls MissingSuiteError(), which the plug-in defines and which
// must throw.
class AEGP_SuiteHandler {
public:
    AEGP_SuiteHandler(const SPBasicSuite* pica_basicP);
    ~AEGP_SuiteHandler();

    const SPBasicSuite* Pica() const { return i_pica_basicP; }

    PF_HandleSuite1* HandleSuite1() const;
    PF_ParamUtilsSuite3* ParamUtilsSuite3() const;
    AEGP_UtilitySuite3* UtilitySuite3() const;
    AEGP_PFInterfaceSuite1* PFInterfaceSuite1() const;
    AEGP_StreamSuite5* StreamSuite5() const;
    AEGP_DynamicStreamSuite4* DynamicStreamSuite4() const;
    AEGP_EffectSuite4* EffectSuite4() const;
    AEGP_LayerSuite9* LayerSuite9() const;

private:
    enum SuiteIndex {
        kHandle1,
        kParamUtils3,
        kUtility3,
        kPFInterface1,
        kStream5,
        kDynamicStream4,
        kEffect4,
        kLayer9,
        kSuiteCount
    };

    void* AcquireSuite(SuiteIndex index) const;
    void MissingSuiteError() const;

    AEGP_SuiteHandler(const AEGP_SuiteHandler&);
    AEGP_SuiteHandler& operator=(const AEGP_SuiteHandler&);

    const SPBasicSuite* i_pica_basicP;
    mutable const void* i_suites[kSuiteCount];
};

#endif
