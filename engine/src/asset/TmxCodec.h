// Decompression of the zlib, gzip and zstd streams that map and particle files wrap their
// payloads in. Internal to the asset layer. Every decoder is bounded by the size the
// caller expects, so a hostile stream cannot grow memory beyond what the file claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::detail {

enum class Compression { None, Zlib, Gzip, Zstd };

// Decompresses to at most maxBytes; more output than that is an error, not a truncation.
std::optional<std::vector<uint8_t>> decompress(const std::vector<uint8_t>& in, Compression kind,
                                               std::size_t maxBytes, std::string* error);

// Gzip when the stream starts 1F 8B, otherwise zlib.
std::optional<std::vector<uint8_t>> inflateAuto(const std::vector<uint8_t>& in, std::size_t maxBytes,
                                                std::string* error);

}  // namespace engine::detail
