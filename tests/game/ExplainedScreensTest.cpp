// What the screens tell a new player: skill descriptions and why a skill cannot be taken, a
// beaten depth record, the appraisal's gold, the about card, the help's band, the tutorial's
// pointers and introduction, and the answers of locked layers and places. Each is drawn with
// the real art; the pictures land in build/screenshots/explained_*.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Dialog.h"
#include "Toast.h"
#include "Tool.h"
#include "UIAbout.h"
#include "UIBackpack.h"
#include "UIGradeEvaluate.h"
#include "UIHelp.h"
#include "UILevelChoice.h"
#include "UIMainMenu.h"
#include "UIPause.h"
#include "UITeachingLayer.h"
#include "UIUnknownGoodsTesting.h"
#include "VisitFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "extension/advance/UserRecord.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

// Opens each screen in a prepared state and checks both its nodes and its drawn pixels. The
// helpers share one picture format: shot saves a 480 by 800 picture and returns its bytes, at
// finds the pixel of a design point, and differing counts the pixels that changed between two
// pictures. Several tests draw a screen twice, with one node shown and then hidden, so that the
// difference is that node's ink alone. worldBox puts nodes of different parents into the same
// coordinates, so their edges can be compared. Animations have to be run to their end before a
// picture or a box is taken, otherwise the measurement catches a screen in motion.
class ExplainedScreensTest : public VisitFixture {
protected:
    using Pixels = std::vector<uint8_t>;

