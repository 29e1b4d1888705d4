/*
 * Checks that sprite sheets load into named frames with the right rectangle, offset, size and
 * turn. Helpers paint a tiny sheet and describe it in each of the four list formats, so a single
 * set of expectations serves them all. The fixture writes the texture to a scratch folder, points
 * the shared FileUtils at it, and empties the shared caches before and after each test. It also
 * compares the count of live objects, so a frame or texture that is not released fails the test.
 * Other tests cover a larger sheet, broken sheets and frames added by hand.
 */
#include <gtest/gtest.h>

#include "AssetTestUtil.h"
#include "engine/asset/FileUtils.h"
#include "engine/asset/Plist.h"
#include "engine/asset/SpriteFrameCache.h"
#include "engine/asset/TextureCache.h"
#include "engine/base/Ref.h"

using namespace engine;
using assettest::LogCapture;
using assettest::ScratchDir;
using Bytes = std::vector<uint8_t>;

namespace {

// The sheet's width and height in pixels. The "{8,8}" in the metadata and the "8x8" in an expected
// message repeat it and have to change with it.
constexpr int kTex = 8;

// Reads four bytes a pixel in rows without padding: (4,1) in a sheet 8 wide starts at byte (8 + 4)
// * 4 = 48. Nothing checks the range, so x and y must lie inside the texture.
uint32_t pixelAt(const Texture* t, int x, int y) {
    const uint8_t* p = t->getPixels().data() + (size_t(y) * size_t(t->getPixelsWide()) + size_t(x)) * 4;
    // Widened before the shift, since a byte of 128 or more shifted by 24 does not fit a signed
    // int.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The frame's pixels as they should appear on screen, rows top first, undoing the sheet's
// clockwise turn: upright (u, v) of a w x h frame at (x, y) sits at (x + h-1-v, y + u).
std::vector<uint32_t> uprightPixels(const SpriteFrame* f) {
    std::vector<uint32_t> out;
    int x = int(f->getRect().origin.x), y = int(f->getRect().origin.y);
    // These are the upright sizes. A turned frame covers h columns and w rows of the sheet.
    int w = int(f->getRect().size.width), h = int(f->getRect().size.height);
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u)
            out.push_back(f->isRotated() ? pixelAt(f->getTexture(), x + h - 1 - v, y + u)
                                         : pixelAt(f->getTexture(), x + u, y + v));
    // For the turned frame at (4,0), 3 wide and 2 high, the upright pixel (0,0) was read from
    // (5,0) and (2,1) from (4,2).
    return out;
}

// An 8x8 sheet: "plain" 3x2 upright at (0,0), the same picture turned clockwise at (4,0)
// (2 wide, 3 high), and a 2x2 trimmed piece at (0,4).
Bytes sheetPixels() {
    // Starts out fully transparent, so pixels that belong to no frame differ from the painted
    // ones.
    Bytes px(kTex * kTex * 4, 0);
    auto put = [&](int x, int y, uint8_t r, uint8_t g) {
        uint8_t* p = px.data() + (size_t(y) * kTex + size_t(x)) * 4;
        p[0] = r, p[1] = g, p[2] = 200, p[3] = 255;
    };
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 3; ++u) {
            // Red counts columns and green counts rows, so all six pixels differ and a wrong turn
            // or a mirrored copy shows up.
            put(u, v, uint8_t(10 + u), uint8_t(20 + v));
            // Row v of the picture becomes a column, counted from the right, and u becomes the
            // row: the top row fills column 5 and the second row column 4.
            put(4 + (2 - 1 - v), u, uint8_t(10 + u), uint8_t(20 + v));
        }
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 2; ++u) put(u, 4 + v, 99, 99);
    return px;
}

