// The built bundles as a host sees them: layout, exports, plug-in records, and round trips.
#include "Bundle.h"
#include "Host.h"
#include "PluginDriver.h"
#include "api/OfxAbiNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

using ofxhost::HostImage;
using ofxhost::ImageLayout;

// Cuts at the last "/Contents/". A path without it comes back whole, since rfind gives npos and
// substr(0, npos) keeps everything.
std::string bundleDirectoryOf(const std::string& binary) {
    return binary.substr(0, binary.rfind("/Contents/"));
}

// Names of the dynamic symbols the binary defines, as `nm -D --defined-only` lists them.
std::set<std::string> exportedSymbols(const std::string& binary) {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + binary + "'";
    // popen runs the command through the shell; if it cannot start, the set comes back empty and
    // the symbol comparison fails.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // nm separates address, type and name with spaces, so the name is what follows the last
        // space; a line with no space is kept whole.
        names.insert(text.substr(text.find_last_of(' ') + 1));
    }
    // A nonzero exit status from nm fails the test even when some names were read.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return names;
}

// A 16-bit value read (times 1/65535 in float) and written back (times 65535, truncated):
// some values, 257 among them, come back one lower.
double shortRoundTrip(double v) {
    const float read = static_cast<float>(v) * (1.0f / 65535.0f);
    // The cast truncates toward zero, so a product landing just below an integer drops a whole
    // step instead of rounding back.
    return static_cast<double>(static_cast<uint16_t>(read * 65535.0f));
}

// Compared as a whole set, so any additional defined dynamic symbol makes the export checks fail.
const std::set<std::string> kEntryPoints = {"OfxGetNumberOfPlugins", "OfxGetPlugin"};

TEST(VeldrinBundle, SitsInTheBundleLayoutAndExportsOnlyTheEntryPoints) {
    const std::string binary = VELDRIN_OFX_BINARY;
    // Resolving the bundle directory must give back exactly the binary the build reports, under
    // the Linux-x86-64 architecture directory.
    EXPECT_EQ(ofxhost::bundleBinaryPath(bundleDirectoryOf(binary)), binary);
    EXPECT_NE(binary.find("/Veldrin.ofx.bundle/Contents/Linux-x86-64/Veldrin.ofx"),
              std::string::npos);
    EXPECT_TRUE(std::ifstream(binary).good());
    EXPECT_EQ(exportedSymbols(binary), kEntryPoints);
}

TEST(VeldrinBundle, LoadsAndOffersImageEffectRecords) {
    ofxhost::Bundle bundle(bundleDirectoryOf(VELDRIN_OFX_BINARY));
    const int count = bundle.pluginCount();
    for (int i = 0; i < count; ++i) {
        const OfxPlugin* record = bundle.plugin(i);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->pluginApi, kOfxImageEffectPluginApi);
        EXPECT_EQ(record->apiVersion, 1);
        EXPECT_NE(record->mainEntry, nullptr);
        EXPECT_NE(record->setHost, nullptr);
    }
    // A lookup past the last record and a lookup of a symbol the bundle does not export both give
    // null rather than failing.
    EXPECT_EQ(bundle.plugin(count), nullptr);
    EXPECT_EQ(bundle.symbol("OfxSetHost"), nullptr);
}

TEST(TestBundle, ExportsOnlyTheEntryPoints) {
    EXPECT_EQ(exportedSymbols(VELDRIN_TEST_OFX_BINARY), kEntryPoints);
}

// The copy effect in its own bundle, driven through nothing but the C ABI.
class TestBundleRoundTrip : public ::testing::Test {
protected:
    // Follows the host's order: load, describe, describe in the filter context, then create an
    // instance. A failed ASSERT ends the test before any render.
    void SetUp() override {
        ASSERT_EQ(bundle.pluginCount(), 1);
        plugin = std::make_unique<ofxhost::Plugin>(host, *bundle.plugin(0));
        ASSERT_EQ(plugin->load(), kOfxStatOK);
        ASSERT_EQ(plugin->describe(), kOfxStatOK);
        ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
        OfxStatus status = kOfxStatFailed;
        instance = plugin->createInstance(kOfxImageEffectContextFilter, &status);
        ASSERT_EQ(status, kOfxStatOK);
    }

