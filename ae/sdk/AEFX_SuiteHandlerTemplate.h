// Stand-in for the SDK's AEFX_SuiteHandlerTemplate.h: AEFX_SuiteScoper, which holds one suite for
// the length of a block.
#ifndef VELDRIN_SDK_AEFX_SUITEHANDLERTEMPLATE_H
#define VELDRIN_SDK_AEFX_SUITEHANDLERTEMPLATE_H

#include <stdint.h>

#include "AE_Effect.h"
#include "AE_EffectCB.h"
#include "SPBasic.h"

// Acquires the suite on construction and releases it on destruction. When the host cannot supply
// it, a scoper that does not allow a missing suite shows the error through out_data (when given)
// and throws A_Err_MISSING_SUITE.
template <typename SUITETYPE, bool ALLOW_NO_SUITE = false> class AEFX_SuiteScoper {
public:
    AEFX_SuiteScoper(const PF_InData* in_data, const char* suite_name, int32_t suite_versionL,
                     PF_OutData* out_dataP0 = 0, const char* err_stringZ0 = 0)
        : pica(in_data->pica_basicP), suiteName(suite_name), suiteVersion(suite_versionL) {
        const void* suite = 0;
        const SPErr error = pica->AcquireSuite(suiteName, suiteVersion, &suite);
        if (error != kSPNoError) {
            if (!ALLOW_NO_SUITE) {
                if (out_dataP0) {
                    const char* message =
                        err_stringZ0 ? err_stringZ0 : "Not able to acquire AEFX Suite.";
                    out_dataP0->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
                    in_data->utils->ansi.sprintf(out_dataP0->return_msg, message);
                }
                A_THROW(A_Err_MISSING_SUITE);
            }
            suite = 0;
        }
        suiteP = reinterpret_cast<const SUITETYPE*>(suite);
    }

    ~AEFX_SuiteScoper() {
        if (suiteP) {
            pica->ReleaseSuite(suiteName, suiteVersion);
        }
    }

    AEFX_SuiteScoper(const AEFX_SuiteScoper&) = delete;
    AEFX_SuiteScoper& operator=(const AEFX_SuiteScoper&) = delete;

    const SUITETYPE* operator->() const { return suiteP; }
    const SUITETYPE* get() const { return suiteP; }

private:
    const SPBasicSuite* pica;
    const char* suiteName;
    int32_t suiteVersion;
    const SUITETYPE* suiteP = 0;
};

#endif
