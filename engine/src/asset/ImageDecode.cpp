// Decoders from file bytes to RGBA8888 textures: PNG through libpng, PVR (v3, and v2 in its
// uncompressed 32-bit layouts), and the zlib/gzip wrappers sheet packers put around PVR.
// Every length read from a file is checked against the bytes there before it is used.
#include <cstring>
#include <optional>

#include <png.h>
#include <zlib.h>

#include "engine/asset/TextureCache.h"

namespace engine {

namespace {

// Bigger than any texture the game ships; keeps a hostile header from asking for gigabytes.
constexpr uint64_t kMaxPixels = 8192ull * 8192ull;
// Caps both the length a CCZ header may claim and the growth of the gzip buffer. The pixel limit
// above applies later, once the inner header is read.
constexpr uint64_t kMaxInflatedBytes = 64ull * 1024 * 1024;

using Bytes = std::vector<uint8_t>;

// rgba holds width * height * 4 bytes with no padding between rows; the flips and the texture rely
// on that.
struct Decoded {
    int width = 0, height = 0;
    Bytes rgba;
};

// Built byte by byte, so neither the host's byte order nor alignment matters: 01 02 03 04 reads as
// 0x04030201 here and as 0x01020304 in be32.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t be32(const uint8_t* p) { return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
void putBe32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}
void putLe32(Bytes& out, uint32_t v) {
    for (int s = 0; s <= 24; s += 8) out.push_back(uint8_t(v >> s));
}

// Runs before any pixel buffer is sized. Each side is bounded before the product is taken, so the
// product cannot wrap, and an accepted side also fits the int it is later cast to. 16384x4096 is
// exactly at the limit and passes.
bool sizeOk(uint64_t w, uint64_t h, std::string& why) {
    if (w == 0 || h == 0) { why = "image has no pixels (" + std::to_string(w) + "x" + std::to_string(h) + ")"; return false; }
    if (w > kMaxPixels || h > kMaxPixels || w * h > kMaxPixels) {
        why = "image too large (" + std::to_string(w) + "x" + std::to_string(h) + ")";
        return false;
    }
    return true;
}

// Divides colour by alpha, with a / 2 added to round to nearest: colour 64 at alpha 128 gives
// (16320 + 64) / 128 = 128. Alpha 0 is skipped to avoid dividing by zero, and 255 would change
// nothing. A colour above its alpha would pass 255, so the result is clamped.
void unpremultiply(Bytes& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            unsigned v = (rgba[i + c] * 255u + a / 2) / a;
            rgba[i + c] = uint8_t(v > 255 ? 255 : v);
        }
    }
}

// Swaps rows from the outside in; with an odd height the middle row stays where it is.
void flipRows(Bytes& rgba, int w, int h) {
    size_t row = size_t(w) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = rgba.data() + size_t(y) * row;
        uint8_t* b = rgba.data() + size_t(h - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

void flipColumns(Bytes& rgba, int w, int h) {
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(rgba.data() + size_t(y) * size_t(w) * 4);
        // Swaps whole 32-bit pixels, which keeps the channel order inside each one.
        for (int x = 0; x < w / 2; ++x) std::swap(row[x], row[w - 1 - x]);
    }
}

void swapRedBlue(Bytes& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) std::swap(px[i], px[i + 2]);
}

// ---- PNG

