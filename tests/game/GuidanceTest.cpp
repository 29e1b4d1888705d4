// What a round tells its player: the clock's last seconds, the depth still to dig, the hint
// after a while without a tap, the combo badge and labels clear of the top bar, the round's
// pause when the window is left, and the captions of time-up and failure. Pictures of each are
// saved under the build tree (screenshots/guidance_*.png) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>

#include "AppDelegate.h"
#include "UIFailed.h"
#include "UIPause.h"
#include "UITimeIsUpLayer.h"
#include "VisitFixture.h"
#include "autoplay/LookAheadStrategy.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

constexpr int kSkills = 13;  // tile114

class GuidanceTest : public VisitFixture {
protected:
    std::vector<uint8_t> shot(const std::string& name) { return screenshot("guidance_" + name); }
    // A node's box in design points as it is drawn now.
    static Rect worldBox(const Node* node) {
        const engine::Size s = node->getContentSize();
        const Vec2 a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({s.width, s.height});
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    static bool overlap(const Rect& a, const Rect& b) {
        return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
               a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
    }
    static int ticks() {
        int n = 0;
        for (const std::string& e : takeEffects()) n += e == Audio::kClockTickFile;
        return n;
    }
    // The board's gems in four colours with no two alike side by side, then three of colour
    // `colour` in the bottom playable row's left cells: the only removal there is.
    static void oneRemoval(UIGaming2* field, int colour = 0) {
        std::vector<std::string> rows;
        for (int r = 0; r <= 6; ++r) {
            std::string line;
            for (int c = 0; c < 8; ++c) line += ground(field, r, c) ? 'x' : char('1' + (r % 2) * 2 + (c % 2));
            rows.push_back(line);
        }
        rows[5].replace(0, 3, std::string(3, char('0' + colour)));
        paint(field, rows);
    }
};

TEST_F(GuidanceTest, TheClocksLastTenSecondsWarnPulseAndTickAndItsPlateStaysOnScreenAtZero) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    engine::DigitLabel* clock = field->getRemindTimeLabel();
    ASSERT_NE(clock, nullptr);
    // Frames until the clock shows that many seconds left.
    auto runUntilLeft = [&](int seconds) {
        for (int i = 0; i < 60 * 20 && GameData::shared()->getRemaindTime() > seconds; ++i) advanceFrames(1);
        EXPECT_EQ(GameData::shared()->getRemaindTime(), seconds);
    };
    GameData::shared()->setRemaindTime(12);
    runUntilLeft(11);
    takeEffects();
    EXPECT_EQ(clock->getColor(), engine::RgbColor::WHITE) << "11 s left is not yet the last ten";
    runUntilLeft(10);
    EXPECT_EQ(clock->getColor(), UIGaming2::kLowTimeColour);
    EXPECT_EQ(ticks(), 1);
    advanceSeconds(0.1f);
    EXPECT_GT(clock->getScaleX(), 1.02f) << "the second's pulse";
    shot("low_time");
    advanceSeconds(0.4f);
    EXPECT_FLOAT_EQ(clock->getScaleX(), 1.0f);
    runUntilLeft(1);
    EXPECT_EQ(ticks(), 9);
    // The pulse of the last second, next to the left edge, keeps the plate on the screen too.
    for (int i = 0; i < 27; ++i) {
        advanceFrames(1);
        EXPECT_GE(worldBox(clock->getChildren().front()).origin.x, -0.01f) << "frame " << i << " of the last second";
    }

    // With the effects off the clock still warns, silently.
    Audio::shared()->setSoundEff(false);
    runUntilLeft(0);
    EXPECT_EQ(ticks(), 0);
    EXPECT_EQ(clock->getString(), "0:00");
    EXPECT_EQ(clock->getColor(), UIGaming2::kLowTimeColour);
    EXPECT_FLOAT_EQ(clock->getScaleX(), 1.0f);
    // The plate behind "0:00" lies wholly on the screen.
    ASSERT_FALSE(clock->getChildren().empty());
    const Rect plate = worldBox(clock->getChildren().front());
    EXPECT_GE(plate.origin.x, 0) << "the plate leaves the screen's left edge";
    EXPECT_GE(plate.size.width, worldBox(clock).size.width) << "the plate no longer holds the digits";
    shot("time_zero");

    // Time bought brings the clock back to its calm look.
    GameData::shared()->setPassStatus(5);
    field->setIsUpdateTime(true);
    field->createClock(20);
    run(field, 1.6f);
    EXPECT_EQ(clock->getColor(), engine::RgbColor::WHITE);
}