    // Destroys the instance before unloading the plugin, then checks that every image the host
    // handed out was released.
    void TearDown() override {
        if (instance) {
            EXPECT_EQ(instance->destroy(), kOfxStatOK);
        }
        instance.reset();
        if (plugin) {
            EXPECT_EQ(plugin->unload(), kOfxStatOK);
        }
        EXPECT_EQ(host.imagesOutstanding(), 0);
    }

    ofxhost::Host host;
    // Declared after host, so it is built after it and destroyed before it.
    ofxhost::Bundle bundle{bundleDirectoryOf(VELDRIN_TEST_OFX_BINARY)};
    std::unique_ptr<ofxhost::Plugin> plugin;
    std::unique_ptr<ofxhost::Instance> instance;
};

TEST_F(TestBundleRoundTrip, EveryDepthAndRowLayoutComesBackAsTheConversionsPromise) {
    struct Case {
        const char* name;
        const char* depth;
        OfxRectI bounds;
        bool topDown;
        int padding;
    };
    // Bounds with negative or non-zero origins check that coordinates are taken relative to the
    // rectangle; top-down rows and row padding check the row walk.
    const Case cases[] = {
        {"byte", kOfxBitDepthByte, {0, 0, 37, 23}, false, 0},
        {"byte top-down padded", kOfxBitDepthByte, {-5, 9, 32, 32}, true, 3},
        {"short", kOfxBitDepthShort, {0, 0, 37, 23}, false, 0},
        {"short top-down padded", kOfxBitDepthShort, {100, -50, 137, -27}, true, 10},
        {"float", kOfxBitDepthFloat, {0, 0, 37, 23}, false, 0},
        {"float top-down padded", kOfxBitDepthFloat, {-1, -1, 36, 22}, true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageLayout layout;
        layout.depth = c.depth;
        layout.bounds = c.bounds;
        layout.topDown = c.topDown;
        layout.padding = c.padding;
        auto source = std::make_shared<HostImage>(layout);
        auto output = std::make_shared<HostImage>(layout);
        const bool isShort = std::string(c.depth) == kOfxBitDepthShort;
        const bool isFloat = std::string(c.depth) == kOfxBitDepthFloat;
        int n = 0;
        for (int y = c.bounds.y1; y < c.bounds.y2; ++y) {
            for (int x = c.bounds.x1; x < c.bounds.x2; ++x) {
                for (int ch = 0; ch < 4; ++ch, ++n) {
                    // Float values run from -0.25 to 1.25, outside 0..1, so any clamping on the
                    // float path would show. Shorts step by 257 and wrap at 65536, and bytes wrap
                    // at 256.
                    source->set(x, y, ch,
                                isFloat ? (n % 97) / 64.0 - 0.25
                                        : (isShort ? (n * 257) % 65536 : n % 256));
                }
            }
        }
        instance->clip("Source").connect(source);
        instance->clip("Output").connect(output);
        ASSERT_EQ(instance->render(0.0), kOfxStatOK);
        for (int y = c.bounds.y1; y < c.bounds.y2; ++y) {
            for (int x = c.bounds.x1; x < c.bounds.x2; ++x) {
                for (int ch = 0; ch < 4; ++ch) {
                    const double in = source->get(x, y, ch);
                    const double out = output->get(x, y, ch);
                    // Bytes and floats must come back exactly; shorts may lose one step, as
                    // shortRoundTrip predicts.
                    ASSERT_EQ(out, isShort ? shortRoundTrip(in) : in)
                        << x << "," << y << " channel " << ch;
                }
            }
        }
        // The writer must not touch the padding around the rows.
        EXPECT_TRUE(output->paddingIntact());
    }
}

TEST_F(TestBundleRoundTrip, HalfFloatIsRefusedThroughTheAbi) {
    ImageLayout layout;
    layout.bounds = {0, 0, 4, 4};
    auto source = std::make_shared<HostImage>(layout);
    // Only the output is half float; the source keeps the layout's default depth.
    layout.depth = kOfxBitDepthHalf;
    auto output = std::make_shared<HostImage>(layout);
    instance->clip("Source").connect(source);
    instance->clip("Output").connect(output);
    // The copy effect declares only byte, short and float, so the render must be refused with
    // kOfxStatErrUnsupported.
    EXPECT_EQ(instance->render(0.0), kOfxStatErrUnsupported);
}

} // namespace
