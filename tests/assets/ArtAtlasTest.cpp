// Digit atlases as the labels read them: one row of cells of exactly the glyph size in use,
// every cell holding a visible glyph, in order from the first character.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/asset/TextureCache.h"

namespace {

struct AtlasCase {
    const char* file;
    int glyphW, glyphH;
    int glyphs;  // '0'-'9' and ':' are 11; '.', '/', '0'-'9' are 12
};

void PrintTo(const AtlasCase& c, std::ostream* os) { *os << c.file; }

class ArtAtlas : public ::testing::TestWithParam<AtlasCase> {};

TEST_P(ArtAtlas, OneRowOfInkedGlyphCells) {
    const AtlasCase& c = GetParam();
    engine::Texture* t = engine::TextureCache::shared().addImage(std::string(CAIRNFOLDS_ASSETS_DIR) + "/" + c.file);
    ASSERT_NE(t, nullptr) << c.file;
    ASSERT_EQ(t->getPixelsWide(), c.glyphW * c.glyphs);
    ASSERT_EQ(t->getPixelsHigh(), c.glyphH);
    const auto& px = t->getPixels();
    for (int g = 0; g < c.glyphs; ++g) {
        int ink = 0, edge = 0;
        for (int y = 0; y < c.glyphH; ++y)
            for (int x = 0; x < c.glyphW; ++x) {
                bool on = px[(size_t(y) * t->getPixelsWide() + g * c.glyphW + x) * 4 + 3] > 128;
                ink += on;
                // A glyph spilling into its neighbour's cell shows as ink on the cell border.
                if (on && (x == 0 || x == c.glyphW - 1)) ++edge;
            }
        EXPECT_GT(ink, c.glyphW * c.glyphH / 20) << c.file << " glyph " << g << " is (nearly) empty";
        EXPECT_EQ(edge, 0) << c.file << " glyph " << g << " touches its cell's side";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryAtlas, ArtAtlas,
    ::testing::Values(AtlasCase{"shuzi_12x22.png", 12, 22, 11}, AtlasCase{"shuzi_13x17.png", 13, 17, 11},
                      AtlasCase{"shuzi_20x30.png", 20, 30, 11}, AtlasCase{"shuzi_20x30_2.png", 20, 30, 11},
                      AtlasCase{"shuzi_25x35.png", 25, 35, 11}, AtlasCase{"shuzi_25x35_02.png", 25, 35, 11},
                      AtlasCase{"zi_ljshuzi_13x19.png", 13, 19, 11}, AtlasCase{"zi_ljshuzi_28x38.png", 28, 38, 11},
                      AtlasCase{"xianshi.png", 12, 15, 12}),
    [](const ::testing::TestParamInfo<AtlasCase>& info) {
        std::string name = info.param.file;
        name.resize(name.size() - 4);  // ".png"
        return name;
    });

}  // namespace