    Pixels shot(const std::string& name) {
        const fs::path dir = fs::path(CAIRNFOLDS_BINARY_DIR) / "screenshots";
        fs::create_directories(dir);
        Pixels pixels;
        // At 480 by 800 one pixel is one design point, which lets the tests use screen coordinates
        // as pixel positions. The bytes come back in the vector, four to a pixel, from the top row
        // down.
        EXPECT_TRUE(saveScreenshot((dir / ("explained_" + name + ".png")).string(), 480, 800, &pixels));
        return pixels;
    }
    // The pixel under a design point (y up).
    static const uint8_t* at(const Pixels& p, int x, int y) { return &p[(std::size_t(799 - y) * 480 + std::size_t(x)) * 4]; }
    // Pixels of a design rectangle that differ between two pictures.
    static int differing(const Pixels& a, const Pixels& b, int x0, int y0, int x1, int y1) {
        // The right and upper limits are exclusive, and three bytes of each pixel are compared, so
        // a change in the fourth, alpha, does not count.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !std::equal(at(a, x, y), at(a, x, y) + 3, at(b, x, y));
        return n;
    }
    static engine::Rect worldBox(engine::Node* node) {
        const engine::Size s = node->getContentSize();
        // Two opposite corners are mapped to the world, and the smaller one becomes the origin, so
        // a mirrored node still gets a positive size. The box fits nodes that are not turned.
        const Vec2 a = node->convertToWorldSpace(Vec2(0, 0)), b = node->convertToWorldSpace(Vec2(s.width, s.height));
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
};

TEST_F(ExplainedScreensTest, SkillChoiceSaysWhatASkillDoesAndWhyItCannotBeTaken) {
    // Layer 3 of place 0 without green gems.
    auto& level = GameData::shared()->getLevelDictionary()->getValueMap()["BigLevel1"].asValueMap()["SmallLevel3"].asValueMap();
    // Skill 0 needs green, so it is the one that this layer refuses.
    for (const char* colour : {"red", "blue", "yellow", "purple"}) level[colour] = true;
    level["green"] = false;
    // Plenty of gold at first, so that skill 1 can be bought; it is lowered later to make the
    // others too dear.
    GameData::shared()->setTotalGold(10000);
    GameData::shared()->setLayerData(0, 2, 0, 0);
    // Skill 2 is opened while 3 stays locked, which gives the test both an open skill and a locked
    // one.
    UserRecord::shared()->saveInt("unlockSkill2", -1);
    enterPlace(0);
    UISkillChoice* skills = chooseLayer(2);
    ASSERT_NE(skills, nullptr);
    auto* description = dynamic_cast<engine::TextLabel*>(skills->getChildByTag(UISkillChoice::kDescriptionTag));
    ASSERT_NE(description, nullptr);
    const std::string hint = description->getString();
    EXPECT_FALSE(hint.empty());

    // Pressed and held: the line names the skill under the finger; taken, it stays.
    SpriteButton* blue = skills->getSkillButton(1);
    // A node's position is measured in its parent, so the parent does the conversion to the screen
    // point for the finger.
    const Vec2 p = blue->getParent()->convertToWorldSpace(blue->getPosition());
    press(p.x, p.y);
    // The finger is still down here: the description must change on the press, before anything is
    // bought.
    advanceSeconds(0.6f);
    EXPECT_EQ(description->getString(), UISkillChoice::skillDescription(1));
    EXPECT_EQ(description->getString(), "Vertical laser: clears its whole column");
    release(p.x, p.y);
    advanceSeconds(0.3f);
    EXPECT_EQ(skills->getSlotSkill(0), 1) << "taken";
    EXPECT_EQ(description->getString(), UISkillChoice::skillDescription(1));
    tapSkill(3);  // locked: the unlock dialog, and its line
    EXPECT_EQ(description->getString(), UISkillChoice::skillDescription(3));
    // Each description has the form of a name, a colon and an effect.
    for (int k = 0; k < 5; ++k) EXPECT_NE(UISkillChoice::skillDescription(k).find(": "), std::string::npos) << k;

    // Green is absent from the layer: its badge shows. Skill 2, open but too dear, has none
    // and shows its price in red instead; both are as grey as each other.
    skills->removeChild(findFirst<Dialog>(), true);
    GameData::shared()->setTotalGold(50);
    // Called by hand so that the buttons are judged again by the 50 gold just set.
    skills->checkMoneyForSkillBtn();
    // Price labels are found by their place: skill k has its price at x 100 + 75 * k, so skill 2
    // is at 250. The parent check leaves out digit labels that sit deeper in the tree.
    auto priceOf = [&](int k) -> engine::DigitLabel* {
        for (auto* label : findAll<engine::DigitLabel>(skills))
            if (label->getParent() == skills && label->getPosition() == Vec2(100 + 75 * k, 475)) return label;
        // No label at that place gives null, which the callers assert on before they use it.
        return nullptr;
    };
    engine::Node* absent = skills->getChildByTag(UISkillChoice::kAbsentBadgeTagBase + 0);
    ASSERT_NE(absent, nullptr);
    EXPECT_TRUE(absent->isVisible());
    ASSERT_NE(priceOf(0), nullptr);
    // Skill 0 costs 150 and 50 gold would not buy it, yet its price stays white: the missing
    // colour takes precedence as the reason.
    EXPECT_EQ(priceOf(0)->getColor(), engine::RgbColor::WHITE);
    // These badges exist but are hidden, so visibility has to be tested and not just presence.
    for (int k = 2; k < 5; ++k) EXPECT_FALSE(skills->getChildByTag(UISkillChoice::kAbsentBadgeTagBase + k)->isVisible()) << k;
    ASSERT_NE(priceOf(2), nullptr);
    EXPECT_EQ(priceOf(2)->getColor(), (engine::RgbColor{255, 0, 0})) << "too dear";
    EXPECT_EQ(skills->getSkillButton(0)->getColor(), skills->getSkillButton(2)->getColor());
    const Pixels pixels = shot("skills");

    // The absent skill's notice stands wholly on screen, though the skill is 90 from the edge.
    tapSkill(0);
    auto* toast = findFirst<Toast>(skills);
    ASSERT_NE(toast, nullptr);
    ASSERT_NE(toast->getBackground(), nullptr);
    // The background is measured rather than the toast node, because it is the part that could be
    // cut off by the screen's edge.
    const engine::Rect box = worldBox(toast->getBackground());
    EXPECT_GE(box.getMinX(), 0) << "cut off at the left edge";
    EXPECT_LE(box.getMaxX(), 480);
    shot("skills_absent");

    // Prices are drawn tall enough to read: the light ink of skill 3's "100" spans most of its
    // 17.6 point row.
    int inkRows = 0;
    // The 28 rows from 462 to 489 surround the price's middle at 475, and the columns surround x
    // 325, which is 100 + 3 * 75.
    for (int y = 462; y < 490; ++y) {
        bool lit = false;
        for (int x = 325 - 14; x < 325 + 14 && !lit; ++x) {
            const uint8_t* c = at(pixels, x, y);
            // All three colours must be above 180, so tinted or dark pixels of the background do
            // not count as ink.
            lit = c[0] > 180 && c[1] > 180 && c[2] > 180;
        }
        // A row counts once however many lit pixels it has, so the sum is the height of the digits
        // and not their area.
        inkRows += lit;
    }
    EXPECT_GE(inkRows, 11) << "the digits of the price";
}

TEST_F(ExplainedScreensTest, GradeMarksADeeperDigAsTheNewRecord) {
    struct Case {
        int depth, lastRecord;
        bool newRecord;
        std::string shown;
    };
    // The row shows the greater of the two depths: 12 against 18 shows 18. An equal depth, 18
    // against 18, is no new record, while any depth above an old record of 0 is one.
    const Case cases[] = {{24, 18, true, "24"}, {12, 18, false, "18"}, {18, 18, false, "18"}, {5, 0, true, "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + " over " + std::to_string(c.lastRecord));
        UIGaming* camp = campAfterRound(1, 4);
        prepareRound(100, 0, 0, 3);
        GameData::shared()->setCurDigDepth(c.depth);
        GameData::shared()->setLastDigDepth(c.lastRecord);
        camp->showGradeEvaluateLayer();
        UIGradeEvaluate* grade = findFirst<UIGradeEvaluate>();
        ASSERT_NE(grade, nullptr);
        // The back button appears when the grade has finished counting, so the loop waits for it,
        // for at most 600 frames, instead of relying on a fixed time.
        for (int i = 0; i < 600 && !grade->getBackBtn()->isVisible(); ++i) advanceFrames(1);
        // More time for the badge, whose pop must have ended before its scale is compared with 1.
        advanceSeconds(1.2f);
        // The record row's number is the smaller label at y 237.
        std::string record = "(none)";
        for (auto* label : findAll<engine::DigitLabel>(grade))
            if (label->getPositionY() == 237) record = label->getString();
        EXPECT_EQ(record, c.shown);
        // The badge is created for a new record alone, so its absence is a null child and not a
        // hidden one.
        engine::Node* badge = grade->getChildByTag(UIGradeEvaluate::kNewRecordTag);
        EXPECT_EQ(badge != nullptr, c.newRecord);
        if (badge) {
            EXPECT_FLOAT_EQ(badge->getScale(), 1.0f) << "popped in";
            const engine::Rect box = worldBox(badge);
            EXPECT_LE(box.getMaxX(), 460) << "inside the panel";
            if (c.depth == 24) shot("grade_record");
        }
        // Removed so that findFirst in the next case cannot return this old screen.
        grade->removeFromParent();
    }
}

TEST_F(ExplainedScreensTest, AppraisalGoldReadsPlusCentredOnTheCard) {
    UIGaming* camp = campAfterRound(1, 2);
    prepareRound(0, 0, 0, 3);
    GameData::shared()->setTotalGold(5000);
    for (int g = 3; g < 6; ++g) completeGoods(g);  // every appraisal pays gold
    // Two finds of the same type share one card, and that gives it the count of 2.
    prepareFinds({0, 0});
    camp->showUnknownGoodsTestingLayer();
    advanceSeconds(1.1f);
    auto* screen = findFirst<UIUnknownGoodsTesting>();
    ASSERT_NE(screen, nullptr);
    // The count reads "x2", not ":2".
    {
        auto* count = dynamic_cast<engine::DigitLabel*>(screen->getCard()->getChildByTag(UIUnknownGoodsTesting::kCountTag));
        ASSERT_NE(count, nullptr);
        // The string really holds a colon; the digit font draws that character as a cross, so the
        // string alone cannot show what the player sees and the pixels are checked below.
        EXPECT_EQ(count->getString(), ":2");
        // The point is in the middle of the label's first character, where the cross is centred.
        const Vec2 mark = count->convertToWorldSpace(Vec2(12.5f, count->getContentSize().height / 2));
        const Pixels shown = shot("appraisal_count");
        // With the count hidden, the pixels that change belong to the label and not to the card
        // behind it.
        count->setVisible(false);
        const Pixels hidden = shot("appraisal_count_hidden");
        count->setVisible(true);
        // A cross reaches out to its corners, where a colon's two dots leave nothing.
        int corners = 0;
        for (int dx : {-7, 7})
            for (int dy : {-7, 7}) {
                const int x = int(mark.x) + dx, y = int(mark.y) + dy;
                // Each corner is a 3 by 3 square placed 7 points out on a diagonal. Two changed
                // pixels of the nine count as ink there.
                corners += differing(shown, hidden, x - 1, y - 1, x + 2, y + 2) >= 2;
            }
        // Three corners of four are enough, so smoothing at the edge of one arm does not fail the
        // test.
        EXPECT_GE(corners, 3) << "the count reads like a colon";
    }
    tapNode(screen->getIdentifyBtn());
    // Glass 2 s, flip 0.2 s, the coin's pause 1 s; the gold shows 0.1 s later.
    engine::Node* gain = nullptr;
    // Looks after each frame, for at most 400, so the test catches the gold soon after it appears
    // and before it has risen far.
    for (int i = 0; i < 400 && !gain; ++i) {
        advanceFrames(1);
        gain = screen->getChildByTag(UIUnknownGoodsTesting::kGainTag);
    }
    ASSERT_NE(gain, nullptr);
    advanceSeconds(0.15f);
    engine::Node* plate = screen->getChildByTag(UIUnknownGoodsTesting::kGainPlateTag);
    ASSERT_NE(plate, nullptr);
    shot("appraisal_gold");
    const engine::Rect number = worldBox(gain), under = worldBox(plate);
    // The middle of the card's width, turned into a world position, since the plate and the number
    // are children of the screen and not of the card.
    const float card = screen->getCard()->convertToWorldSpace(Vec2(screen->getCard()->getContentSize().width / 2, 0)).x;
    EXPECT_NEAR(under.getMidX(), card, 10) << "the plus and the number sit about the card's middle";
    // The number has to start at least 24 points inside the plate, which leaves that room for the
    // plus.
    EXPECT_GE(number.getMinX(), under.getMinX() + 24) << "the plus stands left of the number";
    EXPECT_LE(number.getMaxX(), under.getMaxX());
    EXPECT_NEAR(number.getMidY(), under.getMidY(), 1);
    EXPECT_EQ(gain->getPositionX(), card + 30) << "where it always stood";
    // The number is already moving upward when it is measured, which is why its height gets a
    // tolerance of 10 and its x none.
    EXPECT_NEAR(gain->getPositionY(), screen->getCard()->getPositionY() - 20, 10) << "rising from where it always stood";
}

TEST_F(ExplainedScreensTest, ScreenTitlesClearTheMusicButton) {
    UIGaming* camp = campAfterRound(1, 2);
    // Stays empty if the search below finds no button in the upper right corner; the width check
    // then stops the test before the titles are compared with nothing.
    engine::Rect music;
    for (auto* button : findAll<SpriteButton>(camp))
        if (button->getParent() == camp && button->getPositionX() > 400 && button->getPositionY() > 650) music = worldBox(button);
    ASSERT_GT(music.size.width, 0) << "the game scene's music button";
    // Titles are pictures without tags, so they are recognised by the name of their frame.
    auto titleOf = [&](engine::Node* screen, const std::string& frame) -> engine::Sprite* {
        for (auto* sprite : findAll<engine::Sprite>(screen))
            if (sprite->getFrameName() == frame) return sprite;
        return nullptr;
    };
    struct Case {
        const char* frame;
        // Each opener prepares what its screen needs, shows it and returns it, so the loop below
        // can treat the three alike.
        std::function<engine::Node*()> open;
    };
    const Case cases[] = {
        {"zi_cjtj.png", [&]() -> engine::Node* { prepareRound(0, 0, 0, 3); camp->showGradeEvaluateLayer(); return findFirst<UIGradeEvaluate>(); }},
        {"zi_spjd.png", [&]() -> engine::Node* { prepareRound(0, 0, 0, 3); prepareFinds({10}); camp->showUnknownGoodsTestingLayer(); return findFirst<UIUnknownGoodsTesting>(); }},
        {"zi_jnxz.png", [&]() -> engine::Node* { camp->showSkillLayer(); return findFirst<UISkillChoice>(); }},
    };
    for (const Case& c : cases) {
        engine::Node* screen = c.open();
        // The screens need time to arrive; a title measured on the way in would be in the wrong
        // place.
        advanceSeconds(1.2f);
        ASSERT_NE(screen, nullptr) << c.frame;
        engine::Sprite* title = titleOf(screen, c.frame);
        ASSERT_NE(title, nullptr) << c.frame;
        const engine::Rect box = worldBox(title);
        EXPECT_LT(box.getMaxX(), music.getMinX()) << c.frame << " runs under the music button";
        // Taken away before the next opener runs, so that the screens do not lie on top of each
        // other.
        screen->removeFromParent();
    }
}

TEST_F(ExplainedScreensTest, TutorialArrowIsWholeInItsFrameAndStopsAboveItsPoint) {
    // A single flat colour behind the arrow, so that any pixel that differs between the two
    // pictures comes from the arrow.
    auto* screen = engine::LayerColor::create(engine::RgbaColor{40, 90, 60, 255});
    runNode(screen);
    engine::Sprite* arrow = Tool::createSprite("jiantou.png");
    // The anchor at the bottom middle makes the node's position the lower edge of the frame, the
    // point the arrow stands on.
    arrow->setAnchorPoint(Vec2(0.5f, 0));
    arrow->setPosition(240, 300);
    screen->addChild(arrow);
    advanceFrames(1);
    const Pixels with = shot("arrow");
    arrow->setVisible(false);
    const Pixels without = shot("arrow_hidden");
    const engine::Rect box = worldBox(arrow);
    // The box's upper limits lie one past the last pixel, so 1 is taken off to get the last column
    // and row. The calls below add it again because differing leaves out its upper limits.
    const int x0 = int(box.getMinX()), x1 = int(box.getMaxX()) - 1, y0 = int(box.getMinY()), y1 = int(box.getMaxY()) - 1;
    // This has to hold first: if the arrow were not drawn at all, the checks for zero changed
    // pixels would pass as well.
    EXPECT_GT(differing(with, without, x0, y0, x1 + 1, y1 + 1), 500) << "the arrow is drawn";
    // Nothing touches the frame's sides or bottom: no part of the head is cut away.
    EXPECT_EQ(differing(with, without, x0, y0, x0 + 1, y1 + 1), 0) << "left edge";
    EXPECT_EQ(differing(with, without, x1, y0, x1 + 1, y1 + 1), 0) << "right edge";
    // The tip ends above the 60-point cell centred on the point it stands on.
    EXPECT_EQ(differing(with, without, x0, y0, x1 + 1, y0 + 31), 0) << "reaches into the cell";
}

TEST_F(ExplainedScreensTest, AboutShowsNameVersionLicenceAndCreditsOverTheMenuPicture) {
    runNode(UIAbout::create());
    advanceFrames(1);
    auto* about = findFirst<UIAbout>();
    ASSERT_NE(about, nullptr);
    engine::Node* card = about->getChildByTag(UIAbout::kCardTag);
    ASSERT_NE(card, nullptr);
    std::vector<std::string> texts;
    // The labels come in a fixed order, and the checks by index below depend on it.
    for (auto* label : findAll<engine::TextLabel>(card)) {
        texts.push_back(label->getString());
        const engine::Rect box = worldBox(label);
        EXPECT_GE(box.getMinY(), 100) << "above the back button: " << label->getString();
        // The middle of the label's lower edge must be inside the card, so text that grows too
        // long and runs out below is caught.
        EXPECT_TRUE(worldBox(card).containsPoint(Vec2(box.getMidX(), box.getMinY()))) << label->getString();
    }
    // Stops the test here if labels are missing, since the indexes up to 3 are read next.
    ASSERT_GE(texts.size(), 5u);
    EXPECT_EQ(texts[0], UIAbout::versionText());
    // rfind with position 0 can match at the very start alone, so this asks whether the text
    // begins with "Version ".
    EXPECT_EQ(texts[0].rfind("Version ", 0), 0u);
    EXPECT_EQ(texts[0].find("unknown"), std::string::npos) << "the build's version";
    EXPECT_EQ(texts[1], "Licence");
    // Index 2 is skipped: it is the text between the two headings.
    EXPECT_EQ(texts[3], "Credits");
    shot("about");
}

TEST_F(ExplainedScreensTest, HelpTextScrollsUnderABandBelowTheBackButton) {
    UIHelp* help = UIHelp::create();
    runNode(help);
    advanceFrames(1);
    engine::Node* band = help->getChildByTag(UIHelp::kButtonBandTag);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getContentSize().height, UIHelp::kButtonBandHeight);
    const Pixels top = shot("help");
    // Pictures for a person of the middle sections (iron, lightning, appraisal): the band
    // holds wherever the picture stands.
    engine::Sprite* sheet = help->getPicture();
    // Kept so that the picture can be put back before the drag; the drag must begin from the usual
    // position.
    const float start = sheet->getPositionY();
    for (float offset : {700.0f, 1400.0f}) {
        // The picture is moved directly, without a finger, so any section can be shown at once.
        sheet->setPositionY(start + offset);
        const Pixels middle = shot("help_" + std::to_string(int(offset)));
        // The point is at y 50, inside the band; red 255 and green 221 are the band's colour, so
        // text drawn over it would change them.
        EXPECT_TRUE((at(middle, 300, 50)[0] == 255 && at(middle, 300, 50)[1] == 221)) << "band at " << offset;
    }
    sheet->setPositionY(start);
    // Beside the button only the band shows, wherever the picture stands.
    for (int x : {150, 300, 470})
        for (int y : {20, 50, 75}) EXPECT_TRUE((at(top, x, y)[0] == 255 && at(top, x, y)[1] == 221 && at(top, x, y)[2] == 204)) << x << "," << y;
    // Dragged up past its end and let go, it settles there; its last line stands clear above
    // the band.
    engine::Sprite* picture = help->getPicture();
    // Each pass drags 500 points upward and rests a second before letting go. Six passes ask for
    // up to 3000 points, meant to go past the end.
    for (int i = 0; i < 6; ++i) {
        press(240, 200);
        advanceFrames(1);
        move(240, 700);
        advanceSeconds(1);
        release(240, 700);
        advanceFrames(1);
    }
    // Time for the picture to spring back after it was pulled too far.
    advanceSeconds(4);
    // The position is the picture's upper edge, so taking off the height gives the lower edge,
    // which must rest 10 points above the bottom of the screen.
    EXPECT_NEAR(picture->getPositionY() - picture->getContentSize().height, 10, 1)
        << picture->getPositionY() << " of " << picture->getContentSize().height;
    const Pixels end = shot("help_end");
    int textAbove = 0;
    // The rows start at 110, above the band. The band's own colour has blue 204 and could not pass
    // the test for less than 150, so it cannot be mistaken for the gold text.
    for (int y = 110; y < 180; ++y)
        for (int x = 60; x < 420; ++x) textAbove += at(end, x, y)[0] > 240 && at(end, x, y)[2] < 150;  // the gold closing line
    EXPECT_GT(textAbove, 50);
}

TEST_F(ExplainedScreensTest, LockedPlaceNoticeGoesOnceAnOpenPlaceIsBackInView) {
    runNode(UILevelChoice::create(0));
    advanceFrames(1);
    auto* levels = findFirst<UILevelChoice>();
    ASSERT_NE(levels, nullptr);
    tapNode(levels->getRightBtn());
    advanceSeconds(0.5f);
    // The middle of the screen is where the place in view stands, so this presses place 2 after
    // one step to the right.
    tap(240, 400);  // place 2, locked
    advanceSeconds(0.5f);
    EXPECT_NE(levels->getChildByTag(UILevelChoice::kStarToastTag), nullptr);
    tapNode(levels->getRightBtn());  // place 3: locked too, the notice may stay
    advanceSeconds(0.5f);
    EXPECT_NE(levels->getChildByTag(UILevelChoice::kStarToastTag), nullptr);
    // Two steps to the left are needed, from place 3 over place 2 to place 1. No check is made in
    // between, since place 2 is locked as well.
    tapNode(levels->getLeftBtn());
    advanceSeconds(0.5f);
    tapNode(levels->getLeftBtn());
    advanceSeconds(0.5f);
    EXPECT_EQ(levels->getChildByTag(UILevelChoice::kStarToastTag), nullptr) << "place 1 is open";
}

TEST_F(ExplainedScreensTest, LockedLayerShakesAndSaysWhatOpensIt) {
    enterPlace(0);
    UILevelChoice_Depth* depth = depthChoice();
    ASSERT_NE(depth, nullptr);
    engine::Node* page = depth->getChildByTag(UILevelChoice_Depth::kPageTagBase);
    // Tags count layers from 0, so + 4 is the fifth layer. Its notice names layer 4 because the
    // layer before it has to earn the star.
    engine::Node* lock = page->getChildByTag(UILevelChoice_Depth::kLockedTagBase + 4);
    ASSERT_NE(lock, nullptr);
    // Empties the list of sounds played so far, so that the later call returns those of this tap
    // alone.
    takeEffects();
    tapNode(lock);
    // A tenth of a second falls in the middle of the shake, when the tile is turned; half a second
    // later it must be straight again.
    advanceSeconds(0.1f);
    EXPECT_NE(lock->getRotation(), 0) << "shakes";
    auto* notice = dynamic_cast<Toast*>(depth->getChildByTag(UILevelChoice_Depth::kLockedNoticeTag));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(UILevelChoice_Depth::lockedNoticeText(4), "Earn a star on layer 4 to open it");
    EXPECT_EQ(findFirst<engine::TextLabel>(notice)->getString(), UILevelChoice_Depth::lockedNoticeText(4));
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"sound/10.MP3"});
    // It hides no layer, open or locked, nor the depth under one.
    const engine::Rect box = worldBox(findFirst<engine::TextLabel>(notice));
    for (engine::Node* child : page->getChildren()) {
        // The tile's box is extended 20 points downward in the check, which takes in the depth
        // written below it.
        const engine::Rect tile = worldBox(child);
        EXPECT_FALSE(box.intersectsRect(engine::Rect(tile.getMinX(), tile.getMinY() - 20, tile.size.width, tile.size.height + 20)))
            << "over layer tile " << child->getTag();
    }
    EXPECT_GE(box.getMinX(), 0);
    EXPECT_LE(box.getMaxX(), 480);
    shot("depth_locked");
    advanceSeconds(0.5f);
    EXPECT_EQ(lock->getRotation(), 0);
    // The same object as before, so the press neither closed the choice nor built a new one.
    EXPECT_EQ(depthChoice(), depth) << "the choice stays";
    // The open layer's button still opens the skill choice.
    EXPECT_NE(chooseLayer(0), nullptr);
}

