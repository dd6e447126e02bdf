// The PiPL resource of the transition build, byte by byte, and the file the build generates.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "ExpectedPipl.h"
#include "PiplResource.h"

namespace {

using aetest::Bytes;

Bytes expectedTransitionResource() {
    // The shared builder, given this build's two values.
    return aetest::expectedPiplResource(0x06200040, "rizizivuv");
}

TEST(PiplResource, TransitionBuildMatchesByteForByte) {
    const Bytes resource = veldrin::ae::buildPiplResource(veldrin::ae::piplTable());
    const Bytes expected = expectedTransitionResource();
    // Both sizes are checked first so the loop below never reads past either buffer.
    ASSERT_EQ(expected.size(), 278u);
    ASSERT_EQ(resource.size(), 278u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Cast to int so a mismatch prints numbers, not characters.
        EXPECT_EQ(int(resource[i]), int(expected[i])) << "byte " << i;
    }
}

TEST(PiplResource, GeneratedFileHoldsTheSameBytes) {
    // VELDRIN_AE_PIPL_FILE is the path the build writes the resource to.
    std::ifstream file(VELDRIN_AE_PIPL_FILE, std::ios::binary);
    ASSERT_TRUE(file) << VELDRIN_AE_PIPL_FILE;
    // istreambuf_iterator reads every byte, whitespace included.
    const Bytes onDisk{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(onDisk, veldrin::ae::buildPiplResource(veldrin::ae::piplTable()));
}

// Lengths are padded to four bytes. A Pascal string counts its count byte: "abc" is 1 + 3 = 4,
// "abcd" is 5, padded to 8, and "" is 1, padded to 4. A C string counts its terminating zero:
// "abcd" is 5, padded to 8. An int16 reports length 2 but takes 4 bytes of data.
TEST(PiplResource, StringsAreCountedWithTheirPaddingAndInfoFlagsAreNot) {
    struct Case {
        veldrin::ae::PiplProperty property;
        std::uint32_t length;
        std::size_t dataSize;
    };
    const Case cases[] = {
        {veldrin::ae::piplPascalString("name", "abc"), 4, 4},
        {veldrin::ae::piplPascalString("name", "abcd"), 8, 8},
        {veldrin::ae::piplPascalString("name", ""), 4, 4},
        {veldrin::ae::piplCString("8664", "abc"), 4, 4},
        {veldrin::ae::piplCString("8664", "abcd"), 8, 8},
        {veldrin::ae::piplInt16("eINF", 7), 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(c.property.length, c.length);
        EXPECT_EQ(c.property.data.size(), c.dataSize);
    }
    // 256 characters do not fit the single count byte, which holds at most 255.
    EXPECT_THROW(veldrin::ae::piplPascalString("name", std::string(256, 'x')), std::length_error);
}

} // namespace
