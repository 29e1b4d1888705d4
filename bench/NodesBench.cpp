// Per-frame and load costs of the playfield's heavier nodes, each against a baseline measured
// in the same run:
//  - particles: stepping and quad-building for the bomb and laser effects at full load, against
//    copying the same number of quads;
//  - tile map: reading a tall level map in CSV and zlib, against the bare XML parse of the same
//    document; drawing its ground layer, against copying as many quads.
//   bench_nodes [frames]   (default 600)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <zlib.h>

#include "engine/asset/TextureCache.h"
#include "engine/asset/TileMapInfo.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/TileMap.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// Fractional milliseconds from a steady clock, so an adjustment of the system time during a run
// cannot distort a result.
double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Counts quads and touches their memory, as a renderer's copy into its vertex buffer would.
class CopyQueue : public RenderQueue {
public:
    // The texture and blend function are ignored, which is why the baselines below may pass a null
    // texture. Each call overwrites the buffer from its start, while total keeps adding up across
    // calls and frames until the queue is destroyed.
    void drawQuads(Texture*, const BlendFunc&, const Quad* quads, std::size_t count) override {
        // The vector keeps its capacity when it shrinks, so memory is allocated when a call is
        // larger than any before it and not on every frame.
        buffer.resize(count);
        std::memcpy(buffer.data(), quads, count * sizeof(Quad));
        total += count;
    }
    std::vector<Quad> buffer;
    std::size_t total = 0;
};

// Settings for one effect with a steady load: lifespans of 0.4 to 0.8 s, speeds of 160 to 280, and
// an angle of 90 plus or minus 180, which covers the full circle. Size, rotation and alpha differ
// between start and end, so the particles have values to interpolate at each step.
ValueMap burst(int maxParticles) {
    return ValueMap{{"maxParticles", Value(maxParticles)}, {"particleLifespan", Value(0.6)},
                    {"particleLifespanVariance", Value(0.2)}, {"duration", Value(-1)},
                    {"angle", Value(90)}, {"angleVariance", Value(180)}, {"speed", Value(220)},
                    {"speedVariance", Value(60)}, {"gravityy", Value(-300)}, {"radialAcceleration", Value(-40)},
                    {"tangentialAcceleration", Value(30)}, {"startParticleSize", Value(24)},
                    {"finishParticleSize", Value(4)}, {"rotationEnd", Value(360)}, {"startColorRed", Value(1)},
                    {"startColorGreen", Value(0.6)}, {"startColorAlpha", Value(1)}, {"finishColorAlpha", Value(0)}};
}

// A plain 240 x 120 PNG for the tileset, written once (uncompressed image data in one IDAT).
std::string writeTilesetPicture() {
    const std::string path = "/tmp/cairnfolds_bench_tiles.png";
    const uint32_t w = 240, h = 120;
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < h; ++y) {
        // PNG puts a filter byte before each row, and 0 means the row is stored unfiltered. The
        // raw size is thus 120 * (1 + 240 * 4) = 115320 bytes.
        raw.push_back(0);
        for (uint32_t x = 0; x < w; ++x) raw.insert(raw.end(), {uint8_t(x), uint8_t(y), 90, 255});
    }
    // zsize goes in as the buffer's capacity and comes back from compress2 as the length actually
    // written, hence the resize afterwards.
    uLongf zsize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(zsize);
    compress2(z.data(), &zsize, raw.data(), uLong(raw.size()), 1);
    z.resize(zsize);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const std::vector<uint8_t>& body) {
        // PNG integers are big-endian: 240 is written as 0, 0, 0, 240.
        auto be = [&](uint32_t v) { png.insert(png.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); };
        be(uint32_t(body.size()));
        // The checksum covers the chunk's type and body but not its length, so those two are
        // joined before crc32 runs.
        std::vector<uint8_t> crcData(type, type + 4);
        crcData.insert(crcData.end(), body.begin(), body.end());
        png.insert(png.end(), crcData.begin(), crcData.end());
        be(uint32_t(crc32(0, crcData.data(), uInt(crcData.size()))));
    };
    // Width and height fill just the lowest byte of their four-byte fields, so neither may exceed
    // 255 here. The 8 and 6 are bit depth and colour type, RGBA, matching the four bytes pushed
    // per pixel.
    chunk("IHDR", {0, 0, 0, uint8_t(w), 0, 0, 0, uint8_t(h), 8, 6, 0, 0, 0});
    chunk("IDAT", z);
    chunk("IEND", {});
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
    return path;
}

