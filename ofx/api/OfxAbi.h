/* The whole of our OpenFX C ABI declarations: core records, suites and names. */
#ifndef VELDRIN_OFX_ABI_H
#define VELDRIN_OFX_ABI_H

#include "OfxAbiCore.h"
#include "OfxAbiNames.h"
#include "OfxAbiSuites.h"

#endif
