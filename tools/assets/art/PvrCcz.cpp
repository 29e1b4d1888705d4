/*
 * Supplies the steps for building a compressed texture file: encodePvrV3 puts a little-endian
 * header before the pixels, wrapCcz compresses that block behind a big-endian header, and
 * writeFile stores the bytes.
 */
#include "PvrCcz.h"

#include <zlib.h>

#include <cstdio>

namespace art {

static void putLE32(std::vector<uint8_t>& out, uint32_t v) {
    // Low byte first: 0x03525650 goes out as 50 56 52 03, which reads "PVR" and 3 in the file.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

static void putBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> encodePvrV3(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    out.reserve(52 + rgba.size());
    putLE32(out, 0x03525650);  // "PVR\3"
    putLE32(out, 0);           // straight alpha
    const uint8_t format[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    out.insert(out.end(), format, format + 8);
    putLE32(out, 0);  // linear colour space
    putLE32(out, 0);  // unsigned normalised bytes
    putLE32(out, uint32_t(height));
    putLE32(out, uint32_t(width));
    putLE32(out, 1);  // depth
    putLE32(out, 1);  // surfaces
    putLE32(out, 1);  // faces
    putLE32(out, 1);  // MIP levels, the top one included
    putLE32(out, 0);  // no metadata
    // The pixels are appended unchecked, so rgba must hold width * height * 4 bytes to agree with
    // the header.
    out.insert(out.end(), rgba.begin(), rgba.end());
    return out;
}

std::vector<uint8_t> wrapCcz(const std::vector<uint8_t>& inner) {
    uLongf packedSize = compressBound(uLong(inner.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, inner.data(), uLong(inner.size()), 9) != Z_OK)
        return {};
    // compressBound gave the worst-case size; compress2 has since replaced it with the real
    // length.
    packed.resize(packedSize);
    std::vector<uint8_t> out = {'C', 'C', 'Z', '!', 0, 0, 0, 2};  // zlib, container version 2
    putBE32(out, 0);
    putBE32(out, uint32_t(inner.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

}  // namespace art