// Describes one frame in the keys of the given format. The rectangle has the upright size even
// when the frame is turned, and the offset runs from the centre with y up. Formats 0 and 1 have no
// key for the turn, and aliases are written for format 3 alone.
ValueMap frameDict(int format, Rect r, bool rotated, Vec2 offset, Size source, std::vector<std::string> aliases = {}) {
    auto pt = [](float a, float b) {
        char buf[64];
        // %g drops needless zeros, so 3.0f is written as "3" and a point looks like "{3,2}".
        std::snprintf(buf, sizeof buf, "{%g,%g}", a, b);
        return std::string(buf);
    };
    auto rc = [&](Rect q) { return "{" + pt(q.origin.x, q.origin.y) + "," + pt(q.size.width, q.size.height) + "}"; };
    ValueMap d;
    if (format == 0) {
        d["x"] = int(r.origin.x), d["y"] = int(r.origin.y), d["width"] = int(r.size.width), d["height"] = int(r.size.height);
        d["offsetX"] = offset.x, d["offsetY"] = offset.y;
        // The height is written negative on purpose. The tests expect the same positive size from
        // every format, so the loader has to drop the sign.
        d["originalWidth"] = int(source.width), d["originalHeight"] = -int(source.height);
    } else if (format <= 2) {
        d["frame"] = rc(r);
        d["offset"] = pt(offset.x, offset.y);
        d["sourceSize"] = pt(source.width, source.height);
        if (format == 2) {
            d["rotated"] = rotated;
            // This rectangle counts from the top left with y down, so the y offset changes sign.
            // For "trim.png", a 2x2 part of a 4x4 picture with offset (0,1), x is 2 + 0 - 1 = 1
            // and y is 2 - 1 - 1 = 0.
            float crx = source.width / 2 + offset.x - r.size.width / 2, cry = source.height / 2 - offset.y - r.size.height / 2;
            d["sourceColorRect"] = rc(Rect(crx, cry, r.size.width, r.size.height));
        }
    } else {
        d["textureRect"] = rc(r);
        d["spriteSize"] = pt(r.size.width, r.size.height);
        d["spriteOffset"] = pt(offset.x, offset.y);
        d["spriteSourceSize"] = pt(source.width, source.height);
        d["textureRotated"] = rotated;
        // Compares widths alone, which is enough for the frames built here: 4 against 2 for the
        // trimmed one, equal for the others.
        d["spriteTrimmed"] = source.width != r.size.width;
        ValueVector a;
        for (auto& s : aliases) a.push_back(s);
        d["aliases"] = a;
    }
    return d;
}

Value tinySheet(int format, const std::string& textureName = "tiny.pvr.ccz") {
    ValueMap frames;
    frames["plain.png"] = frameDict(format, Rect(0, 0, 3, 2), false, {}, Size(3, 2), {"plain_alias.png"});
    // Trimmed out of a 4x4 picture whose opaque part starts one pixel in from the left.
    frames["trim.png"] = frameDict(format, Rect(0, 4, 2, 2), false, Vec2(0, 1), Size(4, 4));
    // Left out of the older formats, which could not say that it is turned.
    if (format >= 2) frames["rot.png"] = frameDict(format, Rect(4, 0, 3, 2), true, {}, Size(3, 2));
    ValueMap root;
    root["frames"] = frames;
    if (format == 0) {
        // Names no texture, so whoever loads a format 0 sheet has to pass the texture's name.
        root["texture"] = ValueMap{{"width", Value(kTex)}, {"height", Value(kTex)}};
    } else {
        root["metadata"] = ValueMap{{"format", Value(format)}, {"textureFileName", Value(textureName)},
                                    {"size", Value("{8,8}")}};
    }
    return root;
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Start from empty caches, whatever earlier tests left there.
        SpriteFrameCache::shared().removeSpriteFrames();
        TextureCache::shared().removeAllTextures();
        AutoreleasePool::shared().drain();
        // Counted after the pool is drained, so objects that were merely waiting for release do
        // not raise the starting number.
        liveBefore_ = Ref::liveCount();
        saved_ = FileUtils::shared().getSearchPaths();
        // Makes the bare name "tiny.pvr.ccz" resolve to the file written below.
        FileUtils::shared().setSearchPaths({dir.path()});
        Bytes px = sheetPixels();
        dir.write("tiny.pvr.ccz", encodePvrCcz(kTex, kTex, px.data()));
    }
    // The caches and the pool must let go of their references before the count is compared, or
    // objects still held there would look like leaks.
    void TearDown() override {
        SpriteFrameCache::shared().removeSpriteFrames();
        TextureCache::shared().removeAllTextures();
        AutoreleasePool::shared().drain();
        FileUtils::shared().setSearchPaths(saved_);
        EXPECT_EQ(Ref::liveCount(), liveBefore_) << "frames or textures leaked";
    }
    std::string writeSheet(const std::string& name, const Value& sheet) {
        return dir.write(name, writePlistString(sheet));
    }

    ScratchDir dir;
    // Refers to the one shared cache, which outlives the fixture; that is why it has to be emptied
    // on both sides of a test.
    SpriteFrameCache& cache = SpriteFrameCache::shared();

