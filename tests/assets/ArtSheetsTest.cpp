// The built sprite sheets as the game loads them: every frame lies inside its texture without
// touching another, and the frames that a batch node draws sit on the texture it batches over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/asset/Plist.h"
#include "engine/asset/SpriteFrameCache.h"

namespace {

const std::string kDir = CAIRNFOLDS_ASSETS_DIR;

struct Box {
    std::string name;
    int x, y, w, h;  // area used in the texture, rotation applied
};

// Takes the frame names from the plist itself and the frames from the shared cache, so a name that
// is listed but did not load is reported. The checks are EXPECTs because gtest's ASSERTs need a
// function returning void; callers see a failed read as an empty or shorter list.
std::vector<Box> loadSheet(const std::string& sheet) {
    auto& cache = engine::SpriteFrameCache::shared();
    EXPECT_TRUE(cache.addSpriteFramesWithFile(kDir + "/" + sheet + ".plist", kDir + "/" + sheet + ".pvr.ccz"));
    std::string error;
    auto root = engine::readPlistFile(kDir + "/" + sheet + ".plist", &error);
    EXPECT_TRUE(root.has_value()) << error;
    std::vector<Box> boxes;
    if (!root) return boxes;
    for (const auto& [name, value] : (*root)["frames"].asValueMap()) {
        engine::SpriteFrame* f = cache.getSpriteFrameByName(name);
        EXPECT_NE(f, nullptr) << name;
        if (!f) continue;
        const std::string& path = f->getTexture()->getPath();
        // The lookup goes by name alone in a cache shared by all sheets, so this shows that the
        // frame found is this sheet's and not one of the same name from another sheet.
        EXPECT_NE(path.find(sheet + ".pvr.ccz"), std::string::npos) << name << " comes from " << path;
        engine::Rect r = f->getRect();
        int w = int(r.size.width), h = int(r.size.height);
        // The frame's size is that of the upright picture. A frame 40 wide and 100 high that is
        // stored rotated takes up 100 x 40 in the texture.
        if (f->isRotated()) std::swap(w, h);
        Box b{name, int(r.origin.x), int(r.origin.y), w, h};
        EXPECT_GE(b.x, 0) << name;
        EXPECT_GE(b.y, 0) << name;
        EXPECT_LE(b.x + b.w, f->getTexture()->getPixelsWide()) << name;
        EXPECT_LE(b.y + b.h, f->getTexture()->getPixelsHigh()) << name;
        boxes.push_back(b);
    }
    return boxes;
}

class ArtSheets : public ::testing::TestWithParam<const char*> {};

TEST_P(ArtSheets, FramesInsideTextureAndApart) {
    std::vector<Box> boxes = loadSheet(GetParam());
    ASSERT_FALSE(boxes.empty());
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            // Being clear of each other along one axis is enough. Shared edges are allowed: a box
            // at x 0 with width 10 is apart from one at x 10, but not from one at x 9 unless their
            // rows are clear of each other.
            bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
}

INSTANTIATE_TEST_SUITE_P(EverySheet, ArtSheets,
                         ::testing::Values("datapic1", "data_shenwu", "data_kuangtu", "data_wenzi", "data_menu"));

// Gems are batched over datapic1's texture, the depth choice's stars over data_menu's.
TEST(ArtSheets, BatchedFramesOnTheirBatchTexture) {
    const struct {
        const char* sheet;
        std::vector<std::string> frames;
    } batches[] = {
        {"datapic1", {"qizi_lv.png", "qizi_lan.png", "qizi_huang.png", "qizi_hong.png", "qizi_zi.png",
                      "qizi_cheng.png", "qizi_lv02.png", "qizi_lan02.png", "qizi_huang02.png",
                      "qizi_hong02.png", "qizi_zi02.png", "qizi_cheng02.png"}},
        {"data_menu", {"an_guanqia03.png"}},
    };
    for (const auto& batch : batches) {
        // loadSheet has already checked that each frame it returns uses this sheet's texture, so
        // finding the name in the list is all that is left to prove.
        std::vector<Box> boxes = loadSheet(batch.sheet);
        for (const std::string& name : batch.frames) {
            bool found = false;
            for (const Box& b : boxes) found = found || b.name == name;
            EXPECT_TRUE(found) << name << " is not in " << batch.sheet;
        }
    }
}

}  // namespace