TEST_F(ExplainedScreensTest, RestartHidesPausedWhileThePauseSlidesAway) {
    UIGaming2* field = playRound(1);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(tapNode(field->getPauseButton()));
    advanceSeconds(0.3f);
    auto* pause = findFirst<UIPause>();
    ASSERT_NE(pause, nullptr);
    engine::Node* title = pause->getChildByTag(UIPause::kTitleTag);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    // Calls the handler directly, as the button would; what matters is the state of the pause
    // screen during the slide that follows.
    pause->onAgainPressed(nullptr);
    advanceSeconds(0.5f);
    // The pause must still be in the scene, otherwise the title pointer would no longer be usable
    // in the next check.
    ASSERT_EQ(findFirst<UIPause>(), pause) << "still sliding away";
    EXPECT_FALSE(title->isVisible());
    shot("restart");
}

TEST_F(ExplainedScreensTest, TitleLettersAndBackpackPanelKeepClear) {
    runNode(UIMainMenu::create());
    // Gives the title pieces time to reach their final places, where an overlap would stay
    // visible.
    advanceSeconds(3);
    // The letters R and N (pieces 3 and 4) drawn one at a time share no pixel.
    auto* menu = findFirst<UIMainMenu>();
    ASSERT_NE(menu, nullptr);
    // The title board is the sprite that carries the five pieces.
    std::vector<engine::Sprite*> pieces;
    for (auto* board : findAll<engine::Sprite>(menu)) {
        // The board has no tag, so it is known by its number of children; adding or removing a
        // piece means changing this 5 as well.
        if (board->getChildren().size() != 5) continue;
        for (engine::Node* child : board->getChildren())
            if (auto* piece = dynamic_cast<engine::Sprite*>(child)) pieces.push_back(piece);
    }
    ASSERT_EQ(pieces.size(), 5u);
    // With all pieces hidden, the next picture is the background against which both letters are
    // compared.
    for (auto* s : pieces) s->setVisible(false);
    const Pixels none = shot("title_none");
    pieces[3]->setVisible(true);
    const Pixels r = shot("title_r");
    // Hidden again before N is shown, so that each picture contains one letter.
    pieces[3]->setVisible(false);
    pieces[4]->setVisible(true);
    const Pixels n = shot("title_n");
    // A pixel counts when R changed it and N changed it too, both measured against the empty
    // picture.
    int both = 0;
    for (int y = 520; y < 800; ++y)
        for (int x = 250; x < 480; ++x)
            both += !std::equal(at(r, x, y), at(r, x, y) + 3, at(none, x, y)) && !std::equal(at(n, x, y), at(n, x, y) + 3, at(none, x, y));
    EXPECT_EQ(both, 0) << "R and N overlap";

    // The backpack over the game scene leaves the music button uncovered.
    UIGaming* camp = enterPlace(0);
    camp->showUIBackpackLayer(0, false);
    advanceSeconds(0.6f);
    auto* pack = findFirst<UIBackpack>();
    ASSERT_NE(pack, nullptr);
    const Pixels with = shot("backpack");
    // Hiding the backpack shows what lies beneath it. If the area of the music button looks the
    // same both ways, the panel draws nothing over it.
    pack->setVisible(false);
    const Pixels without = shot("backpack_hidden");
    EXPECT_EQ(differing(with, without, 400, 660, 460, 720), 0) << "the panel covers the music button";
}

}  // namespace
