// The widgets drawn with the real art into an offscreen target. The picture is saved under
// the build tree for a person to look at; the checks below hold for any art.
#include <gtest/gtest.h>

#include <filesystem>

#include "ProgressBar.h"
#include "Toast.h"
#include "Tool.h"
#include "engine/asset/FileUtils.h"
#include "engine/asset/SpriteFrameCache.h"
#include "engine/asset/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "extension/advance/SpriteButton.h"
#include "support/HeadlessFixture.h"

namespace {

namespace fs = std::filesystem;

// Draws one screen of widgets twice, before and after they change state, and compares single
// pixels of the two pictures. SetUp points the shared file search at the built assets, loads the
// sprite sheets and makes the renderer; draw renders the director's scene and returns its pixels,
// which at and same then read. Since the checks only relate pixels to each other, new art needs no
// new expected values. The search paths and caches are shared by the whole process, so TearDown
// puts them back.
class WidgetsScreenshotTest : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // The skip returns from SetUp here, before the search paths change and while renderer_ is
        // still null.
        if (!fs::exists(fs::path(CAIRNFOLDS_ASSETS_DIR) / "data_menu.plist")) GTEST_SKIP() << "assets not built";
        savedPaths_ = engine::FileUtils::shared().getSearchPaths();
        engine::FileUtils::shared().setSearchPaths({CAIRNFOLDS_ASSETS_DIR});
        for (const char* sheet : {"datapic1", "data_menu", "data_wenzi"})
            ASSERT_TRUE(engine::SpriteFrameCache::shared().addSpriteFramesWithFile(
                Tool::getFullPath(std::string(sheet) + ".plist"), Tool::getFullPath(std::string(sheet) + ".pvr.ccz")));
        // One pixel per design unit; the arithmetic in at() relies on this 480 by 800 size.
        renderer_ = engine::Renderer::createOffscreen(480, 800);
        ASSERT_NE(renderer_, nullptr);
    }
    void TearDown() override {
        // Null after a skipped SetUp, when there is nothing to undo. Otherwise the caches are
        // emptied while the renderer still exists, so no cached texture outlives it.
        if (renderer_) {
            engine::SpriteFrameCache::shared().removeSpriteFrames();
            engine::TextureCache::shared().removeAllTextures();
            engine::FileUtils::shared().setSearchPaths(savedPaths_);
        }
        renderer_.reset();
        HeadlessFixture::TearDown();
    }
    std::vector<uint8_t> draw(const std::string& saveAs = {}) {
        renderer_->beginFrame();
        director()->drawScene(*renderer_);
        if (!saveAs.empty()) {
            fs::path dir = fs::path(CAIRNFOLDS_BINARY_DIR) / "screenshots";
            fs::create_directories(dir);
            EXPECT_TRUE(renderer_->saveScreenshot((dir / saveAs).string()));
        }
        int w = 0, h = 0;
        return renderer_->readPixels(&w, &h);
    }
    // Pixel at design point (x, y): y up, rows stored top to bottom.
    static const uint8_t* at(const std::vector<uint8_t>& pixels, int x, int y) {
        // Four bytes per pixel, and the row is flipped: (240, 420) lies in row 799 - 420 = 379, at
        // byte (379 * 480 + 240) * 4 = 728640. x must stay within 0 to 479 and y within 0 to 799.
        return &pixels[(size_t(799 - y) * 480 + size_t(x)) * 4];
    }
    // Compares red, green and blue only; alpha is left out.
    static bool same(const uint8_t* a, const uint8_t* b) { return std::equal(a, a + 3, b); }

    std::unique_ptr<engine::Renderer> renderer_;
    std::vector<std::string> savedPaths_;
};

TEST_F(WidgetsScreenshotTest, ButtonsToastAndTimeBar) {
    auto* screen = engine::LayerColor::create(engine::RgbaColor{40, 90, 60, 255});
    runNode(screen);

    // The full value is 240, so the 120 set later fills half the bar.
    ProgressBar* bar = ProgressBar::create(240, Tool::getFrameByName("timecao01.png"),
                                           Tool::getFrameByName("timecao2.png"), engine::Vec2(0, 2));
    ASSERT_NE(bar, nullptr);
    bar->setPosition(211, 770);
    screen->addChild(bar);

    SpriteButton* start = SpriteButton::createWithFrame(Tool::getFrameByName("an_kaishi01.png"));
    SpriteButton* pressed = SpriteButton::createWithFrame(Tool::getFrameByName("an_jn.png"),
                                                          Tool::getFrameByName("an_jn02.png"));
    // Uses the same normal frame as the pressed button and sits at the same height, so one offset
    // from each centre hits the same spot of the art.
    SpriteButton* disabled = SpriteButton::createWithFrame(Tool::getFrameByName("an_jn.png"));
    ASSERT_TRUE(start && pressed && disabled);
    start->setPosition(240, 560);
    pressed->setPosition(150, 220);
    disabled->setPosition(330, 220);
    pressed->setZoomInOnHighlight(true);
    disabled->setEnable(false);
    for (SpriteButton* b : {start, pressed, disabled}) screen->addChild(b);
    advanceFrames(1);

    // The bar is placed by its centre, so its left edge is half a width to the left of x = 211.
    const int barLeft = int(211 - bar->getContentSize().width / 2);
    const int barWidth = int(bar->getContentSize().width);
    // The reference picture has to be taken before the bar, the press and the toast change
    // anything.
    auto empty = draw();
    bar->setValue(120);  // half of the clock
    press(150, 220);
    Toast* toast = Toast::create("", engine::Vec2(240, 420), 1.5f);
    if (auto* notice = engine::Sprite::createWithSpriteFrame(Tool::getFrameByName("zi_bky.png")))
        toast->setBackground(notice);
    screen->addChild(toast, 5);
    // Well inside the toast's 1.5 seconds, so it is still up when the second picture is drawn.
    advanceSeconds(0.3f);
    auto shown = draw("widgets.png");

    // The bar shows from its left edge to half its width, and nothing past that.
    EXPECT_FALSE(same(at(empty, barLeft + barWidth / 4, 772), at(shown, barLeft + barWidth / 4, 772)));
    // Three quarters along lies beyond the half that is filled, so this pixel must not have
    // changed.
    EXPECT_TRUE(same(at(empty, barLeft + barWidth * 3 / 4, 772), at(shown, barLeft + barWidth * 3 / 4, 772)));
    // The notice is on screen, and the disabled button is darker than its enabled twin.
    EXPECT_FALSE(same(at(empty, 240, 420), at(shown, 240, 420)));
    const uint8_t* twin = at(shown, 150 + 1, 220 - 12);
    const uint8_t* grey = at(shown, 330 + 1, 220 - 12);
    // The sum of the three channels serves as brightness, so the check does not depend on the
    // button's hue.
    EXPECT_LT(int(grey[0]) + grey[1] + grey[2], int(twin[0]) + twin[1] + twin[2]);
    // Ends the touch that was held through the second picture.
    release(150, 220);
}

}  // namespace
