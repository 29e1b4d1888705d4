// Base64 with the standard alphabet and "=" padding, for values the record store keeps as
// text. Decoding is forgiving by design: it stops at the first "=" or foreign character and
// keeps what it decoded up to there, so a damaged save still yields its intact prefix.
#pragma once

#include <string>
#include <string_view>

std::string base64Encode(std::string_view bytes);
std::string base64Decode(std::string_view text);