TEST_F(GuidanceTest, TheDepthStillToDigCountsDownEachScrollToTheBottomRow) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    const int scrolls = board::scrollsToBottom(field->getRows(), field->getMapLayerUpRow());
    ASSERT_GT(scrolls, 0);
    engine::DigitLabel* toGo = field->getDepthToGoLabel();
    ASSERT_NE(toGo, nullptr);
    EXPECT_EQ(toGo->getString(), std::to_string(80 * scrolls));
    EXPECT_EQ(UIGaming2::layerBottomDepth(0, kSkills), 80 * scrolls);
    shot("depth_to_go");
    for (int s = scrolls - 1; s >= 0; --s) {
        field->mapMoveUp();
        settle(field);
        EXPECT_EQ(std::atoi(field->getDepthLabel()->getString().c_str()) + std::atoi(toGo->getString().c_str()),
                  80 * scrolls)
            << "depth dug and depth to go add up to the layer's bottom";
        EXPECT_EQ(toGo->isVisible(), s > 0);
        EXPECT_EQ(field->getBottomRowSign()->isVisible(), s == 0);
        if (s > 0) {
            EXPECT_EQ(toGo->getString(), std::to_string(80 * s));
        }
    }
    shot("bottom_row");
}

TEST_F(GuidanceTest, AfterEightStillSecondsTheBestRemovalPulsesUntilAnyTouch) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    oneRemoval(field, 5);
    // And a second, weaker one at the top, where a removal digs nothing: the first group a
    // search from the top left meets, so a hint that did not weigh the removals would show it.
    paint(field, {"00"});
    paint(field, {"", "0"});
    tap(470, 790 - 70);  // a touch that lands on nothing still starts the wait afresh
    advanceFrames(1);
    run(field, UIGaming2::kHintAfterSeconds - 0.2f);
    EXPECT_FALSE(field->isHintShown());
    run(field, 0.4f);
    ASSERT_TRUE(field->isHintShown());

    // The same removal the autoplay's rules weigh best.
    autoplay::BoardSight sight;
    sight.view = field->boardView();
    const std::optional<autoplay::Move> best = autoplay::LookAheadStrategy::bestRemoval(sight);
    ASSERT_TRUE(best.has_value());
    std::vector<board::Cell> expected = best->removed, shown = field->getHintCells();
    auto order = [](const board::Cell& a, const board::Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; };
    std::sort(expected.begin(), expected.end(), order);
    std::sort(shown.begin(), shown.end(), order);
    EXPECT_EQ(shown, expected);
    for (const board::Cell& c : shown) EXPECT_EQ(field->boardView().at(c.row, c.col).gem, 5) << "not the digging one";

    // It pulses gently: the gems grow a little and come back, again and again.
    float largest = 1, smallest = 2;
    Diamond* gem = field->getDiamondByRowCol(shown.front().row, shown.front().col, false);
    ASSERT_NE(gem, nullptr);
    for (int i = 0; i < 150; ++i) {
        advanceFrames(1);
        largest = std::max(largest, gem->getScaleX());
        smallest = std::min(smallest, gem->getScaleX());
    }
    EXPECT_GT(largest, 1.08f);
    EXPECT_LE(largest, 1.15f);
    EXPECT_LT(smallest, 1.02f);
    shot("hint");

    // Any touch ends it; the gems are their own size again.
    press(470, 720);
    EXPECT_FALSE(field->isHintShown());
    EXPECT_FLOAT_EQ(gem->getScaleX(), 1.0f);
    release(470, 720);
    advanceFrames(1);
    EXPECT_LT(field->getIdleSeconds(), 0.1f);

    // No hint while the round is paused, however long.
    ASSERT_TRUE(tapNode(field->getPauseButton()));
    EXPECT_FALSE(field->isPausedByWindow()) << "the button's pause, which the autoplay leaves alone";
    advanceSeconds(UIGaming2::kHintAfterSeconds + 2);
    EXPECT_FALSE(field->isHintShown());
}

TEST_F(GuidanceTest, NoHintDuringTheTutorialsSteps) {
    // The steps are laid out only on the first level's own board, not on the fixture's.
    std::filesystem::copy_file(std::filesystem::path(CAIRNFOLDS_ASSETS_DIR) / "layer" / "tile101.tmx",
                               mapsDir_ / "layer" / "tile101.tmx", std::filesystem::copy_options::overwrite_existing);
    TeachingTool::shared()->setOpenModelOfTeaching(true);
    UIGaming2* field = start(0);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->teachingTapCell().has_value());
    run(field, UIGaming2::kHintAfterSeconds + 4);
    EXPECT_FALSE(field->isHintShown());
}

