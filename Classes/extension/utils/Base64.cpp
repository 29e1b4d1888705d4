/*
 * Converts between raw bytes and Base64 text. Both directions rest on one alphabet string: the
 * encoder indexes it with 6-bit values, and the decoder uses a reverse table computed from it at
 * compile time, so the two cannot disagree.
 */
#include "extension/utils/Base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entries outside the alphabet stay -1, which the decoder reads as the end of the data.
constexpr std::array<int8_t, 256> makeReverse() {
    std::array<int8_t, 256> r{};
    for (auto& v : r) v = -1;
    for (int i = 0; i < 64; ++i) r[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return r;
}
constexpr std::array<int8_t, 256> kReverse = makeReverse();

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                     uint8_t(bytes[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        // With one byte left these bits stay zero: "M" (77) becomes 19 and 16, written "TQ==".
        if (rest == 2) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = kReverse[static_cast<unsigned char>(c)];
        if (v < 0) break;  // "=" or a foreign character ends the data
        // Resetting after every fourth character keeps this within 24 bits.
        bits = bits << 6 | uint32_t(v);
        if (++count == 4) {
            out += char(bits >> 16 & 0xff);
            out += char(bits >> 8 & 0xff);
            out += char(bits & 0xff);
            bits = 0;
            count = 0;
        }
    }
    // A partial group of 2 or 3 characters still carries 1 or 2 whole bytes; a lone
    // character carries only 6 bits and no byte.
    if (count == 2) {
        // Drops the 4 filler bits: "TQ" gives 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, "M" again.
        out += char(bits >> 4 & 0xff);
    } else if (count == 3) {
        out += char(bits >> 10 & 0xff);
        out += char(bits >> 2 & 0xff);
    }
    return out;
}
