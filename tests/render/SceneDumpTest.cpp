/*
 * Builds small scene trees in memory, dumps them to JSON and parses the text back, so the checks
 * read field values and not raw strings. The fixture takes a count of live engine objects before
 * it makes the scene and compares it again at teardown, which makes each scene test a leak check
 * too. The last test needs no scene: it feeds the string quoter plain, escaped and malformed input
 * and compares the exact output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/asset/FileUtils.h"
#include "engine/asset/SpriteFrame.h"
#include "engine/asset/Texture.h"
#include "engine/base/Ref.h"
#include "engine/render/SceneDump.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "render/MiniJson.h"

using namespace engine;

namespace dumptest {
// Widget: a class of the game's own, to show that dumps name derived classes with their
// namespace.
class Widget : public Node {
public:
    // The caller gets an autoreleased node, so it must be added to a parent or retained before the
    // pool is next drained.
    static Widget* create() {
        auto* w = new Widget();
        w->init();
        w->autorelease();
        return w;
    }
};
}  // namespace dumptest

namespace {

// SceneDumpTest: an empty scene to build on; at the end every engine object the test made
// must be gone.
class SceneDumpTest : public ::testing::Test {
protected:
    // The order matters: the scene lets go of its tree first, then the drain drops the references
    // the pool still holds. Counting before the drain would report autoreleased objects as leaks.
    void TearDown() override {
        scene.reset();
        AutoreleasePool::shared().drain();
        EXPECT_EQ(Ref::liveCount(), liveBefore);
    }
    // Must stay declared above the scene. Members are initialised in declaration order, so the
    // other way round the baseline would include the scene and the comparison at teardown would
    // fail.
    std::size_t liveBefore = Ref::liveCount();
    RefPtr<Scene> scene = Scene::create();
};

TEST_F(SceneDumpTest, NodesCarryPlacementAndChildrenInDrawingOrder) {
    auto* parent = dumptest::Widget::create();
    parent->setContentSize({40, 20});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(100, 200);
    parent->setScale(2);
    parent->setTag(7);
    scene->addChild(parent, 3);

    std::vector<uint8_t> px(4 * 4 * 4, 255);
    auto* frame = SpriteFrame::createWithTexture(Texture::createWithPixels(4, 4, px));
    frame->setName("qizi_1.png");
    auto* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setPosition(10, 10);
    sprite->setRotation(30);
    sprite->setOpacity(128);
    sprite->setColor({10, 20, 30});
    sprite->setVisible(false);
    // The children go in with z 5, -1 and 0, so insertion order differs from drawing order and a
    // dump that skipped the sorting would be noticed.
    parent->addChild(sprite, 5, 11);
    parent->addChild(Node::create(), -1, 12);
    parent->addChild(LayerColor::create({1, 2, 3, 4}, 10, 10), 0, 13);

    auto root = minijson::parse(dumpSceneJson(scene.get()));
    ASSERT_TRUE(root) << dumpSceneJson(scene.get());
    EXPECT_EQ((*root)["class"].string, "engine::Scene");
    const auto& p = (*root)["children"][0];
    EXPECT_EQ(p["class"].string, "dumptest::Widget");
    EXPECT_EQ(p["tag"].number, 7);
    EXPECT_EQ(p["z"].number, 3);
    EXPECT_EQ(p["worldX"].number, 100);
    EXPECT_EQ(p["worldY"].number, 200);
    EXPECT_EQ(p["scaleX"].number, 2);
    EXPECT_EQ(p["width"].number, 40);
    EXPECT_FALSE(p.has("frame"));

    // Drawing order: z -1, 0, 5.
    const auto& kids = p["children"].array;
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0]["tag"].number, 12);
    EXPECT_EQ(kids[1]["tag"].number, 13);
    EXPECT_EQ(kids[1]["class"].string, "engine::LayerColor");
    // The layer's colour was {1, 2, 3, 4}: its alpha comes out as the opacity, and the colour
    // array holds blue, 3, at index 2.
    EXPECT_EQ(kids[1]["opacity"].number, 4);
    EXPECT_EQ(kids[1]["color"][2].number, 3);

    const auto& s = kids[2];
    EXPECT_EQ(s["class"].string, "engine::Sprite");
    EXPECT_EQ(s["frame"].string, "qizi_1.png");
    EXPECT_FALSE(s.has("file"));
    EXPECT_EQ(s["x"].number, 10);
    EXPECT_EQ(s["y"].number, 10);
    // (10, 10) in a parent scaled 2 about its anchor (20, 10) at (100, 200).
    EXPECT_NEAR(s["worldX"].number, 80, 1e-4);
    // World x is 100 + (10 - 20) * 2 = 80 and world y is 200 + (10 - 10) * 2 = 200. The sprite
    // sits level with the parent's anchor, so only x moves.
    EXPECT_NEAR(s["worldY"].number, 200, 1e-4);
    EXPECT_EQ(s["anchorX"].number, 0.5);
    EXPECT_EQ(s["rotation"].number, 30);
    EXPECT_FALSE(s["visible"].boolean);
    // Checking the type as well makes sure the field is a real JSON boolean, not a number or a
    // string.
    EXPECT_EQ(s["visible"].type, minijson::Value::Type::Bool);
    EXPECT_EQ(s["opacity"].number, 128);
    EXPECT_EQ(s["color"][0].number, 10);
    EXPECT_EQ(s["color"][1].number, 20);
    EXPECT_TRUE(s["children"].array.empty());
    EXPECT_EQ(s["children"].type, minijson::Value::Type::Array);
}

TEST_F(SceneDumpTest, EveryNodeHasTheSameFields) {
    scene->addChild(Node::create());
    auto root = minijson::parse(dumpSceneJson(scene.get()));
    ASSERT_TRUE(root);
    const auto& n = (*root)["children"][0];
    for (const char* key : {"class", "tag", "z", "x", "y", "worldX", "worldY", "anchorX", "anchorY", "width",
                            "height", "scaleX", "scaleY", "rotation", "visible", "opacity", "color", "children"})
        EXPECT_TRUE(n.has(key)) << key;
    // A node without a tag still writes the field, holding the invalid-tag constant.
    EXPECT_EQ(n["tag"].number, Node::kInvalidTag);
}

TEST_F(SceneDumpTest, LabelsShowTheirTextEscaped) {
    FileUtils::shared().setSearchPaths({CAIRNFOLDS_ASSETS_DIR});
    TextLabel* label = TextLabel::create("Gold: \"9\"\nnext", "Arial", 20);
    // Creation gives null when the font can't be loaded, so the test is skipped, not failed, where
    // the assets are absent.
    if (!label) GTEST_SKIP() << "no font in " << CAIRNFOLDS_ASSETS_DIR;
    label->setTag(4);
    scene->addChild(label);
    auto root = minijson::parse(dumpSceneJson(scene.get()));
    ASSERT_TRUE(root);
    const auto& l = (*root)["children"][0];
    EXPECT_EQ(l["class"].string, "engine::TextLabel");
    EXPECT_EQ(l["text"].string, "Gold: \"9\"\nnext");
    EXPECT_FALSE((*root).has("text"));  // only labels have text
}

TEST_F(SceneDumpTest, WritesAFileAndReportsOneItCannotWrite) {
    // Inside this build tree: other trees (the sanitizer build) run the same test at once.
    const std::filesystem::path path = CAIRNFOLDS_BINARY_DIR "/dump_test.json";
    ASSERT_TRUE(writeSceneDump(scene.get(), path.string()));
    std::ifstream f(path);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_TRUE(minijson::parse(text.str()));
    std::filesystem::remove(path);

    EXPECT_FALSE(writeSceneDump(scene.get(), "/nonexistent-dir/dump.json"));
    // A null scene still gives a well-formed JSON document.
    EXPECT_EQ(dumpSceneJson(nullptr), "null");
}

TEST(JsonQuote, EscapesWhatJsonRequiresAndKeepsUtf8) {
    struct Case {
        // Held as std::string so that a NUL inside the input survives; that case passes its
        // length, 5, because construction from the bare literal would stop after "nul".
        std::string in, out;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"a\nb\tc\r", "\"a\\nb\\tc\\r\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"金币 ✓ \xF0\x9F\x92\x8E", "\"金币 ✓ \xF0\x9F\x92\x8E\""},
        // GBK bytes, a lone continuation byte, a truncated sequence, an overlong '/', a surrogate.
        {"\xBA\xAF", "\"\\ufffd\\ufffd\""},
        {"a\x80", "\"a\\ufffd\""},
        {"\xE4\xB8", "\"\\ufffd\\ufffd\""},
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonQuote(c.in), c.out);
        EXPECT_TRUE(minijson::parse(jsonQuote(c.in))) << c.out;
    }
}

}  // namespace