TEST_F(GuidanceTest, TheComboBadgeAndLabelLeaveTheTopBarsPiecesAndASixDigitScoreInSight) {
    UIGaming2* field = start(kSkills, {board::kLaserV, board::kLaserH});
    ASSERT_NE(field, nullptr);
    settle(field);
    GameData::shared()->setTotalScore(999990);
    for (int i = 0; i < 2; ++i) {
        oneRemoval(field);
        tapCell(field, 5, 1);
        advanceSeconds(0.15f);
        settle(field);
    }
    ASSERT_EQ(field->getComboMultiplier(), 2);
    ASSERT_GE(GameData::shared()->getTotalScore(), 100000);
    advanceSeconds(0.5f);  // the score's pop is over

    // The badge at full size, with its word and its number.
    field->updateDoubleHitData(Vec2(), 88);
    advanceSeconds(0.12f);
    engine::Sprite* badge = field->getComboBadge();
    ASSERT_TRUE(badge->isVisible());
    std::vector<Rect> pieces{worldBox(badge)};
    for (Node* child : badge->getChildren()) pieces.push_back(worldBox(child));
    std::vector<Rect> bar;
    for (const engine::RefPtr<engine::Ref>& star : *field->getTopBarStars()) bar.push_back(worldBox(static_cast<Node*>(star.get())));
    bar.push_back(worldBox(field->getSelSkill()->at<Node>(0)));  // the first slot's gauge
    bar.push_back(worldBox(field->getSelSkill()->at<Node>(2)));  // and its icon
    for (const Rect& p : pieces) {
        EXPECT_GE(p.origin.x, 0) << "the badge leaves the screen";
        for (const Rect& b : bar)
            EXPECT_FALSE(overlap(p, b)) << "the combo badge covers the top bar at (" << b.origin.x << ", " << b.origin.y << ")";
    }
    shot("combo_badge");

    // The small label beside the score stays clear of its six digits.
    engine::DigitLabel* small = field->getComboLabel();
    ASSERT_TRUE(small->isVisible());
    const Rect score = worldBox(field->getScoreLabel());
    Rect label = worldBox(small);
    for (Node* child : small->getChildren()) {
        const Rect sign = worldBox(child);
        label = Rect(std::min(label.origin.x, sign.origin.x), label.origin.y, label.size.width, label.size.height);
    }
    EXPECT_EQ(field->getScoreLabel()->getString().size(), 6u);
    EXPECT_LT(score.origin.x + score.size.width, label.origin.x) << "the score runs under the combo label";
}

TEST_F(GuidanceTest, TheComboGlowIsABriefFlash) {
    UIGaming2* field = start(kSkills);
    ASSERT_NE(field, nullptr);
    settle(field);
    oneRemoval(field);
    tapCell(field, 5, 1);
    advanceSeconds(0.1f);
    EXPECT_GT(field->getComboGlow()->getOpacity(), 200);
    advanceSeconds(0.6f);
    EXPECT_LT(field->getComboGlow()->getOpacity(), 40) << "the glow still washes out the board";
    advanceSeconds(1.5f);
    EXPECT_EQ(field->getComboGlow()->getOpacity(), 0);
}

TEST_F(GuidanceTest, LeavingTheWindowPausesARoundInPlayAsThePauseButtonWould) {
    UIGaming2* field = playRound(2);
    ASSERT_NE(field, nullptr);
    settle(field);
    // The phone's focus entry only pauses the sound.
    AppDelegate::onWindowFocusChanged(false);
    advanceFrames(2);
    EXPECT_EQ(field->getChildByTag(UIPause::kTag), nullptr);
    AppDelegate::onWindowFocusChanged(true);

    const int left = GameData::shared()->getRemaindTime();
    sound().clear();
    AppDelegate::onWindowLeft();
    ASSERT_NE(field->getChildByTag(UIPause::kTag), nullptr);
    EXPECT_EQ(GameData::shared()->getPassStatus(), 4);
    EXPECT_EQ(effectsPlayed(8), 0) << "no click for a pause nobody pressed";
    EXPECT_TRUE(field->isPausedByWindow());
    advanceSeconds(10);
    EXPECT_EQ(GameData::shared()->getRemaindTime(), left) << "the clock ran behind the pause";
    shot("window_pause");
    // Leaving again changes nothing; continue plays on as from the button's pause.
    AppDelegate::onWindowLeft();
    auto* pause = dynamic_cast<UIPause*>(field->getChildByTag(UIPause::kTag));
    ASSERT_TRUE(tapNode(pause->getChildByTag(UIPause::kTagFirstChoice)));
    advanceFrames(2);
    EXPECT_EQ(field->getChildByTag(UIPause::kTag), nullptr);
    EXPECT_EQ(GameData::shared()->getPassStatus(), 0);
    EXPECT_FALSE(field->isPausedByWindow());

    // Left while a removal is under way: the pause opens once the board is at rest.
    oneRemoval(field);
    tapCell(field, 5, 1);
    advanceFrames(1);
    ASSERT_GT(field->getRemovingCount(), 0);
    AppDelegate::onWindowLeft();
    EXPECT_EQ(field->getChildByTag(UIPause::kTag), nullptr);
    EXPECT_TRUE(field->isPauseForWindowWaiting());
    settle(field);
    advanceSeconds(1.5f);
    EXPECT_NE(field->getChildByTag(UIPause::kTag), nullptr);
    EXPECT_FALSE(field->isPauseForWindowWaiting());
}

