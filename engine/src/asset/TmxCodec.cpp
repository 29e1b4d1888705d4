/*
 * Unpacks a byte buffer held wholly in memory into a new one, or returns nullopt and leaves a
 * reason in error if the caller passed one. decompress picks the path by kind: zlib and gzip share
 * one inflate loop, zstd sizes its output from the frame header, and None is a size check and a
 * copy. inflateAuto looks at the first two bytes and then goes through decompress. No state is
 * kept between calls.
 */
#include "asset/TmxCodec.h"

#include <zlib.h>
#include <zstd.h>

namespace engine::detail {

namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// windowBits selects the wrapper that zlib expects, and what only names the format in error texts.
// Once inflateInit2 has succeeded, every way out has to pass through inflateEnd, or the decoder's
// memory leaks.
std::optional<std::vector<uint8_t>> inflateWith(const std::vector<uint8_t>& in, int windowBits,
                                                std::size_t maxBytes, const char* what,
                                                std::string* error) {
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK) {
        setError(error, std::string("cannot start ") + what + " decoder");
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    std::vector<uint8_t> chunk(64 * 1024);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        // Missing input shows up late: the pass that takes the last byte can still return Z_OK,
        // and the next one, unable to progress, gives Z_BUF_ERROR. Empty input lands here on the
        // first pass.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            inflateEnd(&zs);
            setError(error, std::string("truncated ") + what + " stream");
            return std::nullopt;
        }
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            setError(error, std::string("corrupt ") + what + " stream" + (zs.msg ? std::string(" (") + zs.msg + ")" : ""));
            return std::nullopt;
        }
        std::size_t produced = chunk.size() - zs.avail_out;
        // Tested before the copy, so out never outgrows maxBytes. With a limit of 100000, a first
        // pass of 65536 bytes leaves room for 34464 more; exactly 100000 passes, 100001 fails.
        if (out.size() + produced > maxBytes) {
            inflateEnd(&zs);
            setError(error, std::string(what) + " stream holds more than the expected " + std::to_string(maxBytes) + " bytes");
            return std::nullopt;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
    }
    inflateEnd(&zs);
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> decompress(const std::vector<uint8_t>& in, Compression kind,
                                               std::size_t maxBytes, std::string* error) {
    switch (kind) {
        case Compression::None:
            if (in.size() > maxBytes) {
                setError(error, "data holds more than the expected " + std::to_string(maxBytes) + " bytes");
                return std::nullopt;
            }
            return in;
        case Compression::Zlib: return inflateWith(in, 15, maxBytes, "zlib", error);
        // Adding 16 to the window bits makes zlib accept a gzip header and trailer instead of its
        // own.
        case Compression::Gzip: return inflateWith(in, 15 + 16, maxBytes, "gzip", error);
        case Compression::Zstd: {
            unsigned long long declared = ZSTD_getFrameContentSize(in.data(), in.size());
            if (declared == ZSTD_CONTENTSIZE_ERROR) {
                setError(error, "not a zstd frame");
                return std::nullopt;
            }
            if (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared > maxBytes) {
                setError(error, "zstd stream holds more than the expected " + std::to_string(maxBytes) + " bytes");
                return std::nullopt;
            }
            // A frame may leave its size out; the full limit is then allocated, and
            // ZSTD_decompress fails if the content does not fit.
            std::vector<uint8_t> out(declared == ZSTD_CONTENTSIZE_UNKNOWN ? maxBytes : std::size_t(declared));
            std::size_t n = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
            if (ZSTD_isError(n)) {
                setError(error, std::string("corrupt zstd stream (") + ZSTD_getErrorName(n) + ")");
                return std::nullopt;
            }
            // n is the real length, which matters when the buffer was allocated at the full limit.
            out.resize(n);
            return out;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> inflateAuto(const std::vector<uint8_t>& in, std::size_t maxBytes,
                                                std::string* error) {
    // The size test keeps empty and one-byte input from being indexed; both go to zlib and are
    // reported as truncated. A zlib stream cannot be mistaken for gzip, since the low half of its
    // first byte is 8, not F.
    bool gzip = in.size() >= 2 && in[0] == 0x1F && in[1] == 0x8B;
    return decompress(in, gzip ? Compression::Gzip : Compression::Zlib, maxBytes, error);
}

}  // namespace engine::detail
