// The built treasure sheet: every artifact's fragments, placed where the backpack puts them,
// rebuild the whole artifact picture with no gap, no overlap and no empty fragment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../tools/assets/art/FragmentLayout.h"
#include "FramePixels.h"

namespace {

// Both arguments count from 0 while the names count from 1, and a negative fragment asks for the
// whole picture: (0, -1) gives mibao_01.png and (0, 2) gives mibao_01_3.png.
std::string frameName(int type, int fragment) {
    char b[32];
    if (fragment < 0)
        std::snprintf(b, sizeof b, "mibao_%02d.png", type + 1);
    else
        std::snprintf(b, sizeof b, "mibao_%02d_%d.png", type + 1, fragment + 1);
    return b;
}

class ArtFragments : public ::testing::TestWithParam<int> {
protected:
    // Runs once before the first treasure's test. A failure is only recorded here and then
    // asserted by each test, so every treasure reports a missing sheet.
    static void SetUpTestSuite() {
        std::string dir = CAIRNFOLDS_ASSETS_DIR;
        loaded_ = engine::SpriteFrameCache::shared().addSpriteFramesWithFile(
            dir + "/data_shenwu.plist", dir + "/data_shenwu.pvr.ccz");
    }
    static bool loaded_;
};
bool ArtFragments::loaded_ = false;

TEST_P(ArtFragments, FragmentsRebuildTheWholePicture) {
    ASSERT_TRUE(loaded_) << "data_shenwu sheet missing or unreadable in " << CAIRNFOLDS_ASSETS_DIR;
    const int type = GetParam();
    auto& cache = engine::SpriteFrameCache::shared();
    engine::SpriteFrame* wholeFrame = cache.getSpriteFrameByName(frameName(type, -1));
    ASSERT_NE(wholeFrame, nullptr);
    Pixels whole = untrimmed(wholeFrame);
    ASSERT_EQ(whole.w, art::kTreasureSize);
    ASSERT_EQ(whole.h, art::kTreasureSize);

    // Panel space, y down, with the whole picture's top-left at (0, 0).
    const int left = art::kTreasureCentreX - whole.w / 2, top = art::kTreasureCentreY + whole.h / 2;
    std::vector<int> cover(size_t(whole.w) * whole.h, 0);
    Pixels rebuilt{whole.w, whole.h, std::vector<uint8_t>(whole.rgba.size(), 0)};
    const auto& points = art::fragmentPoints(type);
    // The index of a point is also the fragment's number in its frame name, so the order of the
    // layout's points must match the numbering in the sheet.
    for (size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE(frameName(type, int(k)));
        engine::SpriteFrame* f = cache.getSpriteFrameByName(frameName(type, int(k)));
        ASSERT_NE(f, nullptr);
        Pixels frag = untrimmed(f);
        // The sprite is centred on its position, shifted down with the rest of the set.
        double cx = points[k].x - left, cy = top - (points[k].y - art::kFragmentShiftDown);
        ASSERT_EQ(frag.w % 2, 0);
        ASSERT_EQ(frag.h % 2, 0);
        // The even sizes asserted above make the halves exact: a fragment 40 wide centred on 100
        // covers columns 80 to 119.
        int ox = int(cx) - frag.w / 2, oy = int(cy) - frag.h / 2;
        int opaque = 0;
        for (int y = 0; y < frag.h; ++y)
            for (int x = 0; x < frag.w; ++x) {
                const uint8_t* p = frag.at(x, y);
                // Fully transparent pixels count neither as cover nor as overlap, and they may
                // hang outside the picture.
                if (!p[3]) continue;
                ++opaque;
                int X = ox + x, Y = oy + y;
                // Must come before the two writes below, which use X and Y as indexes into buffers
                // of the whole picture's size.
                ASSERT_TRUE(X >= 0 && Y >= 0 && X < whole.w && Y < whole.h)
                    << "fragment pixel outside the picture at " << X << "," << Y;
                ++cover[size_t(Y) * whole.w + X];
                std::copy_n(p, 4, &rebuilt.rgba[(size_t(Y) * whole.w + X) * 4]);
            }
        // Each fragment is something a player can see, not a sliver.
        EXPECT_GT(opaque, whole.w * whole.h / int(points.size()) / 4);
    }

    int gaps = 0, overlaps = 0, differing = 0;
    for (int y = 0; y < whole.h; ++y)
        for (int x = 0; x < whole.w; ++x) {
            int n = cover[size_t(y) * whole.w + x];
            const uint8_t* a = whole.at(x, y);
            const uint8_t* b = rebuilt.at(x, y);
            if (a[3] && n == 0) ++gaps;
            if (n > 1) ++overlaps;
            // Where fragments overlap, the last one copied has won, so colours are compared only
            // under a single fragment. A fragment pixel over a transparent part of the whole
            // picture lands here too, and its alpha makes it differ.
            if (n == 1)
                for (int c = 0; c < 4; ++c)
                    if (std::abs(int(a[c]) - int(b[c])) > 2) {
                        ++differing;
                        break;
                    }
        }
    EXPECT_EQ(gaps, 0);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(differing, 0);
}

// The end of the range is left out, so the types are 0 to 11, the pictures mibao_01 to mibao_12.
INSTANTIATE_TEST_SUITE_P(EveryTreasure, ArtFragments, ::testing::Range(0, 12));

}  // namespace