// Builds an 8-column map as TMX text, with rows / 2 objects. The CSV path needs at least one row,
// because it removes a trailing separator unconditionally.
std::string tallMap(int rows, bool zlib, const std::string& picture = "g.png") {
    std::vector<uint32_t> gids(std::size_t(8) * rows);
    // Gids cycle through 1 to 8, the tileset's whole range, with every ninth cell empty (gid 0).
    // At 400 rows that makes 3200 cells, 356 of them empty and 2844 filled.
    for (std::size_t i = 0; i < gids.size(); ++i) gids[i] = i % 9 == 4 ? 0 : uint32_t(1 + i % 8);
    std::string data;
    if (zlib) {
        uLongf size = compressBound(uLong(gids.size() * 4));
        std::vector<uint8_t> out(size);
        // The gids are compressed as the machine's own uint32_t bytes, which match TMX's
        // little-endian order on a little-endian host.
        compress2(out.data(), &size, reinterpret_cast<const Bytef*>(gids.data()), uLong(gids.size() * 4), 9);
        static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // Base64 turns three bytes into four characters. The bounds checks keep bytes past the
        // compressed length out of the last group: with size 4, the second group holds one byte
        // and ends in "==".
        for (uLongf i = 0; i < size; i += 3) {
            uint32_t n = uint32_t(out[i]) << 16 | (i + 1 < size ? uint32_t(out[i + 1]) << 8 : 0) |
                         (i + 2 < size ? out[i + 2] : 0);
            // n has at most 24 bits, so the top six need no mask.
            data += abc[n >> 18];
            data += abc[(n >> 12) & 63];
            data += i + 1 < size ? abc[(n >> 6) & 63] : '=';
            data += i + 2 < size ? abc[n & 63] : '=';
        }
        data = "<data encoding=\"base64\" compression=\"zlib\">" + data + "</data>";
    } else {
        for (std::size_t i = 0; i < gids.size(); ++i) data += std::to_string(gids[i]) + (i % 8 == 7 ? ",\n" : ",");
        // The cell count is a multiple of 8, so the text ends in ",\n"; the two pops take off the
        // newline and then the comma.
        data.pop_back();
        data.pop_back();
        data = "<data encoding=\"csv\">\n" + data + "\n</data>";
    }
    std::string objects;
    // Objects step through the columns on every second row: i = 9 sits at x 60, y 1080. For 400
    // rows the last one is at y 23880, within the map's 24000 pixels.
    for (int i = 0; i < rows / 2; ++i)
        objects += "<object id=\"" + std::to_string(i + 1) + "\" x=\"" + std::to_string(60 * (i % 8)) + "\" y=\"" +
                   std::to_string(60 * (i * 2)) +
                   "\" width=\"60\" height=\"60\"><properties><property name=\"type\" type=\"int\" value=\"1\"/>"
                   "<property name=\"hp\" type=\"int\" value=\"3\"/></properties></object>";
    return "<map version=\"1.8\" orientation=\"orthogonal\" width=\"8\" height=\"" + std::to_string(rows) +
           "\" tilewidth=\"60\" tileheight=\"60\" infinite=\"0\"><tileset firstgid=\"1\" name=\"g\" tilewidth=\"60\" "
           "tileheight=\"60\" tilecount=\"8\" columns=\"4\"><image source=\"" + picture +
           "\" width=\"240\" height=\"120\"/></tileset><layer id=\"1\" name=\"background\" width=\"8\" height=\"" +
           std::to_string(rows) + "\">" + data + "</layer><objectgroup id=\"2\" name=\"object1\">" + objects +
           "</objectgroup></map>";
}

}  // namespace

