// Cost of loading sheet assets at start-up: reading a sheet plist, adding its frames, and
// decoding a .pvr.ccz and a PNG of the same picture, each against a baseline measured in the
// same run (the XML parse alone, zlib inflate alone, a copy of the pixels).
//   bench_assets [repeats]   (default 20)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <pugixml.hpp>
#include <zlib.h>

#include "engine/asset/Plist.h"
#include "engine/asset/SpriteFrameCache.h"
#include "engine/asset/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// The grid built below has 24 frames a row, so 600 frames fill 25 rows; cells of 42 by 40 then
// take 1008 by 1000 and fit the side of 1024.
constexpr int kFrames = 600, kSide = 1024;

// Builds the sheet description in memory, so the benchmark needs no asset file. Frame 25, for
// example, falls in column 1 of row 1 and gets the rectangle {{42,40},{40,38}}.
Value makeSheet() {
    ValueMap frames;
    for (int i = 0; i < kFrames; ++i) {
        int x = (i % 24) * 42, y = (i / 24) * 40;
        char rect[64], name[32];
        std::snprintf(rect, sizeof rect, "{{%d,%d},{40,38}}", x, y);
        std::snprintf(name, sizeof name, "frame_%03d.png", i);
        ValueMap f;
        f["aliases"] = ValueVector{};
        f["spriteOffset"] = "{0.5,-1}";
        f["spriteSize"] = "{40,38}";
        f["spriteSourceSize"] = "{42,40}";
        f["textureRect"] = rect;
        // Every third frame is marked rotated, so both orientations are exercised. The height test
        // holds for all rows here, as the last one starts at 960.
        f["textureRotated"] = i % 3 == 0 && y + 40 <= kSide;
        f["sourceColorRect"] = "{{1,1},{40,38}}";
        f["spriteTrimmed"] = true;
        frames[name] = f;
    }
    ValueMap meta{{"format", Value(3)}, {"textureFileName", Value("sheet.pvr.ccz")}, {"size", Value("{1024,1024}")}};
    return ValueMap{{"frames", Value(frames)}, {"metadata", Value(meta)}};
}

std::vector<uint8_t> makePicture() {
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &px[(size_t(y) * kSide + size_t(x)) * 4];
            // Opaque and fully transparent cells alternate like a chessboard on the same 42 by 40
            // grid as the frames. The colour bytes wrap at 256: x = 37 gives 259, stored as 3.
            bool inside = ((x / 42) + (y / 40)) % 2 == 0;
            p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 3), p[2] = uint8_t((x ^ y) & 0xF0), p[3] = inside ? 255 : 0;
        }
    return px;
}

std::vector<uint8_t> pngOf(const std::vector<uint8_t>& px) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = kSide, img.height = kSide, img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, this call only reports the size needed. The second call writes the
    // image and sets size to the bytes really used, to which the vector is then cut.
    png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// Returns the mean over the timed runs. f is called repeats + 1 times, since the first call is
// left out of the figure, and repeats must be above zero because it divides the total.
template <class F>
double msPerRun(int repeats, F&& f) {
    f();  // warm up
    auto t0 = Clock::now();
    for (int i = 0; i < repeats; ++i) f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / repeats;
}

void row(const char* what, double ours, const char* baselineName, double baseline) {
    std::printf("%-34s %9.3f ms   %-22s %9.3f ms   ratio %5.2f\n", what, ours, baselineName, baseline, ours / baseline);
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = 20;
    if (argc > 1) {
        repeats = std::atoi(argv[1]);
        // atoi gives 0 for text that does not start with a number, so "abc" is refused along with
        // "0" and "-3".
        if (repeats <= 0) {
            std::fprintf(stderr, "bench_assets: repeats must be a positive number, not '%s'\n", argv[1]);
            return 2;
        }
    }
    setLogToStderr(false);

    const std::string xml = writePlistString(makeSheet());
    // Creating and destroying the document is part of each run, so the baseline includes building
    // and freeing the tree.
    double parseOnly = msPerRun(repeats, [&] {
        pugi::xml_document doc;
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    });
    // Aborting on failure keeps a read that gives up early from being reported as a fast one.
    double readPlist = msPerRun(repeats, [&] {
        if (!readPlistString(xml)) std::abort();
    });
    // The sheet is rebuilt in every run, so this figure covers building the values as well as
    // writing them.
    double writePlist = msPerRun(repeats, [&] { writePlistString(makeSheet()); });

    auto picture = makePicture();
    // Both encodings are made once, before any decoding is timed, and the decoders read them from
    // memory, so neither encoding nor disk access enters the figures.
    auto ccz = encodePvrCcz(kSide, kSide, picture.data());
    auto png = pngOf(picture);
    // Allocating and zero-filling the output buffer is timed together with the inflate.
    double inflateOnly = msPerRun(repeats, [&] {
        std::vector<uint8_t> out(picture.size() + 52);
        uLongf n = out.size();
        uncompress(out.data(), &n, ccz.data() + 16, uLong(ccz.size() - 16));
    });
    double copyOnly = msPerRun(repeats, [&] {
        std::vector<uint8_t> copy(picture);
        // Reads one byte back, the alpha of the second pixel, so that the copy has a use.
        if (copy[7] != picture[7]) std::abort();
    });
    double decodeCcz = msPerRun(repeats, [&] {
        if (!decodeImage(ccz.data(), ccz.size(), "sheet.pvr.ccz")) std::abort();
        // Draining within each run keeps decoded textures from piling up across repeats, and puts
        // the cost of freeing them into the figure.
        AutoreleasePool::shared().drain();
    });
    double decodePng = msPerRun(repeats, [&] {
        if (!decodeImage(png.data(), png.size(), "sheet.png")) std::abort();
        AutoreleasePool::shared().drain();
    });

    Value sheet = *readPlistString(xml);
    Texture* texture = decodeImage(ccz.data(), ccz.size(), "sheet.pvr.ccz");
    // The texture has to be retained before the drain, or the pool could free it while the runs
    // below still need it. The release after them balances this.
    texture->retain();
    AutoreleasePool::shared().drain();
    double addFrames = msPerRun(repeats, [&] {
        if (!SpriteFrameCache::shared().addSpriteFramesWithDictionary(sheet, texture, "sheet.plist")) std::abort();
        // Emptying the cache lets the next run add all the frames afresh; the removal is timed
        // too.
        SpriteFrameCache::shared().removeSpriteFrames();
    });
    texture->release();

    std::printf("sheet: %d frames, plist %zu bytes; picture %dx%d, pvr.ccz %zu bytes, png %zu bytes; %d repeats\n",
                kFrames, xml.size(), kSide, kSide, ccz.size(), png.size(), repeats);
    row("read sheet plist", readPlist, "XML parse alone", parseOnly);
    row("write sheet plist", writePlist, "XML parse alone", parseOnly);
    row("add sheet frames (from Value)", addFrames, "XML parse alone", parseOnly);
    row("decode pvr.ccz", decodeCcz, "zlib inflate alone", inflateOnly);
    // The inflate baseline comes from the pvr.ccz data, so this ratio sets PNG decoding against
    // inflating a different stream of the same picture.
    row("decode png", decodePng, "zlib inflate alone", inflateOnly);
    row("decode pvr.ccz", decodeCcz, "copy of the pixels", copyOnly);
    // The goal is only printed for the reader: no figure is checked against it, and the exit
    // status is 0 even when it is missed.
    std::printf("goal: a %d-frame sheet plist reads in under 5 ms; pvr.ccz decode within 1.5x inflate\n", kFrames);
    return 0;
}
