// The font and the ground tilesets in the built assets: real TrueType files with their
// licence, and tileset pictures whose tile grid matches the Tiled tileset beside them.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/asset/TextureCache.h"
#include "engine/asset/Texture2D.h"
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

TEST(DataFiles, EachPlaceHasATilesetOfSixtyPointTiles) {
    for (int place = 1; place <= 4; ++place) {
        const std::string base = kAssets + "/layer/tiles" + std::to_string(place);
        SCOPED_TRACE(base);
        const std::string png = readFile(base + ".png");
        ASSERT_GT(png.size(), 24u);
        ASSERT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
        const uint32_t w = bigEndian32(png, 16), h = bigEndian32(png, 20);  // IHDR
        EXPECT_EQ(w % 60, 0u);
        EXPECT_EQ(h % 60, 0u);

        pugi::xml_document tsx;
        ASSERT_TRUE(tsx.load_file((base + ".tsx").c_str()));
        const pugi::xml_node set = tsx.child("tileset");
        EXPECT_EQ(set.attribute("tilewidth").as_int(), 60);
        EXPECT_EQ(set.attribute("tileheight").as_int(), 60);
        EXPECT_EQ(set.attribute("columns").as_uint(), w / 60);
        EXPECT_EQ(set.attribute("tilecount").as_uint(), (w / 60) * (h / 60));
        const pugi::xml_node image = set.child("image");
        EXPECT_EQ(std::string(image.attribute("source").as_string()), "tiles" + std::to_string(place) + ".png");
        EXPECT_EQ(image.attribute("width").as_uint(), w);
        EXPECT_EQ(image.attribute("height").as_uint(), h);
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
        engine::Texture2D* tex = engine::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()),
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