int main(int argc, char** argv) {
    // A missing argument gives 600. Text that is not a number becomes 0 and is raised to 1, so the
    // divisions by frames below are always defined.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    setLogToStderr(false);
    const float dt = 1.0f / 60;

    // The bomb and the two laser effects alive at once: 12 systems of 200.
    std::vector<RefPtr<ParticleSystem>> systems;
    for (int i = 0; i < 12; ++i) {
        ParticleSystem* ps = ParticleSystem::createWithDictionary(burst(200));
        // Distinct fixed seeds make the systems differ from one another while keeping the load
        // repeatable between runs.
        ps->setRandomSeed(uint32_t(i + 1));
        systems.emplace_back(ps);
    }
    // Two simulated seconds pass untimed, well beyond the longest lifespan of 0.8 s, so the timing
    // starts after the first particles have expired and not during the initial build-up.
    for (int i = 0; i < 120; ++i)
        for (auto& ps : systems) ps->update(dt);
    CopyQueue queue;
    auto t0 = Clock::now();
    std::size_t live = 0;
    for (int f = 0; f < frames; ++f)
        for (auto& ps : systems) {
            ps->update(dt);
            ps->draw(queue, AffineTransform::identity());
            live += ps->getParticleCount();
        }
    const double particleMs = msSince(t0) / frames;
    // The average live count, rounded down, sets the size of the baseline copy.
    const std::size_t perFrame = live / std::size_t(frames);
    std::vector<Quad> same(perFrame);
    CopyQueue baselineQueue;
    t0 = Clock::now();
    // The baseline sends a frame's quads in one call, where the measured loop makes one draw per
    // system.
    for (int f = 0; f < frames; ++f) baselineQueue.drawQuads(nullptr, BlendFunc::ADDITIVE, same.data(), same.size());
    const double copyMs = msSince(t0) / frames;
    std::printf("particles: %zu live, %.3f ms/frame step+quads; baseline quad copy %.3f ms/frame; ratio %.1f\n",
                perFrame, particleMs, copyMs, copyMs > 0 ? particleMs / copyMs : 0.0);

    // A level of 8 x 400 cells with 200 objects.
    for (bool zlib : {false, true}) {
        const std::string xml = tallMap(400, zlib);
        // Loading costs far more than a frame, so it is repeated less often: 30 times for the
        // default 600 frames.
        const int loads = std::max(1, frames / 20);
        // Answers every file request with an empty optional; the tileset is written inline in the
        // map, so no external tileset file is needed.
        TmxFileReader none = [](const std::string&, std::string*) { return std::optional<std::string>(); };
        t0 = Clock::now();
        std::size_t cells = 0;
        for (int i = 0; i < loads; ++i) {
            auto map = parseTmx(xml, "bench.tmx", "", none);
            // A failed parse adds no cells, so it shows up as a printed count below 3200.
            cells += map ? map->layers[0].tiles.size() : 0;
        }
        const double parseMs = msSince(t0) / loads;
        t0 = Clock::now();
        for (int i = 0; i < loads; ++i) {
            pugi::xml_document doc;
            // load_buffer works on its own copy, so the same text can be parsed again in every
            // pass.
            doc.load_buffer(xml.data(), xml.size());
        }
        const double xmlMs = msSince(t0) / loads;
        std::printf("tile map %s: %zu cells, %.3f ms/load; baseline XML parse %.3f ms; ratio %.2f\n",
                    zlib ? "base64+zlib" : "csv", cells / std::size_t(loads), parseMs, xmlMs,
                    xmlMs > 0 ? parseMs / xmlMs : 0.0);
    }

    // The drawing test uses a picture that exists on disk, unlike the parsing test, whose default
    // g.png is just a name in the XML.
    auto info = parseTmx(tallMap(400, true, writeTilesetPicture()), "bench.tmx", "", nullptr);
    if (!info) return 1;
    // info is moved from here and must not be read afterwards.
    RefPtr<TileMap> map(TileMap::createWithInfo(std::move(*info)));
    // The name must match the layer written by tallMap. The pointer is raw, so map has to stay
    // alive until the drawing loop is done.
    TileLayer* ground = map->layerNamed("background");
    CopyQueue tileQueue;
    t0 = Clock::now();
    for (int f = 0; f < frames; ++f) ground->draw(tileQueue, AffineTransform::identity());
    const double tileMs = msSince(t0) / frames;
    // Derived from what the layer really submitted, so the baseline copies the same number of
    // quads per frame.
    const std::size_t tileQuads = tileQueue.total / std::size_t(frames);
    std::vector<Quad> tiles(tileQuads);
    CopyQueue tileBaseline;
    t0 = Clock::now();
    for (int f = 0; f < frames; ++f) tileBaseline.drawQuads(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, tiles.data(), tiles.size());
    const double tileCopyMs = msSince(t0) / frames;
    std::printf("tile layer draw: %zu quads, %.3f ms/frame; baseline quad copy %.3f ms/frame; ratio %.1f\n", tileQuads,
                tileMs, tileCopyMs, tileCopyMs > 0 ? tileMs / tileCopyMs : 0.0);
    // The nodes are let go before the texture cache is emptied, and the pool is drained last, so
    // pending releases are carried out before main returns.
    systems.clear();
    map.reset();
    TextureCache::shared().removeAllTextures();
    AutoreleasePool::shared().drain();
    return 0;
}