private:
    std::vector<std::string> saved_;
    std::size_t liveBefore_ = 0;
};

}  // namespace

TEST_F(SpriteFrameCacheTest, EveryFormatGivesTheSameFrames) {
    for (int format = 0; format <= 3; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        std::string plist = writeSheet("tiny" + std::to_string(format) + ".plist", tinySheet(format));
        // Formats 1 to 3 get an empty name, which leaves the texture to the sheet's metadata.
        ASSERT_TRUE(cache.addSpriteFramesWithFile(plist, format == 0 ? "tiny.pvr.ccz" : ""));

        SpriteFrame* plain = cache.getSpriteFrameByName("plain.png");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->getName(), "plain.png");
        EXPECT_EQ(plain->getRect(), Rect(0, 0, 3, 2));
        EXPECT_FALSE(plain->isRotated());
        EXPECT_EQ(plain->getOriginalSize(), Size(3, 2));
        // Compares pointers: the frame must use the cached texture itself and not a second load of
        // it.
        EXPECT_EQ(plain->getTexture(), TextureCache::shared().getTextureForKey("tiny.pvr.ccz"));

        SpriteFrame* trim = cache.getSpriteFrameByName("trim.png");
        ASSERT_NE(trim, nullptr);
        EXPECT_EQ(trim->getRect(), Rect(0, 4, 2, 2));
        EXPECT_EQ(trim->getOffset(), Vec2(0, 1));
        EXPECT_EQ(trim->getOriginalSize(), Size(4, 4));

        if (format >= 2) {
            SpriteFrame* rot = cache.getSpriteFrameByName("rot.png");
            ASSERT_NE(rot, nullptr);
            EXPECT_TRUE(rot->isRotated());
            EXPECT_EQ(rot->getRect(), Rect(4, 0, 3, 2));  // upright size, not the stored 2x3
            // Equal once the turn is undone, which ties the rectangle, the turn flag and the
            // direction of the turn together.
            EXPECT_EQ(uprightPixels(rot), uprightPixels(plain));
        }
        // An alias leads to the same frame object, not to an equal copy.
        if (format == 3) EXPECT_EQ(cache.getSpriteFrameByName("plain_alias.png"), plain);
        // Without this the next format could pass on the frames left by this one.
        cache.removeSpriteFrames();
    }
}

