// What the suite handler does when the host lacks a suite: throws PF_Err_BAD_CALLBACK_PARAM, which
// EffectMain reports.
#include "HostApi.h"

void AEGP_SuiteHandler::MissingSuiteError() const {
    A_THROW(PF_Err_BAD_CALLBACK_PARAM);
}
