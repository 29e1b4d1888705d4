/*
 * Checks the image decoder, the PVR writers and the texture cache against image files built in
 * memory. Helpers assemble PNG, PVR v3, PVR v2, CCZ and gzip bytes, mostly from one 3 x 2 pixel
 * array, and they nest: cczOf(pvr3(kPixels)) gives a compressed texture file. Two tests run tables
 * of such files, one expecting the same pixels back, the other expecting null and a reason. The
 * cache test writes files to a scratch folder and finds them through the shared search paths.
 * Cache and autorelease pool are process-wide, so the fixture empties both after each test.
 */
#include <cstring>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "AssetTestUtil.h"
#include "engine/asset/FileUtils.h"
#include "engine/asset/TextureCache.h"
#include "engine/base/Ref.h"

using namespace engine;
using assettest::LogCapture;
using assettest::ScratchDir;
using Bytes = std::vector<uint8_t>;

namespace {

// 3 x 2, every pixel different, one half transparent, so order and alpha both show.
const Bytes kPixels = {
    255, 0,   0,   255, /**/ 0,  255, 0,  255, /**/ 0,  0,  255, 255,
    10,  20,  30,  128, /**/ 40, 50,  60, 0,   /**/ 70, 80, 90, 255,
};

// Calls libpng twice: with a null buffer it just reports the size needed, then the second call
// writes into a buffer that big. A row stride of 0 means tightly packed rows, so rgba must hold w
// * h * 4 bytes.
Bytes pngOf(int w, int h, const Bytes& rgba) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(w);
    img.height = png_uint_32(h);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr);
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

void le32(Bytes& b, uint32_t v) { for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s)); }
void be32(Bytes& b, uint32_t v) { for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s)); }

// Width and height go into the header unchecked against the pixels, which lets a test claim a size
// the data does not have. channels must point to at least four bytes, because pvr3 copies four
// without looking for a terminator.
struct PvrOptions {
    uint32_t flags = 0;
    const char* channels = "rgba";
    uint32_t width = 3, height = 2;
    Bytes metadata;
    bool bigEndian = false;
};