TEST_F(SpriteFrameCacheTest, PackerSheetTrimAndRotationFollowTheFileConventions) {
    // The checked-in sheet is as a packer writes it; its texture is made here.
    auto text = FileUtils::shared().getString(std::string(CAIRNFOLDS_TEST_DATA) + "/asset/packer_sheet.plist");
    ASSERT_TRUE(text);
    std::string plist = dir.write("sheets/packer_sheet.plist", *text);
    // Plain opaque white will do, because this test looks at rectangles and offsets; the size
    // matters, since the frames have to fit in it.
    Bytes px(512 * 256 * 4, 255);
    dir.write("sheets/packer_sheet.pvr.ccz", encodePvrCcz(512, 256, px.data()));
    // Found beside the plist, through the metadata, though the search path is elsewhere.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));

    SpriteFrame* hero = cache.getSpriteFrameByName("hero.png");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("hero_copy.png"), hero);
    EXPECT_EQ(hero->getRect(), Rect(2, 2, 251, 181));
    EXPECT_EQ(hero->getOriginalSize(), Size(256, 256));
    // y-up offset: the trimmed part sits flush with the bottom, which is where the file's
    // top-left sourceColorRect {{3,75},{251,181}} puts it in a 256-high picture.
    Size src = hero->getOriginalSize(), w = hero->getRect().size;
    // Half the free margin plus the offset gives the corner. Across, the margin is (256 - 251) / 2
    // = 2.5, so reaching 3 takes an offset of 0.5; upwards it is (256 - 181) / 2 = 37.5, so
    // reaching 0 takes -37.5.
    Vec2 bottomLeft((src.width - w.width) / 2 + hero->getOffset().x, (src.height - w.height) / 2 + hero->getOffset().y);
    EXPECT_EQ(bottomLeft, Vec2(3, 0));
    // The same corner worked out from the top: 256 - (75 + 181) = 0.
    EXPECT_EQ(src.height - (75 + 181), bottomLeft.y);

    SpriteFrame* flag = cache.getSpriteFrameByName("flag.png");
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->isRotated());
    // The size is the upright one. In the sheet the turned frame takes 40 columns from 255 and 100
    // rows from 2, which fits in 512x256.
    EXPECT_EQ(flag->getRect(), Rect(255, 2, 100, 40));
}

TEST_F(SpriteFrameCacheTest, BadSheetsLogOneLineAndAddNothing) {
    // The tiny sheet with some keys of "plain.png" replaced.
    auto withFrame = [](std::initializer_list<std::pair<const char*, Value>> changes) {
        Value s = tinySheet(3);
        // Changes "plain.png" alone, so "trim.png" stays valid and can show whether part of a bad
        // sheet got in.
        for (const auto& [key, v] : changes) s.asValueMap()["frames"].asValueMap()["plain.png"].asValueMap()[key] = v;
        return writePlistString(s);
    };
    Value badFormat = tinySheet(3);
    badFormat.asValueMap()["metadata"].asValueMap()["format"] = 7;
    Value noFrames = ValueMap{{"metadata", tinySheet(3)["metadata"]}};
    Value missingTexture = tinySheet(3, "nowhere.pvr.ccz");
    Value noTextureName = tinySheet(3);
    noTextureName.asValueMap()["metadata"].asValueMap().erase("textureFileName");
    Value frame1NoRect = tinySheet(1);
    frame1NoRect.asValueMap()["frames"].asValueMap()["plain.png"].asValueMap().erase("frame");

    struct Case { const char* label; std::string contents; const char* reason; };
    const Case cases[] = {
        {"truncated", writePlistString(tinySheet(3)).substr(0, 300), "XML error"},
        {"not a sheet", writePlistString(noFrames), "no \"frames\""},
        {"unknown format", writePlistString(badFormat), "not 0 to 3"},
        {"texture missing", writePlistString(missingTexture), "nowhere.pvr.ccz: "},
        {"no texture named", writePlistString(noTextureName), "no texture named"},
        {"absolute texture", writePlistString(tinySheet(3, "/etc/shadow")), "texture refused: the name \"/etc/shadow\" is absolute"},
        {"climbing texture", writePlistString(tinySheet(3, "../../tiny.pvr.ccz")), "leaves the assets folder"},
        {"bad rect", withFrame({{"textureRect", "{{0,0},{3}}"}}), "bad \"textureRect\""},
        {"rect with words", withFrame({{"textureRect", "{{0,0},{3,two}}"}}), "bad \"textureRect\""},
        {"outside texture", withFrame({{"textureRect", "{{6,0},{3,2}}"}}), "outside the 8x8 texture"},
        // 3 wide upright but stored 2 wide: fits only if the turn is ignored.
        {"rotated outside", withFrame({{"textureRotated", true}, {"textureRect", "{{0,6},{3,2}}"}}), "rotated, outside"},
        {"negative size", withFrame({{"spriteSize", "{-3,2}"}}), "negative size"},
        {"not finite", withFrame({{"spriteOffset", "{1e39,0}"}}), "bad \"spriteOffset\""},
        {"alias not a string", withFrame({{"aliases", ValueVector{Value(5)}}}), "alias"},
        {"format 1 without frame", writePlistString(frame1NoRect), "has no \"frame\""},
    };
    for (const auto& c : cases) {
        std::string path = dir.write(std::string("bad_") + c.label + ".plist", c.contents);
        // Made anew in each round, so the count below covers this load alone.
        LogCapture logs;
        EXPECT_FALSE(cache.addSpriteFramesWithFile(path)) << c.label;
        ASSERT_EQ(logs.lines.size(), 1u) << c.label;
        EXPECT_NE(logs.lines[0].find(c.reason), std::string::npos) << c.label << ": " << logs.lines[0];
        // This case is let off because its line is expected to name the texture and not the sheet.
        if (std::string(c.label) != "texture missing")
            EXPECT_EQ(logs.lines[0].rfind(path + ": ", 0), 0u) << c.label << ": " << logs.lines[0];
        // Nothing half-loaded: the good frames of the bad sheet are absent too.
        logs.lines.clear();
        EXPECT_EQ(cache.getSpriteFrameByName("trim.png"), nullptr) << c.label;
        cache.removeSpriteFrames();
    }
    LogCapture logs;
    EXPECT_FALSE(cache.addSpriteFramesWithFile("absent.plist", "tiny.pvr.ccz"));
    ASSERT_EQ(logs.lines.size(), 1u);
    // A sheet that cannot be found is reported with its full path in the search folder, not with
    // the bare name passed in.
    EXPECT_NE(logs.lines[0].find(dir.path("absent.plist")), std::string::npos) << logs.lines[0];
}

