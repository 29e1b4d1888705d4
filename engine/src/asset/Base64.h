// Base64 (RFC 4648, standard alphabet) for the asset readers: plist <data>, embedded images.
// Whitespace inside encoded text is skipped, as plist and TMX writers wrap their lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::base64 {

std::string encode(const uint8_t* data, size_t size);
// Nothing when a character outside the alphabet appears or the padding is wrong.
std::optional<std::vector<uint8_t>> decode(std::string_view text);

}  // namespace engine::base64
