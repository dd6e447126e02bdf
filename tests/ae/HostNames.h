// Readable names of the hosts the fake host plays, for test traces and parameterised test names.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FakeHost.h"

namespace aetest {

inline std::string hostName(A_long applId) {
    return applId == fakehost::kAfterEffects  ? "AfterEffects"
           : applId == fakehost::kPremierePro ? "PremierePro"
                                              : "OtherHost";
}

// Names the instances of tests run once per host.
inline std::string hostTestName(const testing::TestParamInfo<A_long>& param) {
    return hostName(param.param);
}

} // namespace aetest
