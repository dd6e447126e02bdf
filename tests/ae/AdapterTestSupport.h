// Helpers for driving the real handlers through EffectMain on the fake host: a loaded effect with
// a fresh log, the params[] array built from what the effect registered, and the balance checks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "FakeWorld.h"
#include "GlobalData.h"
#include "HostNames.h"
#include "TestSupport.h"
#include "TransitionParams.h"
#include "ZezadidArerozavaz.h"

namespace aetest {

// The effect loaded into one fake host, with HOME in a fresh temporary folder.
class LoadedEffect {
public:
    // The log folder exists already, as after an earlier load, so that set-up's log starts with
    // its own lines.
    explicit LoadedEffect(A_long applId) : host(EffectMain, applId) {
        std::filesystem::create_directories(home.logFile().parent_path());
    }

    // The params[] array of later commands: index 0 the effect's own layer, then the definitions
    // the effect added.
    fakehost::FakeParams paramsFromSetup() const {
        fakehost::FakeParams params(veldrin::ae::kParamCount);
        params[0].param_type = PF_Param_LAYER;
        const std::vector<PF_ParamDef> added = host.addedParams();
        for (std::size_t i = 0; i < added.size() && i + 1 < veldrin::ae::kParamCount; ++i) {
            params[i + 1] = added[i];
            // In a command the id's storage carries the change flags, none set.
            params[i + 1].uu.change_flags = PF_ChangeFlag_NONE;
        }
        return params;
    }

    // Sets the log up as global set-up would, and empties it.
    void startLog() {
        ASSERT_EQ(veldrin::ae::LoggerInit("com.qrv.veldrintransition", "Orbenwick"), "");
        std::filesystem::remove(home.logFile());
    }

    std::vector<std::string> logLines() const {
        if (!std::filesystem::exists(home.logFile())) {
            return {};
        }
        return logMessages(home.logFile());
    }

    // What the effect keeps in its global-data handle, read the way a host would.
    veldrin::ae::GlobalData globalData() {
        PF_Handle handle = host.inData.global_data;
        EXPECT_NE(handle, nullptr);
        if (handle == nullptr) {
            return {};
        }
        const auto* data =
            static_cast<const veldrin::ae::GlobalData*>(host.utils.host_lock_handle(handle));
        const veldrin::ae::GlobalData copy = *data;
        host.utils.host_unlock_handle(handle);
        return copy;
    }

    TempHome home;
    fakehost::FakeHost host;
};

// An error line that EffectMain writes, as the log shows it.
inline std::string entryErrorLine(int line, const std::string& text) {
    return "KVT :: ERROR [ZezadidArerozavaz.cpp:" + std::to_string(line) +
           ":EffectMain] :: " + text;
}

// Everything the effect took from the host within a command has been given back.
inline void expectBalanced(const fakehost::FakeHost& host) {
    EXPECT_EQ(host.outstandingSuites(), 0);
    EXPECT_EQ(host.outstandingHandleLocks(), 0);
    EXPECT_EQ(host.outstandingParamCheckouts(), 0);
    EXPECT_EQ(host.outstandingAegpObjects(), 0);
    EXPECT_EQ(host.misuses(), std::vector<std::string>{});
}

// Names of the calls the effect made from the index `from` of the host's call log on.
inline std::vector<std::string> callNamesSince(const fakehost::FakeHost& host, std::size_t from) {
    std::vector<std::string> names;
    const std::vector<fakehost::Call> calls = host.calls();
    for (std::size_t i = from; i < calls.size(); ++i) {
        names.push_back(calls[i].name);
    }
    return names;
}

} // namespace aetest
