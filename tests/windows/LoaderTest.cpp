// One deliverable loaded as a Windows host loads it: LoadLibrary, its entry points by name and,
// for an After Effects module, the PiPL resource it carries.
//   windows_loader_tests <module> <PiPL file> <match name>   an .aex
//   windows_loader_tests <module>                            an .ofx
// Paths are relative to this program's folder, so the test holds on Windows as under wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AEConfig.h"

#include "AE_Effect.h"
#include "AE_PluginData.h"
#include "api/OfxAbiCore.h"

namespace {

// Set by main before any test runs; in the two-argument form only gModule is filled and only the
// OfxModule tests run, so gPipl and gMatchName stay empty.
std::string gModule;
std::string gPipl;
std::string gMatchName;

// `relative` resolved against the folder of this program.
std::string besideProgram(const std::string& relative) {
    char self[MAX_PATH] = {};
    // The returned length is the count of characters written, so the string holds exactly the
    // module path; a path longer than MAX_PATH comes back cut short.
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path(self, length);
    // Erases everything after the last separator but keeps the separator, so "C:\t\run.exe"
    // becomes "C:\t\"; with no separator, npos + 1 wraps to 0 and the folder is empty.
    path.erase(path.find_last_of("\\/") + 1);
    for (const char c : relative) {
        // Forward slashes in `relative` become backslashes, so "plugins/a.aex" joins as
        // "plugins\a.aex".
        path += c == '/' ? '\\' : c;
    }
    return path;
}

// The module loaded for one test, unloaded after it.
class LoadedModule : public testing::Test {
protected:
    void SetUp() override {
        // Each test loads the module afresh; a failed ASSERT in SetUp skips the test body, and
        // TearDown still runs, finding a null module.
        module = LoadLibraryA(besideProgram(gModule).c_str());
        ASSERT_NE(module, nullptr) << besideProgram(gModule) << ": error " << GetLastError();
    }
    void TearDown() override {
        if (module != nullptr) {
            // Pairs with the single LoadLibraryA in SetUp, so the module's reference count drops
            // back after every test.
            EXPECT_TRUE(FreeLibrary(module));
        }
    }

