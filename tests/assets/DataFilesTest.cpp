// The font and the ground tilesets in the built assets: real TrueType files with their
// licence, and tileset pictures whose tile grid matches the Tiled tileset beside them.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace
