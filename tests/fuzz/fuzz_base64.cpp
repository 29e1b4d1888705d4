// Decoding any text must not fail, and re-encoding what it gave must decode to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "extension/utils/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string decoded = base64Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (base64Decode(base64Encode(decoded)) != decoded) std::abort();
    return 0;
}
