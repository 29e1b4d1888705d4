// The font and the ground tilesets in the built assets: real TrueType files with their
// licence, and tilesets that the map reader loads and whose tiles repeat without seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/asset/TextureCache.h"
#include "engine/asset/TileMapInfo.h"
#include "engine/asset/Texture.h"
#include "engine/base/Ref.h"

namespace {

const std::string kAssets = CAIRNFOLDS_ASSETS_DIR;

std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t bigEndian32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

TEST(DataFiles, FontsAreTrueTypeWithTheirLicence) {
    for (const char* name : {"fonts/LiberationSans-Regular.ttf", "fonts/LiberationSans-Bold.ttf"}) {
        SCOPED_TRACE(name);
        const std::string font = readFile(kAssets + "/" + name);
        ASSERT_GT(font.size(), 10000u);
        EXPECT_EQ(bigEndian32(font, 0), 0x00010000u) << "TrueType outlines";
    }
    const std::string licence = readFile(kAssets + "/fonts/LiberationSans-LICENSE.txt");
    EXPECT_NE(licence.find("SIL Open Font License"), std::string::npos);
}

// A level map names its place's tileset as Tiled does, from a file beside it; the engine's
// map reader must find the picture and cut it into 60 x 60 tiles.
TEST(DataFiles, EachPlaceHasATilesetTheMapReaderLoads) {
    for (int place = 1; place <= 4; ++place) {
        const std::string name = "tiles" + std::to_string(place);
        SCOPED_TRACE(name);
        const std::string png = readFile(kAssets + "/layer/" + name + ".png");
        ASSERT_GT(png.size(), 24u);
        ASSERT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
        const uint32_t w = bigEndian32(png, 16), h = bigEndian32(png, 20);  // IHDR
        ASSERT_EQ(w % 60, 0u);
        ASSERT_EQ(h % 60, 0u);

        const std::string tmx =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"8\" "
            "height=\"1\" tilewidth=\"60\" tileheight=\"60\" infinite=\"0\">\n"
            " <tileset firstgid=\"1\" source=\"" + name + ".tsx\"/>\n"
            " <layer id=\"1\" name=\"background\" width=\"8\" height=\"1\">\n"
            "  <data encoding=\"csv\">1,2,3,4,5,6,7,8</data>\n"
            " </layer>\n"
            "</map>\n";
        std::string error;
        auto map = engine::parseTmx(tmx, "fixture.tmx", kAssets + "/layer", engine::defaultTmxFileReader(), &error);
        ASSERT_TRUE(map) << error;
        ASSERT_EQ(map->tilesets.size(), 1u);
        const engine::TilesetInfo& set = map->tilesets[0];
        EXPECT_EQ(set.tileWidth, 60);
        EXPECT_EQ(set.tileHeight, 60);
        EXPECT_EQ(set.columns, int(w / 60));
        EXPECT_EQ(set.tileCount, int((w / 60) * (h / 60)));
        EXPECT_EQ(set.imageWidth, int(w));
        EXPECT_EQ(set.imageHeight, int(h));
        EXPECT_TRUE(std::filesystem::is_regular_file(set.imagePath)) << set.imagePath;
        // The last tile sits in the picture's bottom-right corner.
        const engine::Rect last = set.rectForLocalId(set.tileCount - 1, set.columns);
        EXPECT_EQ(last.origin.x + last.size.width, float(w));
        EXPECT_EQ(last.origin.y + last.size.height, float(h));
    }
}

// Maps repeat tiles side by side, so each tile's opposite edges must meet as smoothly as any
// two neighbouring pixel columns inside it. The surface tile (id 6) has a lip on top and only
// wraps sideways.
TEST(DataFiles, TilesMeetWithoutSeams) {
    for (int place = 1; place <= 4; ++place) {
        const std::string path = kAssets + "/layer/tiles" + std::to_string(place) + ".png";
        const std::string bytes = readFile(path);
        std::string error;
        engine::Texture* tex = engine::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                     bytes.size(), path, &error);
        ASSERT_NE(tex, nullptr) << error;
        const int w = tex->getPixelsWide(), h = tex->getPixelsHigh();
        const auto& px = tex->getPixels();
        auto at = [&](int x, int y, int c) { return int(px[(size_t(y) * w + x) * 4 + c]); };
        // Median over the tile's lines of the colour difference between pixel columns a and b
        // (or rows, when `rows`): a pebble touching an edge is a feature, a seam runs the
        // whole length.
        auto diff = [&](int ox, int oy, int a, int b, bool rows) {
            std::vector<int> d;
            for (int k = 0; k < 60; ++k) {
                int sum = 0;
                for (int c = 0; c < 3; ++c)
                    sum += rows ? std::abs(at(ox + k, oy + a, c) - at(ox + k, oy + b, c))
                                : std::abs(at(ox + a, oy + k, c) - at(ox + b, oy + k, c));
                d.push_back(sum);
            }
            std::nth_element(d.begin(), d.begin() + 30, d.end());
            return double(d[30]);
        };
        for (int id = 0; id < (w / 60) * (h / 60); ++id) {
            SCOPED_TRACE(path + " tile " + std::to_string(id));
            const int ox = (id % (w / 60)) * 60, oy = (id / (w / 60)) * 60;
            for (bool rows : {false, true}) {
                if (rows && id == 6) continue;
                double inside = 0;
                for (int k = 1; k < 60; ++k) inside += diff(ox, oy, k - 1, k, rows);
                inside /= 59;
                EXPECT_LT(diff(ox, oy, 59, 0, rows), 2 * inside + 2) << (rows ? "top and bottom" : "left and right");
            }
        }
    }
    engine::AutoreleasePool::shared().drain();
}

}  // namespace
