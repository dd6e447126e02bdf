// The PiPL resource by which the host finds the effect, in its Windows byte form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldrin::ae {

// One property: its four-character key, the value of its length field and its data, already
// padded to a multiple of four bytes.
struct PiplProperty {
    std::uint32_t key;
    std::uint32_t length;
    std::vector<std::uint8_t> data;
};

// Four-character codes as the resource stores them: first character most significant.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) |
           (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

PiplProperty piplFourChar(const char (&key)[5], const char (&value)[5]);
PiplProperty piplInt32(const char (&key)[5], std::uint32_t value);
PiplProperty piplInt16(const char (&key)[5], std::int16_t value);
PiplProperty piplInt16Pair(const char (&key)[5], std::int16_t first, std::int16_t second);
// A length byte and the text; throws std::length_error above 255 characters.
PiplProperty piplPascalString(const char (&key)[5], const std::string& text);
PiplProperty piplCString(const char (&key)[5], const std::string& text);

// The resource: a 16-bit 1, a 32-bit version 0, the property count, then each property as vendor
// '8BIM', key, id 0, length and data. All integers little-endian.
std::vector<std::uint8_t> buildPiplResource(const std::vector<PiplProperty>& properties);

// The table of this build's properties, from its registration values.
std::vector<PiplProperty> piplTable();

} // namespace veldrin::ae
