/*
 * Converts bytes to base64 text and back. The encoder works in groups of three bytes, while the
 * decoder gathers six bits a symbol and checks the padding once all the text is read.
 */
#include "Base64.h"

namespace engine::base64 {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

std::string encode(const uint8_t* data, size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < size; i += 3) {
        uint32_t n = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One byte left gives two symbols and two pads: 0x4D splits into 19 and 16, which is "TQ==".
    if (size - i == 1) {
        uint32_t n = uint32_t(data[i]) << 16;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (size - i == 2) {
        uint32_t n = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Empty or all-whitespace text gives an empty vector, not a failure.
std::optional<std::vector<uint8_t>> decode(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    int padding = 0;
    size_t symbols = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        // Handled before sextet(), which would report '=' as a bad character.
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        // Data after padding is not base64.
        if (padding) return std::nullopt;
        int v = sextet(c);
        if (v < 0) return std::nullopt;
        ++symbols;
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
            // Keeps just the bits not yet written, at most six. For "TQ" the twelve bits 1232 give
            // the byte 77 and leave four bits, which are dropped at the end.
            acc &= (1u << bits) - 1;
        }
    }
    if (padding > 2) return std::nullopt;
    // Unpadded input is accepted (some writers drop it), but a lone leftover symbol never
    // encodes a byte, and padding must complete the last quantum.
    size_t rest = (symbols - size_t(padding)) % 4;
    if (rest == 1) return std::nullopt;
    // Pads count as symbols here, so "TQ==" and "TQ" pass while "TQ=" has three symbols and is
    // refused.
    if (padding && symbols % 4 != 0) return std::nullopt;
    if (padding && rest + size_t(padding) != 4) return std::nullopt;
    return out;
}

}  // namespace engine::base64
