// Finding a bundle's binary from its folder, and refusing what is not a loadable bundle.
#include "Bundle.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(BundleLoader, BinaryPathFollowsTheBundleLayout) {
    struct Case {
        const char* folder;
        const char* binary;
    };
    const Case cases[] = {
        {"/p/Veldrin.ofx.bundle", "/p/Veldrin.ofx.bundle/Contents/Linux-x86-64/Veldrin.ofx"},
        {"/p/Veldrin.ofx.bundle/", "/p/Veldrin.ofx.bundle/Contents/Linux-x86-64/Veldrin.ofx"},
        {"A.b.ofx.bundle", "A.b.ofx.bundle/Contents/Linux-x86-64/A.b.ofx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(ofxhost::bundleBinaryPath(c.folder), c.binary);
    }
    EXPECT_THROW(ofxhost::bundleBinaryPath("/p/Veldrin.ofx"), std::runtime_error);
    EXPECT_THROW(ofxhost::bundleBinaryPath("/p/.ofx.bundle"), std::runtime_error);
}

TEST(BundleLoader, MissingBinaryIsAnError) {
    EXPECT_THROW(ofxhost::Bundle("/nonexistent/Nothing.ofx.bundle"), std::runtime_error);
}

} // namespace
