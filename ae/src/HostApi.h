// The After Effects effect API as the adapter sees it: its one include of the SDK (or our
// stand-in).
#pragma once

#include "AEConfig.h"

#include "AEFX_SuiteHandlerTemplate.h"
#include "AEGP_SuiteHandler.h"
#include "AE_Effect.h"
#include "AE_EffectCB.h"
#include "AE_EffectCBSuites.h"
#include "AE_EffectSuites.h"
#include "AE_GeneralPlug.h"
#include "AE_Macros.h"
#include "AE_PluginData.h"
#include "PrSDKAESupport.h"
#include "Smart_Utils.h"
#include "entry.h"

#ifndef PF_DEEP_COLOR_AWARE
#error                                                                                             \
    "Build the adapter with PF_DEEP_COLOR_AWARE defined, so that every file sees one PF_LayerDef."
#endif

namespace veldrin::ae {

// Host application ids in PF_InData::appl_id (first character in the most significant byte).
constexpr A_long kAfterEffectsAppId = 'FXTC';
constexpr A_long kPremiereProAppId = 'PrMr';

} // namespace veldrin::ae
