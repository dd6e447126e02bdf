// veldrin-render reading TIFFs of 64-bit float channels: a table of layouts written through libtiff
// with known values, each rendered alone and compared value for value.
#include "RenderToolSupport.h"

#include <OpenImageIO/imageio.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using rendertest::Depth;
using rendertest::DoubleTiffLayout;
using rendertest::RawImage;
using rendertest::ScratchFolder;
using rendertest::TiffCompression;

// Distinct values for every pixel and channel, below 0 and above 1, most of them with more digits
// than a float holds, so a misplaced, lost or unconverted value shows.
std::vector<double> storedValues(int width, int height, int channels) {
    std::vector<double> values(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < values.size(); ++i) {
        const uint64_t mixed = (i + 1) * 0x9E3779B97F4A7C15ull;
        values[i] =
            static_cast<double>(mixed >> 11) / static_cast<double>(uint64_t{1} << 53) * 2.5 - 0.5;
    }
    return values;
}

// The RGBA picture the plug-in is handed: grey repeats its one channel, a missing alpha is opaque.
// Float keeps each stored value converted to float; 8 and 16-bit take OpenImageIO's conversion,
// the one its own readers apply.
RawImage asHostPicture(const std::vector<double>& values, int width, int height, int channels,
                       Depth depth) {
    RawImage picture;
    picture.width = width;
    picture.height = height;
    picture.depth = depth;
    const OIIO::TypeDesc type = depth == Depth::Byte    ? OIIO::TypeDesc::UINT8
                                : depth == Depth::Short ? OIIO::TypeDesc::UINT16
                                                        : OIIO::TypeDesc::FLOAT;
    const float opaque = depth == Depth::Byte ? 255.0f : depth == Depth::Short ? 65535.0f : 1.0f;
    const auto converted = [&](double value) {
        float f = 0.0f;
        uint16_t u16 = 0;
        uint8_t u8 = 0;
        void* out = depth == Depth::Byte    ? static_cast<void*>(&u8)
                    : depth == Depth::Short ? static_cast<void*>(&u16)
                                            : static_cast<void*>(&f);
        OIIO::convert_pixel_values(OIIO::TypeDesc::DOUBLE, &value, type, out, 1);
        return depth == Depth::Byte    ? static_cast<float>(u8)
               : depth == Depth::Short ? static_cast<float>(u16)
                                       : f;
    };
    for (size_t p = 0; p < static_cast<size_t>(width) * height; ++p) {
        const double* in = &values[p * channels];
        const bool grey = channels < 3;
        for (int c = 0; c < 3; ++c)
            picture.values.push_back(converted(in[grey ? 0 : c]));
        const bool alpha = channels == 2 || channels == 4;
        picture.values.push_back(alpha ? converted(in[channels - 1]) : opaque);
    }
    return picture;
}

struct Case {
    const char* name;
    int width;
    int height;
    int channels;
    DoubleTiffLayout layout;
    Depth depth = Depth::Float; // of the render
};

DoubleTiffLayout strips(int rowsPerStrip, TiffCompression compression = TiffCompression::None,
                        int predictor = 1) {
    DoubleTiffLayout layout;
    layout.rowsPerStrip = rowsPerStrip;
    layout.compression = compression;
    layout.predictor = predictor;
    return layout;
}

DoubleTiffLayout tiles(int tileWidth, int tileHeight,
                       TiffCompression compression = TiffCompression::None, int predictor = 1) {
    DoubleTiffLayout layout = strips(0, compression, predictor);
    layout.tileWidth = tileWidth;
    layout.tileHeight = tileHeight;
    return layout;
}

DoubleTiffLayout separate(DoubleTiffLayout layout) {
    layout.separatePlanes = true;
    return layout;
}

DoubleTiffLayout bigEndian(DoubleTiffLayout layout) {
    layout.bigEndian = true;
    return layout;
}

DoubleTiffLayout whiteIsZero(DoubleTiffLayout layout) {
    layout.photometric = 0; // PhotometricInterpretation WhiteIsZero
    return layout;
}

const auto kLzw = TiffCompression::Lzw;
const auto kDeflate = TiffCompression::Deflate;

