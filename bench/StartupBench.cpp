// Cost of a headless start, from the game's launch (the core asset check, the first loading with
// its sheets, pictures, game data and sounds) to its first main-menu frame drawn, against the
// floor: reading every file that start opens and decoding each once with the plain libraries
// (XML lists parsed, sheets inflated, pictures decoded and kept; sounds read, as nothing plays
// them).
// The two run in turn, each start in a fresh game.
//   bench_startup [starts]   (default 40)
#include <png.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "BenchSupport.h"
#include "HeadlessGame.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// What a headless start opens (seen with strace), each file once.
std::vector<std::string> startFiles() {
    std::vector<std::string> files;
    for (const char* sheet : {"datapic1", "data_shenwu", "data_kuangtu", "data_wenzi", "data_menu"}) {
        files.push_back(std::string(sheet) + ".plist");
        files.push_back(std::string(sheet) + ".pvr.ccz");
    }
    for (const char* picture : {"background1.png", "background2.png", "background3.png", "background4.png",
                                "bg_xuanguan_00.png", "bg_zhucaidan.png", "zi_jiazai.png", "layer/leveldata.plist"})
        files.push_back(picture);
    for (const char* particle : {"bomb1", "bomb2", "bomb3", "stone2", "stone6", "dustParticle", "randomParticle",
                                 "liuxing", "shizi_v_2", "shizi_v_1", "shizi_h_2", "shizi_h_1"})
        files.push_back(std::string("particle/") + particle + ".plist");
    for (int id = 0; id <= Audio::kEffectCount; ++id) files.push_back(Audio::fileForId(id));
    return files;
}

bool endsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::vector<unsigned char> readAll(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char buf[1 << 16];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

// The floor of one start; returns the bytes it decoded, so that nothing is optimised away. The
// pictures are kept until the end, as a start keeps its textures: each gets memory of its own.
std::size_t readAndDecode(const std::vector<std::string>& paths) {
    std::size_t out = 0;
    std::vector<std::vector<unsigned char>> pictures;
    for (const std::string& path : paths) {
        std::vector<unsigned char> bytes = readAll(path);
        out += bytes.size();
        if (endsWith(path, ".plist")) {
            pugi::xml_document doc;
            out += doc.load_buffer(bytes.data(), bytes.size()) ? 1 : 0;
        } else if (endsWith(path, ".pvr.ccz") && bytes.size() > 16) {
            const uLongf len = uLongf(bytes[12]) << 24 | uLongf(bytes[13]) << 16 | uLongf(bytes[14]) << 8 | bytes[15];
            std::vector<unsigned char> inner(len);
            uLongf got = len;
            if (uncompress(inner.data(), &got, bytes.data() + 16, uLong(bytes.size() - 16)) == Z_OK) out += got;
            pictures.push_back(std::move(inner));
        } else if (endsWith(path, ".png")) {
            png_image image;
            std::memset(&image, 0, sizeof image);
            image.version = PNG_IMAGE_VERSION;
            if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
                image.format = PNG_FORMAT_RGBA;
                std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
                if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) out += rgba.size();
                pictures.push_back(std::move(rgba));
            }
        }
    }
    return out;
}

// One start of the game up to its first main-menu frame, drawn; the milliseconds it took.
double startGame(Renderer& renderer, int* framesStepped) {
    bench::startHeadlessGame(1);
    const auto t0 = bench::Clock::now();
    double ms = -1;
    {
        AppDelegate app;
        if (app.run()) {
            Director* d = Director::shared();
            RenderQueue* nothing = nullptr;
            int f = 0;
            for (; f < 600 && !(GameWorld::shared()->getMainMenu() &&
                                d->getRunningScene() == GameWorld::shared()->getMainMenu());
                 ++f)
                d->frame(1.0f / 60, nothing);
            renderer.beginFrame();
            d->drawScene(renderer);
            renderer.endFrame();
            ms = bench::msSince(t0);
            if (framesStepped) *framesStepped = f;
        }
        bench::stopHeadlessGame();
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const int starts = argc > 1 ? std::atoi(argv[1]) : 40;
    if (starts <= 0) {
        std::fprintf(stderr, "bench_startup: starts must be a positive number, not '%s'\n", argv[1]);
        return 2;
    }
    std::vector<std::string> paths;
    for (const std::string& f : startFiles()) paths.push_back(std::string(CAIRNFOLDS_ASSETS_DIR) + "/" + f);
    for (const std::string& p : paths)
        if (readAll(p).empty()) {
            std::fprintf(stderr, "bench_startup: cannot read %s\n", p.c_str());
            return 1;
        }
    auto renderer = Renderer::createOffscreen(480, 800);
    int stepped = 0;
    if (startGame(*renderer, &stepped) < 0) {
        std::fprintf(stderr, "bench_startup: the game did not start\n");
        return 1;
    }
    volatile std::size_t sink = readAndDecode(paths);
    // Each side times itself: the teardown of a start is not part of it.
    std::vector<double> ratios;
    double oursTotal = 0, floorTotal = 0;
    for (int i = 0; i < starts; ++i) {
        double ours, floor;
        auto floorOnce = [&] {
            const auto t0 = bench::Clock::now();
            sink = sink + readAndDecode(paths);
            return bench::msSince(t0);
        };
        if (i % 2 == 0) {
            ours = startGame(*renderer, nullptr);
            floor = floorOnce();
        } else {
            floor = floorOnce();
            ours = startGame(*renderer, nullptr);
        }
        oursTotal += ours;
        floorTotal += floor;
        ratios.push_back(ours / floor);
    }
    std::printf("start to the first main-menu frame (%d frames stepped, one drawn): ours %.2f ms, reading and decoding "
                "its %zu files alone %.2f ms (means of %d starts)\n",
                stepped, oursTotal / starts, paths.size(), floorTotal / starts, starts);
    std::printf("ratio %.2f (median of the paired starts; quartiles %.2f..%.2f); goal <= 1.10\n", bench::median(ratios),
                bench::quantile(ratios, 0.25), bench::quantile(ratios, 0.75));
    return 0;
}
