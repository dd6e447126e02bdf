// The PiPL resource a build must carry, written out byte by byte from its values, for comparing
// with what the generator produces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aetest {

using Bytes = std::vector<std::uint8_t>;

inline void append(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

inline void appendLE32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(std::uint8_t(value >> shift));
    }
}

// A property header: vendor "8BIM" and the key stored as little-endian integers (so reversed),
// id 0 and the length field.
inline void appendHeader(Bytes& bytes, const std::string& reversedKey, std::uint32_t length) {
    append(bytes, "MIB8");
    append(bytes, reversedKey);
    appendLE32(bytes, 0);
    appendLE32(bytes, length);
}

// The resource of a build whose values differ from the other build's only in the output flags and
// the nine-character match name.
inline Bytes expectedPiplResource(std::uint32_t outFlags, const std::string& matchName) {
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
    appendLE32(bytes, outFlags);
    appendHeader(bytes, "2LGe", 4);
    appendLE32(bytes, 0x08201409);
    appendHeader(bytes, "ANMe", 12);
    bytes.push_back(std::uint8_t(matchName.size()));
    append(bytes, matchName);
    bytes.insert(bytes.end(), {0, 0});
    appendHeader(bytes, "LFea", 4);
    appendLE32(bytes, 0);
    return bytes;
}

} // namespace aetest
