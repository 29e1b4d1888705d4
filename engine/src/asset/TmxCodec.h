// Byte codecs that map and particle files wrap their payloads in: base64 text and zlib, gzip
// or zstd streams. Internal to the asset layer. Every decoder is bounded by the size the
// caller expects, so a hostile stream cannot grow memory beyond what the file claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::detail {

// RFC 4648 base64; whitespace anywhere is skipped, '=' padding optional. Nothing on a bad
// character (its position in *error).
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text, std::string* error);

enum class Compression { None, Zlib, Gzip, Zstd };

// Decompresses to at most maxBytes; more output than that is an error, not a truncation.
std::optional<std::vector<uint8_t>> decompress(const std::vector<uint8_t>& in, Compression kind,
                                               std::size_t maxBytes, std::string* error);

// Gzip when the stream starts 1F 8B, otherwise zlib.
std::optional<std::vector<uint8_t>> inflateAuto(const std::vector<uint8_t>& in, std::size_t maxBytes,
                                                std::string* error);

}  // namespace engine::detail
