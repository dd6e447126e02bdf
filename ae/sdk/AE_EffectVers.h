// Stand-in for the SDK's AE_EffectVers.h: the effect API version this effect is written against.
#ifndef VELDRIN_SDK_AE_EFFECTVERS_H
#define VELDRIN_SDK_AE_EFFECTVERS_H

#define PF_PLUG_IN_VERSION 13
#define PF_PLUG_IN_SUBVERS 28

#endif
