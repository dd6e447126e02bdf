// Includes every stand-in header on its own line so that each compiles and its layout checks run.
#include "AEConfig.h"

#include "A.h"
#include "AEFX_SuiteHandlerTemplate.h"
#include "AEGP_SuiteHandler.h"
#include "AE_Effect.h"
#include "AE_EffectCB.h"
#include "AE_EffectCBSuites.h"
#include "AE_EffectPixelFormat.h"
#include "AE_EffectSuites.h"
#include "AE_EffectVers.h"
#include "AE_GeneralPlug.h"
#include "AE_Macros.h"
#include "AE_PluginData.h"
#include "PrSDKAESupport.h"
#include "SPBasic.h"
#include "Smart_Utils.h"
#include "entry.h"

static_assert(PF_VERSION(1, 4, 0, PF_Stage_DEVELOP, 1) == 0x000A0001, "PF_VERSION packing");
static_assert(PF_VERSION(9, 0, 0, PF_Stage_DEVELOP, 0) == ((1u << 26) | (1u << 19)),
              "PF_VERSION high major bits");