    // GetProcAddress returns a generic function pointer; going through void* lets the caller name
    // the real type. The result is null when the module exports no such name.
    template <typename Function> Function entryPoint(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    HMODULE module = nullptr;
};

using AexModule = LoadedModule;
using OfxModule = LoadedModule;

TEST_F(AexModule, CarriesThePiplTheGeneratorWroteAsResource16000) {
    // The expected bytes come from the PiPL file named on the command line, read whole in binary
    // mode.
    std::ifstream file(besideProgram(gPipl), std::ios::binary);
    ASSERT_TRUE(file) << besideProgram(gPipl);
    const std::vector<char> expected{std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>()};
    // An empty file would let the comparison below pass on a zero-sized resource.
    ASSERT_FALSE(expected.empty());

    // Looks up type "PIPL" with integer ID 16000 in US English; the language-neutral lookup below
    // must land on the same resource.
    const HRSRC found = FindResourceExA(module, "PIPL", MAKEINTRESOURCEA(16000),
                                        MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_NE(found, nullptr);
    const HGLOBAL loaded = LoadResource(module, found);
    ASSERT_NE(loaded, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    // The sizes are asserted equal first, so memcmp over expected.size() bytes stays inside the
    // locked resource.
    ASSERT_EQ(SizeofResource(module, found), expected.size());
    EXPECT_EQ(std::memcmp(bytes, expected.data(), expected.size()), 0);

    // Hosts that ask without a language find the same resource.
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(16000), "PIPL"), found);
}

// Holds what the registration callback last saw; calls counts how often the module invoked it.
struct Registration {
    int calls = 0;
    std::string name, matchName, category, entryPoint;
    A_long kind = 0;
};
Registration gRegistration;

// Passed to PluginDataEntryFunction as its callback: it copies each string into gRegistration,
// counts the call, and ignores the data pointer and the three trailing A_long values.
A_Err recordRegistration(PF_PluginDataPtr, const A_u_char* name, const A_u_char* matchName,
                         const A_u_char* category, const A_u_char* entryPoint, A_long kind, A_long,
                         A_long, A_long) {
    ++gRegistration.calls;
    gRegistration.name = reinterpret_cast<const char*>(name);
    gRegistration.matchName = reinterpret_cast<const char*>(matchName);
    gRegistration.category = reinterpret_cast<const char*>(category);
    gRegistration.entryPoint = reinterpret_cast<const char*>(entryPoint);
    gRegistration.kind = kind;
    return A_Err_NONE;
}

TEST_F(AexModule, RegistersAnEffectWhoseEntryPointItExports) {
    const auto registerEffect = entryPoint<PluginDataEntryFunctionPtr>("PluginDataEntryFunction");
    ASSERT_NE(registerEffect, nullptr);
    // Reset so that a count or name left by an earlier run cannot satisfy the checks.
    gRegistration = {};
    EXPECT_EQ(registerEffect(nullptr, recordRegistration, nullptr, "test", "1.0"), A_Err_NONE);
    EXPECT_EQ(gRegistration.calls, 1);
    EXPECT_EQ(gRegistration.name, "Veldrin");
    EXPECT_EQ(gRegistration.matchName, gMatchName);
    EXPECT_EQ(gRegistration.category, "Orbenwick");
    EXPECT_EQ(gRegistration.kind, 0x65464B54); // 'eFKT'
    // The entry point name the module registered must resolve to an export of that same module.
    EXPECT_NE(entryPoint<void*>(gRegistration.entryPoint.c_str()), nullptr);
}

TEST_F(AexModule, EffectMainAnswersACommandItIgnores) {
    using EffectMainFunction =
        PF_Err (*)(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*);
    const auto effectMain = entryPoint<EffectMainFunction>("EffectMain");
    ASSERT_NE(effectMain, nullptr);
    // Every pointer is null, so the call passes only if EffectMain returns for PF_Cmd_ABOUT
    // without touching any of them.
    EXPECT_EQ(effectMain(PF_Cmd_ABOUT, nullptr, nullptr, nullptr, nullptr, nullptr), PF_Err_NONE);
}

TEST_F(OfxModule, OffersTheBlendAndTheTransitionEffect) {
    const auto count = entryPoint<OfxGetNumberOfPluginsFunction*>("OfxGetNumberOfPlugins");
    const auto plugin = entryPoint<OfxGetPluginFunction*>("OfxGetPlugin");
    ASSERT_NE(count, nullptr);
    ASSERT_NE(plugin, nullptr);
    // Asserted rather than expected, because the loop below reads indices 0 and 1.
    ASSERT_EQ(count(), 2);
    const char* identifiers[] = {"com.qrv.veldrin", "com.qrv.veldrintransition"};
    for (int i = 0; i < 2; ++i) {
        // Tags any failure in this iteration with its index.
        SCOPED_TRACE(i);
        const OfxPlugin* record = plugin(i);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->pluginApi, "OfxImageEffectPluginAPI");
        EXPECT_EQ(record->apiVersion, 1);
        EXPECT_STREQ(record->pluginIdentifier, identifiers[i]);
        EXPECT_NE(record->setHost, nullptr);
        EXPECT_NE(record->mainEntry, nullptr);
    }
    // One past the last index must give null rather than a stray record.
    EXPECT_EQ(plugin(2), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    // Runs first so gtest removes its own flags from argv; argc then counts only the positional
    // arguments.
    testing::InitGoogleTest(&argc, argv);
    if (argc == 4) {
        gModule = argv[1];
        gPipl = argv[2];
        gMatchName = argv[3];
        // The filter limits the run to the fixture that matches the module kind, since both
        // fixtures share one class but need different arguments.
        GTEST_FLAG_SET(filter, "AexModule.*");
    } else if (argc == 2) {
        gModule = argv[1];
        GTEST_FLAG_SET(filter, "OfxModule.*");
    } else {
        std::fprintf(stderr, "usage: %s <module> [<PiPL file> <match name>]\n", argv[0]);
        // Exit code 2 marks a usage error, distinct from the 1 that a failing test run returns.
        return 2;
    }
    return RUN_ALL_TESTS();
}