// PVR v3 written field by field, independently of the engine's own writer.
Bytes pvr3(const Bytes& pixels, const PvrOptions& o = {}) {
    Bytes b;
    auto u32 = [&](uint32_t v) { o.bigEndian ? be32(b, v) : le32(b, v); };
    u32(0x03525650);
    u32(o.flags);
    Bytes fmt(o.channels, o.channels + 4);
    for (int i = 0; i < 4; ++i) fmt.push_back(8);
    // The pixel format is one 64-bit word, so a big-endian file reverses all eight bytes together:
    // "rgba" 8 8 8 8 turns into 8 8 8 8 "abgr".
    if (o.bigEndian) std::reverse(fmt.begin(), fmt.end());
    b.insert(b.end(), fmt.begin(), fmt.end());
    u32(0);
    u32(0);
    u32(o.height);
    u32(o.width);
    u32(1); u32(1); u32(1); u32(1);
    // This field ends the 52-byte header, so metadata starts at offset 52 and pixels at 52 plus
    // this size.
    u32(uint32_t(o.metadata.size()));
    b.insert(b.end(), o.metadata.begin(), o.metadata.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// A block is four tag bytes, key, data size and data, so the payload starts 12 bytes in. Key and
// size are little-endian whatever byte order the header has.
Bytes metaBlock(uint32_t key, Bytes data, const char* fourcc = "PVR\x03") {
    Bytes b(fourcc, fourcc + 4);
    le32(b, key);
    le32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes zlibOf(const Bytes& in) {
    uLongf n = compressBound(uLong(in.size()));
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, in.data(), uLong(in.size()), 9), Z_OK);
    out.resize(n);
    return out;
}

// Puts a 16-byte big-endian header before the zlib stream: magic, compression type, version 2, a
// zero word and the inflated length. A negative lengthField writes the true length; another value
// lets a test make the header disagree with the stream.
Bytes cczOf(const Bytes& inner, uint16_t type = 0, int64_t lengthField = -1) {
    Bytes b = {'C', 'C', 'Z', '!', uint8_t(type >> 8), uint8_t(type), 0, 2};
    be32(b, 0);
    be32(b, lengthField < 0 ? uint32_t(inner.size()) : uint32_t(lengthField));
    Bytes z = zlibOf(inner);
    b.insert(b.end(), z.begin(), z.end());
    return b;
}

Bytes gzipOf(const Bytes& in) {
    z_stream zs{};
    // Adding 16 to the window bits asks zlib for a gzip wrapper instead of a zlib one.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&zs, uLong(in.size())) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Swaps the two rows at byte 12, which is 3 pixels of 4 bytes, so it fits the 3 x 2 image and no
// other size.
Bytes flippedRows(const Bytes& px) {
    Bytes out(px.begin() + 12, px.end());
    out.insert(out.end(), px.begin(), px.begin() + 12);
    return out;
}

// The 3 x 2 pixels with each row's pixels in reverse order.
Bytes flippedColumns(const Bytes& px) {
    Bytes out;
    for (size_t row = 0; row < 2; ++row)
        for (size_t col = 3; col-- > 0;) {
            const auto pixel = px.begin() + std::ptrdiff_t((row * 3 + col) * 4);
            out.insert(out.end(), pixel, pixel + 4);
        }
    return out;
}

Bytes redBlueSwapped(Bytes px) {
    for (size_t i = 0; i < px.size(); i += 4) std::swap(px[i], px[i + 2]);
    return px;
}

// Eleven words, the "PVR!" tag and a surface count make up the 52 bytes that the first word
// states. Height 2 comes before width 3. The low byte of flags selects the format (0x12 is
// RGBA8888, 0x13 is refused), and 0x10000 marks rows stored bottom up.
Bytes legacyPvr2(const Bytes& pixels, uint32_t flags) {
    Bytes b;
    for (uint32_t v : {52u, 2u, 3u, 0u, flags, uint32_t(pixels.size()), 32u, 0xffu, 0xff00u, 0xff0000u, 0xff000000u}) le32(b, v);
    b.insert(b.end(), {'P', 'V', 'R', '!'});
    le32(b, 1);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

class TextureTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The cache lets go first, then the drain runs the pending releases; otherwise cached keys
        // and textures would carry over into the next test.
        TextureCache::shared().removeAllTextures();
        AutoreleasePool::shared().drain();
    }
};

}  // namespace

TEST_F(TextureTest, DecodesEveryFormatToTheSamePixels) {
    Bytes premultiplied = kPixels;
    // 10 * 128 / 255 is 5.02, stored as 5. Going back, 5 * 255 / 128 is 9.96, so the decoder has
    // to round to reach 10; truncating gives 9. The pixel with alpha 0 keeps 40, 50, 60, as there
    // is no alpha to divide by.
    premultiplied[12] = 5, premultiplied[13] = 10, premultiplied[14] = 15;  // (10,20,30) at alpha 128
    PvrOptions bgra;
    bgra.channels = "bgra";
    PvrOptions bottomUp;
    bottomUp.metadata = metaBlock(99, {1, 2, 3}, "ABCD");  // unknown block, skipped
    // Key 3 holds one orientation byte per axis. Here y is 2 and in halfTurn it is 1, and both
    // must be read as bottom-up rows.
    Bytes orient = metaBlock(3, {0, 2, 0});
    bottomUp.metadata.insert(bottomUp.metadata.end(), orient.begin(), orient.end());
    PvrOptions rightToLeft, halfTurn;
    rightToLeft.metadata = metaBlock(3, {1, 0, 0});
    halfTurn.metadata = metaBlock(3, {1, 1, 0});
    PvrOptions pre;
    pre.flags = 2;
    PvrOptions big;
    big.bigEndian = true;

    struct Case { const char* label; Bytes file; };
    const Case cases[] = {
        {"png", pngOf(3, 2, kPixels)},
        {"pvr v3", pvr3(kPixels)},
        {"pvr.ccz", cczOf(pvr3(kPixels))},
        {"pvr.gz", gzipOf(pvr3(kPixels))},
        {"bgra channel order", pvr3(redBlueSwapped(kPixels), bgra)},
        {"rows stored bottom up", pvr3(flippedRows(kPixels), bottomUp)},
        {"columns stored right to left", pvr3(flippedColumns(kPixels), rightToLeft)},
        {"stored both ways turned", pvr3(flippedRows(flippedColumns(kPixels)), halfTurn)},
        {"premultiplied alpha", pvr3(premultiplied, pre)},
        {"big-endian header", pvr3(kPixels, big)},
        {"legacy v2 rgba8888", legacyPvr2(kPixels, 0x12)},
        {"legacy v2 flipped", legacyPvr2(flippedRows(kPixels), 0x12 | 0x10000)},
        {"engine writer", encodePvrCcz(3, 2, kPixels.data())},
    };
    for (const auto& c : cases) {
        std::string err;
        Texture* t = decodeImage(c.file.data(), c.file.size(), c.label, &err);
        // Stops the test on null, because the checks below dereference t.
        ASSERT_NE(t, nullptr) << c.label << ": " << err;
        EXPECT_EQ(t->getPixelsWide(), 3) << c.label;
        EXPECT_EQ(t->getPixelsHigh(), 2) << c.label;
        EXPECT_EQ(t->getPixels(), kPixels) << c.label;
    }
}

