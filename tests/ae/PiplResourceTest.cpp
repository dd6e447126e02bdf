// The PiPL resource of the transition build, byte by byte, and the file the build generates.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "PiplResource.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

void appendLE32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(std::uint8_t(value >> shift));
    }
}

// A property header: vendor "8BIM" and the key stored as little-endian integers (so reversed),
// id 0 and the length field.
void appendHeader(Bytes& bytes, const std::string& reversedKey, std::uint32_t length) {
    append(bytes, "MIB8");
    append(bytes, reversedKey);
    appendLE32(bytes, 0);
    appendLE32(bytes, length);
}

Bytes expectedTransitionResource() {
    Bytes bytes = {1, 0, 0, 0, 0, 0, 12, 0, 0, 0};
    appendHeader(bytes, "dnik", 4);
    append(bytes, "TKFe");
    appendHeader(bytes, "eman", 8);
    bytes.push_back(7);
    append(bytes, "Veldrin");
    appendHeader(bytes, "gtac", 12);
    bytes.push_back(9);
    append(bytes, "Orbenwick");
    bytes.insert(bytes.end(), {0, 0});
    appendHeader(bytes, "4668", 12);
    append(bytes, "EffectMain");
    bytes.insert(bytes.end(), {0, 0});
    appendHeader(bytes, "RVPe", 4);
    bytes.insert(bytes.end(), {2, 0, 0, 0});
    appendHeader(bytes, "RVSe", 4);
    bytes.insert(bytes.end(), {13, 0, 28, 0});
    appendHeader(bytes, "REVe", 4);
    appendLE32(bytes, 0x000A0001);
    appendHeader(bytes, "FNIe", 2);
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    appendHeader(bytes, "OLGe", 4);
    appendLE32(bytes, 0x06200040);
    appendHeader(bytes, "2LGe", 4);
    appendLE32(bytes, 0x08201409);
    appendHeader(bytes, "ANMe", 12);
    bytes.push_back(9);
    append(bytes, "rizizivuv");
    bytes.insert(bytes.end(), {0, 0});
    appendHeader(bytes, "LFea", 4);
    appendLE32(bytes, 0);
    return bytes;
}

TEST(PiplResource, TransitionBuildMatchesByteForByte) {
    const Bytes resource = veldrin::ae::buildPiplResource(veldrin::ae::piplTable());
    const Bytes expected = expectedTransitionResource();
    ASSERT_EQ(expected.size(), 278u);
    ASSERT_EQ(resource.size(), 278u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(int(resource[i]), int(expected[i])) << "byte " << i;
    }
}

TEST(PiplResource, GeneratedFileHoldsTheSameBytes) {
    std::ifstream file(VELDRIN_AE_PIPL_FILE, std::ios::binary);
    ASSERT_TRUE(file) << VELDRIN_AE_PIPL_FILE;
    const Bytes onDisk{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(onDisk, veldrin::ae::buildPiplResource(veldrin::ae::piplTable()));
}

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
    EXPECT_THROW(veldrin::ae::piplPascalString("name", std::string(256, 'x')), std::length_error);
}

} // namespace