std::optional<Decoded> decodePng(const uint8_t* data, size_t size, std::string& why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified API checks this field, so it must be set before the read begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        why = std::string("bad PNG: ") + image.message;
        return std::nullopt;
    }
    if (!sizeOk(image.width, image.height, why)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Must come before PNG_IMAGE_SIZE, which works from the format. It also makes libpng turn
    // palette, grey and 16-bit pictures into 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    Decoded out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // The row stride of 0 asks for tightly packed rows. No background is needed because the alpha
    // channel is kept.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        why = std::string("bad PNG: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

// ---- PVR

constexpr uint64_t kPvrRGBA8888 = 0x0808080861626772ull;
constexpr uint64_t kPvrBGRA8888 = 0x0808080861726762ull;
constexpr uint32_t kPvr3Version = 0x03525650u;
// The version word as it reads when the file has the opposite byte order; seeing it switches the
// header reads to be32.
constexpr uint32_t kPvr3Swapped = 0x50565203u;
constexpr size_t kPvr3HeaderBytes = 52;

// `owned`, when given, holds `data`; its buffer is reused for the pixels instead of a copy.
std::optional<Decoded> decodePvr3(const uint8_t* data, size_t size, std::string& why, Bytes* owned) {
    // Every fixed header field ends within these 52 bytes, so the reads below need no checks of
    // their own.
    if (size < kPvr3HeaderBytes) { why = "truncated PVR header (" + std::to_string(size) + " bytes)"; return std::nullopt; }
    bool swapped = le32(data) == kPvr3Swapped;
    auto u32 = [&](size_t off) { return swapped ? be32(data + off) : le32(data + off); };
    uint32_t flags = u32(4);
    // A big-endian writer stores the 64-bit format as one swapped word.
    uint64_t format = uint64_t(le32(data + 8)) | uint64_t(le32(data + 12)) << 32;
    if (swapped) format = uint64_t(be32(data + 8)) << 32 | be32(data + 12);
    uint32_t channelType = u32(20);
    uint32_t height = u32(24), width = u32(28), depth = u32(32), surfaces = u32(36), faces = u32(40);
    uint32_t metaSize = u32(48);

    bool bgra = format == kPvrBGRA8888;
    if (format != kPvrRGBA8888 && !bgra) {
        if ((format >> 32) == 0)
            why = "PVR pixel format " + std::to_string(format) + " is compressed; only RGBA8888 is supported";
        else
            why = "PVR pixel format is not RGBA8888";
        return std::nullopt;
    }
    if (channelType != 0 && channelType != 2) { why = "PVR channel type " + std::to_string(channelType) + " is not unsigned bytes"; return std::nullopt; }
    // A count of 0 passes as well as 1; either is taken as a flat picture.
    if (depth > 1 || surfaces > 1 || faces > 1) { why = "PVR holds a volume, array or cube map, not a flat picture"; return std::nullopt; }
    if (!sizeOk(width, height, why)) return std::nullopt;
    // Also keeps the later size - start from wrapping below zero.
    if (uint64_t(metaSize) > size - kPvr3HeaderBytes) { why = "PVR metadata runs past the end of the file"; return std::nullopt; }

    bool flipY = false, flipX = false;
    const uint8_t* meta = data + kPvr3HeaderBytes;
    // Each block is a 12-byte header and len bytes of data. The two checks keep off at or below
    // metaSize, so the subtractions cannot wrap, and even a block with len 0 moves on by 12, so
    // the loop ends. A table of 15 bytes may hold one block with len 3.
    for (size_t off = 0; off < metaSize;) {
        if (metaSize - off < 12) { why = "PVR metadata block is truncated"; return std::nullopt; }
        // The tag is read little-endian even in a swapped file because it is compared with both
        // forms below; key and length follow the file's order.
        uint32_t fourcc = le32(meta + off), key = swapped ? be32(meta + off + 4) : le32(meta + off + 4);
        uint32_t len = swapped ? be32(meta + off + 8) : le32(meta + off + 8);
        off += 12;
        if (len > metaSize - off) { why = "PVR metadata block runs past its table"; return std::nullopt; }
        bool imaginations = fourcc == kPvr3Version || fourcc == kPvr3Swapped;
        // The only block used: its first byte asks for a horizontal flip and its second for a
        // vertical one. Others are stepped over.
        if (imaginations && key == 3 && len >= 2) {
            flipX = meta[off] != 0;
            flipY = meta[off + 1] != 0;
        }
        off += len;
    }

    // Widened first, since the product of two 32-bit sides and 4 can pass 32 bits.
    uint64_t pixelBytes = uint64_t(width) * height * 4;
    uint64_t start = kPvr3HeaderBytes + uint64_t(metaSize);
    if (size - start < pixelBytes) {
        why = "PVR pixel data truncated (" + std::to_string(size - start) + " of " + std::to_string(pixelBytes) + " bytes)";
        return std::nullopt;
    }
    Decoded out;
    out.width = int(width);
    out.height = int(height);
    // Only the top MIP level is drawn; smaller levels after it are ignored.
    if (owned && owned->data() == data) {
        // Source and target overlap in the one buffer, hence memmove. The pixels move to the front
        // before the resize cuts the tail, and the header and metadata are overwritten, so every
        // field must have been read by now.
        std::memmove(owned->data(), data + start, pixelBytes);
        owned->resize(pixelBytes);
        out.rgba = std::move(*owned);
    } else {
        out.rgba.assign(data + start, data + start + pixelBytes);
    }
    if (bgra) swapRedBlue(out.rgba);
    if (flipY) flipRows(out.rgba, out.width, out.height);
    if (flipX) flipColumns(out.rgba, out.width, out.height);
    // This flag marks colours already multiplied by alpha; the textures made here hold straight
    // alpha.
    if (flags & 0x02) unpremultiply(out.rgba);
    return out;
}

// The caller must have passed isPvr2, which guarantees the 52 header bytes read here before any
// check. Fields are read as little-endian only.
std::optional<Decoded> decodePvr2(const uint8_t* data, size_t size, std::string& why) {
    uint32_t headerSize = le32(data);
    uint32_t height = le32(data + 4), width = le32(data + 8), flags = le32(data + 16);
    uint32_t bitCount = le32(data + 24);
    // The low byte of flags is the pixel type; the higher bits tested below describe the layout.
    uint32_t type = flags & 0xFF;
    if (headerSize != 52) { why = "PVR v2 header size " + std::to_string(headerSize) + " is not 52"; return std::nullopt; }
    if ((type != 0x12 && type != 0x1A) || bitCount != 32) { why = "PVR v2 pixel type " + std::to_string(type) + " is not RGBA8888"; return std::nullopt; }
    if (flags & 0x200) { why = "twiddled PVR v2 data is not supported"; return std::nullopt; }
    if (flags & (0x1000 | 0x4000)) { why = "PVR holds a volume or cube map, not a flat picture"; return std::nullopt; }
    if (!sizeOk(width, height, why)) return std::nullopt;
    uint64_t pixelBytes = uint64_t(width) * height * 4;
    // headerSize is known to be 52 and size is at least that, so the subtraction cannot wrap.
    if (size - headerSize < pixelBytes) {
        why = "PVR pixel data truncated (" + std::to_string(size - headerSize) + " of " + std::to_string(pixelBytes) + " bytes)";
        return std::nullopt;
    }
    Decoded out;
    out.width = int(width);
    out.height = int(height);
    out.rgba.assign(data + headerSize, data + headerSize + pixelBytes);
    // Type 0x1A stores blue first, so it is reordered to RGBA.
    if (type == 0x1A) swapRedBlue(out.rgba);
    if (flags & 0x10000) flipRows(out.rgba, out.width, out.height);
    return out;
}

bool isPvr3(const uint8_t* d, size_t n) { return n >= 4 && (le32(d) == kPvr3Version || le32(d) == kPvr3Swapped); }
// The v2 tag sits near the end of the header, at offset 44, so a whole header is needed to
// recognise it.
bool isPvr2(const uint8_t* d, size_t n) { return n >= 52 && std::memcmp(d + 44, "PVR!", 4) == 0; }

// Declared early because the container decoders call back into it. wrappers counts the containers
// already opened, and owned lets decodePvr3 take over an inflated buffer.
std::optional<Decoded> decodeBytes(const uint8_t* data, size_t size, std::string& why, int wrappers,
                                   Bytes* owned = nullptr);

// ---- containers

std::optional<Decoded> decodeCcz(const uint8_t* data, size_t size, std::string& why, int wrappers) {
    // The header is 16 bytes: the tag, a big-endian type at 4 and length at 12, then the zlib
    // stream.
    if (size < 16) { why = "truncated CCZ header (" + std::to_string(size) + " bytes)"; return std::nullopt; }
    uint16_t type = be16(data + 4);
    uint32_t len = be32(data + 12);
    if (type != 0) { why = "CCZ compression type " + std::to_string(type) + " is not zlib"; return std::nullopt; }
    // The buffer is allocated from this claimed length, so it is checked first.
    if (len == 0 || len > kMaxInflatedBytes) { why = "CCZ says the image is " + std::to_string(len) + " bytes"; return std::nullopt; }
    Bytes inner(len);
    uLongf got = len;
    int rc = uncompress(inner.data(), &got, data + 16, uLong(size - 16));
    if (rc != Z_OK) {
        why = std::string("CCZ data does not inflate: ") + (rc == Z_BUF_ERROR ? "longer than the header says, or truncated" : zError(rc));
        return std::nullopt;
    }
    // The length must match exactly. If the header says 100, a stream of 110 bytes fails above
    // with Z_BUF_ERROR, and one of 90 is refused here.
    if (got != len) {
        why = "CCZ data inflates to " + std::to_string(got) + " bytes, header says " + std::to_string(len);
        return std::nullopt;
    }
    if (!isPvr3(inner.data(), inner.size()) && !isPvr2(inner.data(), inner.size())) {
        why = "CCZ does not hold a PVR image";
        return std::nullopt;
    }
    return decodeBytes(inner.data(), inner.size(), why, wrappers + 1, &inner);
}

std::optional<Decoded> decodeGzip(const uint8_t* data, size_t size, std::string& why, int wrappers) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // 15 is the largest window, and adding 16 makes zlib expect a gzip header instead of a zlib
    // one.
    if (inflateInit2(&zs, 15 + 16) != Z_OK) { why = "cannot start gzip inflate"; return std::nullopt; }
    Bytes out;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(size);
    int rc = Z_OK;
    // The inflated size is not known ahead, so the buffer grows 64 KiB at a time and is trimmed to
    // what was written. Truncated input ends the loop through an error code, when inflate can make
    // no progress.
    while (rc == Z_OK) {
        if (out.size() >= kMaxInflatedBytes) break;
        size_t at = out.size();
        out.resize(at + 64 * 1024);
        zs.next_out = out.data() + at;
        zs.avail_out = uInt(out.size() - at);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(out.size() - zs.avail_out);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
    }
    inflateEnd(&zs);
    // Only a stream that reached its end is accepted, so partial output never goes on to the PVR
    // decoder.
    if (rc != Z_STREAM_END) {
        why = out.size() >= kMaxInflatedBytes ? "gzip data inflates past 64 MiB" : "gzip data truncated or corrupt";
        return std::nullopt;
    }
    if (!isPvr3(out.data(), out.size()) && !isPvr2(out.data(), out.size())) {
        why = "gzip file does not hold a PVR image";
        return std::nullopt;
    }
    return decodeBytes(out.data(), out.size(), why, wrappers + 1, &out);
}

