// The PiPL properties of this build, in the order the host reads them.
#include "BuildConfig.h"
#include "PiplResource.h"

namespace veldrin::ae {

std::vector<PiplProperty> piplTable() {
    using namespace config;
    return {
        piplFourChar("kind", "eFKT"),
        piplPascalString("name", kEffectName),
        piplPascalString("catg", kCategory),
        piplCString("8664", AE_ENTRY_POINT),
        piplInt16Pair("ePVR", 2, 0),
        piplInt16Pair("eSVR", PF_AE_PLUG_IN_VERSION, PF_AE_PLUG_IN_SUBVERS),
        piplInt32("eVER", kEffectVersion),
        piplInt16("eINF", 0),
        piplInt32("eGLO", std::uint32_t(kOutFlags)),
        piplInt32("eGL2", std::uint32_t(kOutFlags2)),
        piplPascalString("eMNA", kMatchName),
        piplInt32("aeFL", 0),
    };
}

} // namespace veldrin::ae