TEST_F(TextureTest, WriterEmitsTheDocumentedContainerHeader) {
    // 512 * 512 * 4 is 1048576 pixel bytes; with the 52-byte header that is 1048628, or
    // 0x00100034, the length in the last four header bytes.
    Bytes px(512 * 512 * 4, 7);
    Bytes ccz = encodePvrCcz(512, 512, px.data());
    const Bytes header = {0x43, 0x43, 0x5A, 0x21, 0, 0, 0, 2, 0, 0, 0, 0, 0x00, 0x10, 0x00, 0x34};
    ASSERT_GT(ccz.size(), 18u);
    EXPECT_EQ(Bytes(ccz.begin(), ccz.begin() + 16), header);
    EXPECT_EQ(ccz[16], 0x78);
    Bytes pvr = encodePvr(512, 512, px.data());
    EXPECT_EQ(pvr.size(), 1048628u);
    EXPECT_EQ(Bytes(pvr.begin() + 8, pvr.begin() + 16), (Bytes{0x72, 0x67, 0x62, 0x61, 8, 8, 8, 8}));
    EXPECT_TRUE(encodePvrCcz(0, 4, px.data()).empty());
}

TEST_F(TextureTest, BadImagesGiveNothingAndSayWhy) {
    Bytes png = pngOf(3, 2, kPixels);
    Bytes pvr = pvr3(kPixels);
    PvrOptions pvrtc;
    pvrtc.channels = "\x03\0\0\0";
    Bytes pvrtcFile = pvr3(kPixels, pvrtc);
    std::fill(pvrtcFile.begin() + 12, pvrtcFile.begin() + 16, 0);  // high word 0: enumerated format
    PvrOptions empty;
    empty.width = 0;
    PvrOptions huge;
    // 0x10000 squared is 2^32, which wraps to 0 in 32-bit arithmetic. The size limit has to catch
    // this before the product is compared with the 24 bytes supplied.
    huge.width = huge.height = 0x10000;
    PvrOptions overrun;
    overrun.metadata = metaBlock(3, {0, 2, 0});
    Bytes overrunFile = pvr3(kPixels, overrun);
    // Offset 8 in the block is the low byte of its size, after tag and key.
    overrunFile[52 + 8] = 0xff;  // block claims 255 bytes
    Bytes cczEncrypted = cczOf(pvr);
    cczEncrypted[3] = 'p';
    Bytes cczTruncated = cczOf(pvr);
    cczTruncated.resize(cczTruncated.size() - 10);

    struct Case { const char* label; Bytes file; const char* reason; };
    const Case cases[] = {
        {"empty", {}, "file is empty"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a PNG, PVR or CCZ"},
        {"png cut short", Bytes(png.begin(), png.begin() + png.size() / 2), "bad PNG"},
        {"png header only", Bytes(png.begin(), png.begin() + 8), "bad PNG"},
        {"pvr header cut", Bytes(pvr.begin(), pvr.begin() + 30), "truncated PVR header"},
        {"pvr pixels cut", Bytes(pvr.begin(), pvr.end() - 1), "pixel data truncated"},
        {"pvr compressed format", pvrtcFile, "compressed"},
        {"pvr no pixels", pvr3({}, empty), "no pixels"},
        {"pvr absurd size", pvr3(kPixels, huge), "too large"},
        {"pvr metadata overrun", overrunFile, "metadata"},
        {"pvr v2 other type", legacyPvr2(kPixels, 0x13), "not RGBA8888"},
        {"ccz not zlib", cczOf(pvr, 1), "not zlib"},
        {"ccz length too short", cczOf(pvr, 0, int64_t(pvr.size()) - 4), "longer than the header says"},
        {"ccz length too long", cczOf(pvr, 0, int64_t(pvr.size()) + 4), "header says"},
        {"ccz absurd length", cczOf(pvr, 0, 0x7fffffff), "bytes"},
        {"ccz truncated stream", cczTruncated, "does not inflate"},
        {"ccz header only", Bytes(cczTruncated.begin(), cczTruncated.begin() + 10), "truncated CCZ header"},
        {"ccz encrypted", cczEncrypted, "encrypted"},
        {"ccz around png", cczOf(png), "does not hold a PVR"},
        {"ccz around ccz", cczOf(cczOf(pvr)), "does not hold a PVR"},
        {"gzip around text", gzipOf(Bytes(100, 'x')), "does not hold a PVR"},
    };
    // The pool is not drained inside the loop, so a texture created on a failing path and left to
    // autorelease would still raise this count.
    std::size_t live = Ref::liveCount();
    for (const auto& c : cases) {
        std::string err;
        // One .pvr.ccz name goes with PNG, PVR and gzip bytes alike, so the expected reasons
        // depend on the content and not on the extension.
        EXPECT_EQ(decodeImage(c.file.data(), c.file.size(), "pic.pvr.ccz", &err), nullptr) << c.label;
        EXPECT_EQ(err.rfind("pic.pvr.ccz: ", 0), 0u) << c.label << ": " << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.label << ": " << err;
    }
    EXPECT_EQ(Ref::liveCount(), live);
}

TEST_F(TextureTest, CacheSharesTexturesByFullPathAndLogsBadFilesOnce) {
    ScratchDir dir;
    dir.write("pics/sheet.pvr.ccz", encodePvrCcz(3, 2, kPixels.data()));
    dir.write("pics/broken.png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    // Search paths are shared by the whole process; the last line of the test puts these back.
    auto saved = FileUtils::shared().getSearchPaths();
    FileUtils::shared().setSearchPaths({dir.path("pics")});
    auto& cache = TextureCache::shared();

    Texture* byName = cache.addImage("sheet.pvr.ccz");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getPath(), dir.path("pics/sheet.pvr.ccz"));
    AutoreleasePool::shared().drain();  // the cache keeps it alive
    // A bare name and the full path must lead to one cache entry, so the same pointer comes back.
    EXPECT_EQ(cache.addImage(dir.path("pics/sheet.pvr.ccz")), byName);
    EXPECT_EQ(cache.getTextureForKey("sheet.pvr.ccz"), byName);
    EXPECT_EQ(byName->getPixels(), kPixels);

    {
        LogCapture logs;
        EXPECT_EQ(cache.addImage("missing.png"), nullptr);
        EXPECT_EQ(cache.addImage("broken.png"), nullptr);
        ASSERT_EQ(logs.lines.size(), 2u);
        EXPECT_NE(logs.lines[0].find(dir.path("pics/missing.png")), std::string::npos) << logs.lines[0];
        EXPECT_NE(logs.lines[1].find(dir.path("pics/broken.png") + ": bad PNG"), std::string::npos) << logs.lines[1];
    }
    EXPECT_EQ(cache.getTextureForKey("broken.png"), nullptr);

    // The pool was drained after loading, so the cache holds the last reference and removal
    // destroys the texture at once. byName dangles from there on and must not be used.
    std::size_t live = Ref::liveCount();
    cache.removeTextureForKey("sheet.pvr.ccz");
    EXPECT_EQ(cache.getTextureForKey("sheet.pvr.ccz"), nullptr);
    EXPECT_EQ(Ref::liveCount(), live - 1);
    FileUtils::shared().setSearchPaths(saved);
}
