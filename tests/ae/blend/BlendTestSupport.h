// Helpers for driving the blend build through EffectMain on the fake host: a loaded effect with
// a fresh log, its params[] array, its control values and the balance checks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BlendParams.h"
#include "FakeHost.h"
#include "FakeWorld.h"
#include "GlobalData.h"
#include "HostNames.h"
#include "TestSupport.h"
#include "ZezadidArerozavaz.h"

namespace blendtest {

namespace blend = veldrin::ae::blend;

using aetest::hostName;
using aetest::hostTestName;

// The blend build loaded into one fake host, with HOME in a fresh temporary folder.
class LoadedBlend {
public:
    explicit LoadedBlend(A_long applId) : host(EffectMain, applId) {}

    std::filesystem::path logFile() const {
        return home.path() / ".orbenwick" / "com.qrv.veldrin.log";
    }

    std::vector<std::string> logLines() const {
        if (!std::filesystem::exists(logFile())) {
            return {};
        }
        return aetest::logMessages(logFile());
    }

    // The params[] array of later commands: index 0 the effect's own layer, then the definitions
    // the effect added.
    fakehost::FakeParams paramsFromSetup() const {
        fakehost::FakeParams params(blend::kParamCount);
        params[0].param_type = PF_Param_LAYER;
        const std::vector<PF_ParamDef> added = host.addedParams();
        for (std::size_t i = 0; i < added.size() && i + 1 < blend::kParamCount; ++i) {
            params[i + 1] = added[i];
            params[i + 1].uu.change_flags = PF_ChangeFlag_NONE;
        }
        return params;
    }

    aetest::TempHome home;
    fakehost::FakeHost host;
};

// Everything the effect took from the host within a command has been given back.
inline void expectBalanced(const fakehost::FakeHost& host) {
    EXPECT_EQ(host.outstandingSuites(), 0);
    EXPECT_EQ(host.outstandingHandleLocks(), 0);
    EXPECT_EQ(host.outstandingParamCheckouts(), 0);
    EXPECT_EQ(host.outstandingLayerCheckouts(), 0);
    EXPECT_EQ(host.outstandingAegpObjects(), 0);
}

inline PF_ParamDef checkboxValue(bool on) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = PF_Param_CHECKBOX;
    def.u.bd.value = on ? 1 : 0;
    return def;
}

// A matrix with the given linear part and translation in the host's row-vector layout.
inline A_Matrix4 layerMatrix(double a, double b, double c, double d, double tx, double ty) {
    A_Matrix4 m{};
    m.mat[0][0] = a;
    m.mat[0][1] = b;
    m.mat[1][0] = c;
    m.mat[1][1] = d;
    m.mat[2][2] = 1.0;
    m.mat[3][0] = tx;
    m.mat[3][1] = ty;
    m.mat[3][3] = 1.0;
    return m;
}

// The seven doubles of a GUID mix.
inline std::vector<double> mixValues(const std::vector<std::uint8_t>& bytes) {
    std::vector<double> values(bytes.size() / sizeof(double));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
    return values;
}

} // namespace blendtest