// Layouts that OpenImageIO 2.4.7 reads as zeros, or not at all, among ones it reads right; each
// no larger than it needs to be, as the tool is started for every one.
const Case kCases[] = {
    {"one row of RGB, no RowsPerStrip", 5, 1, 3, strips(0)},
    {"one row of grey in a tile larger than the picture, LZW, horizontal predictor", 5, 1, 1,
     tiles(16, 16, kLzw, 2)},
    {"one column of grey, a strip for every row", 1, 300, 1, strips(1)},
    {"rows over 1 MiB in one strip", 40000, 10, 4, strips(0)},
    {"rows over 1 MiB in strips of 3 rows, deflate, horizontal predictor", 40000, 10, 4,
     strips(3, kDeflate, 2)},
    {"rows over 1 MiB in tiles wider than tall, floating-point predictor", 40000, 3, 3,
     tiles(1024, 16, kDeflate, 3)},
    {"a strip for every row", 66, 1000, 4, strips(1)},
    {"one strip exactly as tall as the picture", 66, 1000, 4, strips(1000)},
    {"tall, strips of 10 rows", 10, 40000, 4, strips(10)},
    {"tall, a strip for every row", 10, 40000, 4, strips(1)},
    {"tall RGB, strips of 10 rows", 10, 60000, 3, strips(10)},
    {"grey in strips of 7 rows", 50, 100, 1, strips(7)},
    {"grey and alpha in strips of 33 rows", 50, 100, 2, strips(33)},
    {"RGB in strips of 32 rows, deflate", 100, 70, 3, strips(32, kDeflate)},
    {"RGBA in a strip taller than the picture", 30, 20, 4, strips(1000)},
    {"grey stored as white-is-zero, read as stored", 60, 50, 1, whiteIsZero(strips(16))},
    {"separate planes in strips of 7 rows, 8-bit render", 50, 100, 3, separate(strips(7)),
     Depth::Byte},
    {"separate planes of one row", 50, 1, 4, separate(strips(0))},
    {"separate planes in tiles cut at the edges", 50, 37, 4, separate(tiles(16, 16))},
    {"LZW in one strip", 640, 128, 4, strips(0, kLzw)},
    {"LZW, floating-point predictor", 70, 60, 2, strips(9, kLzw, 3)},
    {"big-endian, LZW, horizontal predictor", 50, 40, 3, bigEndian(strips(7, kLzw, 2))},
    {"big-endian, deflate, floating-point predictor", 50, 40, 4, bigEndian(strips(7, kDeflate, 3))},
    {"big-endian, separate planes in tiles", 50, 40, 2, bigEndian(separate(tiles(16, 32)))},
    {"tiles cut at the right and bottom edges", 50, 37, 4, tiles(16, 16)},
    {"16-bit render of one narrow strip", 60, 50, 4, strips(0), Depth::Short},
};

// Every layout the tool accepts gives each stored value, whatever rows its strips or tiles hold
// and however they meet the tool's bands of rows and OpenImageIO's limits. The transition at 0
// writes its source alone.
TEST(RenderToolDoubleTiff, EveryLayoutReadsItsStoredValues) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::vector<double> values = storedValues(c.width, c.height, c.channels);
        rendertest::writeDoubleTiff(folder / "in.tif", c.width, c.height, c.channels, values,
                                    c.layout);
        const bool isFloat = c.depth == Depth::Float;
        const std::string output = folder / (isFloat ? "out.exr" : "out.tif");
        const rendertest::RunResult run =
            rendertest::runTool({"-e", "transition", "-s", "Transition=0", "-d",
                                 isFloat ? "float" : (c.depth == Depth::Short ? "16" : "8"),
                                 folder / "in.tif", folder / "in.tif", output});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        if (run.exitCode != 0)
            continue;
        const RawImage stored = asHostPicture(values, c.width, c.height, c.channels, c.depth);
        veldrin::LTParams firstAlone;
        firstAlone.transitionAmount = 0.0f;
        const RawImage expected =
            isFloat ? stored : rendertest::expectedRender(true, stored, stored, firstAlone);
        EXPECT_EQ(rendertest::compareImages(expected, rendertest::readFile(output)), "");
    }
}

} // namespace
