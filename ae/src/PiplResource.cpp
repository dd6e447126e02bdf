// Encoding of the PiPL resource's properties and of the resource itself.
#include "PiplResource.h"

#include <stdexcept>

namespace veldrin::ae {

namespace {

// Little-endian, low byte first: 0x1234 becomes 34 12.
void appendInt16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(std::uint8_t(value & 0xFF));
    bytes.push_back(std::uint8_t(value >> 8));
}

// Shifts 0, 8, 16 and 24 write the low byte first: 0x01020304 becomes 04 03 02 01.
void appendInt32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(std::uint8_t((value >> shift) & 0xFF));
    }
}

// Zero bytes until the size is a multiple of four: 5 bytes become 8, while 8 stay 8.
void padToFour(std::vector<std::uint8_t>& bytes) {
    while (bytes.size() % 4 != 0) {
        bytes.push_back(0);
    }
}

// String data counts its padding in the length field.
PiplProperty paddedProperty(const char (&key)[5], std::vector<std::uint8_t> data) {
    padToFour(data);
    // A Pascal string "Blur" is a length byte plus 4 characters, 5 bytes padded to 8, so its
    // length field is 8.
    const auto length = std::uint32_t(data.size());
    return {fourCharCode(key), length, std::move(data)};
}

} // namespace

PiplProperty piplFourChar(const char (&key)[5], const char (&value)[5]) {
    // The value's code is packed with its first character most significant, then stored
    // little-endian like any 32-bit integer.
    return piplInt32(key, fourCharCode(value));
}

PiplProperty piplInt32(const char (&key)[5], std::uint32_t value) {
    std::vector<std::uint8_t> data;
    appendInt32(data, value);
    return {fourCharCode(key), 4, std::move(data)};
}

PiplProperty piplInt16(const char (&key)[5], std::int16_t value) {
    // The length field holds the two bytes of the value; the padding follows outside it.
    std::vector<std::uint8_t> data;
    appendInt16(data, std::uint16_t(value));
    padToFour(data);
    return {fourCharCode(key), 2, std::move(data)};
}

PiplProperty piplInt16Pair(const char (&key)[5], std::int16_t first, std::int16_t second) {
    std::vector<std::uint8_t> data;
    // The first value takes the first two bytes: ePVR with 2 and 0 gives 02 00 00 00; four bytes
    // need no padding.
    appendInt16(data, std::uint16_t(first));
    appendInt16(data, std::uint16_t(second));
    return {fourCharCode(key), 4, std::move(data)};
}

PiplProperty piplPascalString(const char (&key)[5], const std::string& text) {
    // The length byte could not hold more; without this check, 256 characters would wrap to a
    // length byte of 0.
    if (text.size() > 255) {
        throw std::length_error("PiPL Pascal string longer than 255 characters");
    }
    std::vector<std::uint8_t> data;
    data.push_back(std::uint8_t(text.size()));
    data.insert(data.end(), text.begin(), text.end());
    return paddedProperty(key, std::move(data));
}

PiplProperty piplCString(const char (&key)[5], const std::string& text) {
    // The text plus its terminating zero: "ab" gives 3 bytes, padded to 4, and a length field of
    // 4.
    std::vector<std::uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    return paddedProperty(key, std::move(data));
}

std::vector<std::uint8_t> buildPiplResource(const std::vector<PiplProperty>& properties) {
    std::vector<std::uint8_t> bytes;
    // The header takes 10 bytes and each property 16 bytes plus its data: one 32-bit property
    // gives 10 + 16 + 4 = 30 bytes.
    appendInt16(bytes, 1);
    appendInt32(bytes, 0);
    appendInt32(bytes, std::uint32_t(properties.size()));
    for (const PiplProperty& property : properties) {
        appendInt32(bytes, fourCharCode("8BIM"));
        appendInt32(bytes, property.key);
        appendInt32(bytes, 0);
        appendInt32(bytes, property.length);
        // The data is copied already padded, so each property ends on a four-byte boundary counted
        // from the first property.
        bytes.insert(bytes.end(), property.data.begin(), property.data.end());
    }
    return bytes;
}

} // namespace veldrin::ae