TEST_F(SpriteFrameCacheTest, SingleFramesAndMissingNames) {
    Texture* tex = TextureCache::shared().addImage("tiny.pvr.ccz");
    ASSERT_NE(tex, nullptr);
    cache.addSpriteFrame(SpriteFrame::create(tex, Rect(0, 0, 8, 8)), "background1.png");
    cache.addSpriteFrame(nullptr, "ignored.png");
    // Drops the reference that create() left with the pool. If the cache held none of its own, the
    // lookup below would find a destroyed frame.
    AutoreleasePool::shared().drain();
    SpriteFrame* bg = cache.getSpriteFrameByName("background1.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getName(), "background1.png");
    // No original size was given, so the frame takes it from its rectangle.
    EXPECT_EQ(bg->getOriginalSize(), Size(8, 8));

    LogCapture logs;
    EXPECT_EQ(cache.getSpriteFrameByName("ignored.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("nope.png"), nullptr);
    // Three lookups failed but two lines were logged: a name that was already reported is not
    // reported again.
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_NE(logs.lines[1].find("\"nope.png\""), std::string::npos) << logs.lines[1];

    // A frame that arrives later is found, and a later miss is reported afresh.
    cache.addSpriteFrame(SpriteFrame::create(tex, Rect(0, 0, 1, 1)), "nope.png");
    EXPECT_NE(cache.getSpriteFrameByName("nope.png"), nullptr);
    cache.removeSpriteFrameByName("nope.png");
    EXPECT_EQ(cache.getSpriteFrameByName("nope.png"), nullptr);
    // Adding "nope.png" cleared its reported state, so the miss after the removal logs a third
    // line.
    EXPECT_EQ(logs.lines.size(), 3u);
}