TEST_F(GuidanceTest, LeavingTheWindowAtTimeUpOrOutsideARoundPausesNothing) {
    UIGaming* camp = enterPlace(0);
    AppDelegate::onWindowLeft();  // the depth choice: no round
    advanceFrames(2);
    EXPECT_EQ(findFirst<UIPause>(), nullptr);
    UIGaming2* field = playRound(2);
    ASSERT_NE(field, nullptr);
    settle(field);
    GameData::shared()->setRemaindTime(1);
    run(field, 1.5f);
    camp = gaming();
    ASSERT_NE(camp->getChildByTag(UIGaming::kTimeUpTag), nullptr);
    AppDelegate::onWindowLeft();
    advanceSeconds(1);
    EXPECT_EQ(field->getChildByTag(UIPause::kTag), nullptr);
    EXPECT_FALSE(field->isPauseForWindowWaiting());
}

TEST_F(GuidanceTest, TimeUpNamesItsGiveUpButtonAndTheFailureSaysTheTimeRanOut) {
    UIGaming2* field = playRound(2);
    ASSERT_NE(field, nullptr);
    settle(field);
    GameData::shared()->setRemaindTime(1);
    run(field, 1.5f);
    advanceSeconds(0.4f);
    auto* timeUp = dynamic_cast<UITimeIsUpLayer*>(gaming()->getChildByTag(UIGaming::kTimeUpTag));
    ASSERT_NE(timeUp, nullptr);
    Node* caption = findByTag(UITimeIsUpLayer::kTagGiveUpCaption, timeUp);
    ASSERT_NE(caption, nullptr);
    auto* words = dynamic_cast<engine::Sprite*>(caption);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->getFrameName(), "zi_fangqi.png");
    const Rect text = worldBox(caption), button = worldBox(timeUp->getBackBtn());
    EXPECT_FALSE(overlap(text, button));
    EXPECT_GT(text.origin.x, button.origin.x) << "beside the button";
    EXPECT_LT(std::abs((text.origin.y + text.size.height / 2) - (button.origin.y + button.size.height / 2)), 2);
    EXPECT_LE(text.origin.x + text.size.width, 480);
    shot("time_up");

    ASSERT_TRUE(tapNode(timeUp->getBackBtn()));
    UIFailed* failed = nullptr;
    for (int i = 0; i < 300 && !(failed = findFirst<UIFailed>()); ++i) advanceFrames(1);
    ASSERT_NE(failed, nullptr);
    auto* said = dynamic_cast<engine::Sprite*>(failed->getChildByTag(UIFailed::kTagCaption));
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->getFrameName(), "zi_sjyw.png");
    advanceSeconds(0.2f);
    EXPECT_EQ(said->getOpacity(), 255);
    shot("failed");
    advanceSeconds(0.5f);
    EXPECT_EQ(findFirst<UIFailed>(), nullptr) << "the failed overlay keeps its 0.6 s";
}

TEST_F(GuidanceTest, TheDepthChoiceShowsEachOpenLayersDepth) {
    GameData::shared()->setLayerData(0, 1, 0, 0);
    enterPlace(0);
    for (int layer : {0, 1, 2}) {
        SpriteButton* button = layerButton(layer);
        if (layer == 2) {
            EXPECT_EQ(button, nullptr) << "layer 3 is locked";
            continue;
        }
        ASSERT_NE(button, nullptr);
        auto* depth = dynamic_cast<engine::DigitLabel*>(button->getChildByTag(UILevelChoice_Depth::kTagLayerDepth));
        ASSERT_NE(depth, nullptr) << layer;
        const std::optional<int> bottom = UIGaming2::layerBottomDepth(0, layer);
        ASSERT_TRUE(bottom.has_value());
        EXPECT_EQ(depth->getString(), std::to_string(*bottom));
        // Under its button, above the next row's.
        const Rect box = worldBox(depth), b = worldBox(button);
        EXPECT_LT(box.origin.y + box.size.height, b.origin.y + 4);
        EXPECT_GT(box.origin.y, b.origin.y - 100 + b.size.height);
    }
    shot("depth_choice");
}

}  // namespace