// Chooses the decoder by the leading bytes, not by the file name. Both containers come back here
// with the count raised, which shuts off the two container branches.
std::optional<Decoded> decodeBytes(const uint8_t* data, size_t size, std::string& why, int wrappers, Bytes* owned) {
    static const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size == 0) { why = "file is empty"; return std::nullopt; }
    if (size >= 8 && std::memcmp(data, kPngSig, 8) == 0) return decodePng(data, size, why);
    if (isPvr3(data, size)) return decodePvr3(data, size, why, owned);
    if (isPvr2(data, size)) return decodePvr2(data, size, why);
    // A wrapper inside a wrapper is never written by a packer; refusing it bounds the work.
    if (wrappers == 0 && size >= 4 && std::memcmp(data, "CCZ!", 4) == 0) return decodeCcz(data, size, why, wrappers);
    if (wrappers == 0 && size >= 2 && data[0] == 0x1F && data[1] == 0x8B) return decodeGzip(data, size, why, wrappers);
    if (size >= 4 && std::memcmp(data, "CCZp", 4) == 0) { why = "CCZ image is encrypted"; return std::nullopt; }
    why = "not a PNG, PVR or CCZ image";
    return std::nullopt;
}

}  // namespace

// Returns null on failure. The reason goes to error, if given, prefixed with nameForMessages,
// which also becomes the texture's path on success.
Texture* decodeImage(const unsigned char* data, size_t size, const std::string& nameForMessages, std::string* error) {
    std::string why;
    auto decoded = data ? decodeBytes(data, size, why, 0) : std::nullopt;
    if (!data) why = "file is empty";
    if (!decoded) {
        if (error) *error = nameForMessages + ": " + why;
        return nullptr;
    }
    Texture* tex = Texture::createWithPixels(decoded->width, decoded->height, std::move(decoded->rgba));
    if (!tex && error) *error = nameForMessages + ": cannot make a texture of the decoded pixels";
    if (tex) tex->setPath(nameForMessages);
    return tex;
}

