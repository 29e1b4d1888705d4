// PvrCcz: writes a straight-alpha RGBA8888 picture as a PVR v3 texture wrapped in the "CCZ!"
// zlib container that the sheets' textureFileName points at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

std::vector<uint8_t> encodePvrV3(int width, int height, const std::vector<uint8_t>& rgba);
// Fixed compression level so the bytes never depend on zlib's default.
std::vector<uint8_t> wrapCcz(const std::vector<uint8_t>& inner);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace art