// Writes thirteen 32-bit words, the 52 bytes decodePvr3 expects, then the pixels unchanged: a 2x1
// picture takes 60 bytes. Height comes before width, as in the decoder. Bad sizes or null pixels
// give an empty result.
std::vector<uint8_t> encodePvr(int width, int height, const uint8_t* rgba) {
    Bytes out;
    if (width <= 0 || height <= 0 || !rgba) return out;
    putLe32(out, kPvr3Version);
    putLe32(out, 0);  // straight alpha
    putLe32(out, uint32_t(kPvrRGBA8888));
    putLe32(out, uint32_t(kPvrRGBA8888 >> 32));
    putLe32(out, 0);  // linear colour space
    putLe32(out, 0);  // unsigned normalised bytes
    putLe32(out, uint32_t(height));
    putLe32(out, uint32_t(width));
    for (int i = 0; i < 4; ++i) putLe32(out, 1);  // depth, surfaces, faces, MIP levels
    putLe32(out, 0);                               // no metadata
    out.insert(out.end(), rgba, rgba + size_t(width) * size_t(height) * 4);
    return out;
}

std::vector<uint8_t> encodePvrCcz(int width, int height, const uint8_t* rgba) {
    Bytes pvr = encodePvr(width, height, rgba);
    if (pvr.empty()) return {};
    // compress2 needs room for the worst case and then sets zlen to the size it used, so only that
    // much of z is copied out.
    uLongf zlen = compressBound(uLong(pvr.size()));
    Bytes z(zlen);
    if (compress2(z.data(), &zlen, pvr.data(), uLong(pvr.size()), 9) != Z_OK) return {};
    // With the two words after it this makes the 16-byte header decodeCcz reads: type 0 at offset
    // 4 and the inflated length, big-endian, at 12.
    Bytes out = {'C', 'C', 'Z', '!', 0, 0, 0, 2};
    putBe32(out, 0);
    putBe32(out, uint32_t(pvr.size()));
    out.insert(out.end(), z.begin(), z.begin() + zlen);
    return out;
}

}  // namespace engine
