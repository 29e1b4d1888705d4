/*
 * Runs the end-of-round screen as a chain of timed callbacks in which the end of one animation
 * starts the next step. init builds the board and queues the score drain, whose last callback pays
 * out, clears the round's values in GameData and sends up to two small figures floating. Each
 * figure turns into an icon that flies to a counter of the UIGaming parent. The last icon to land
 * starts the stars, or the depth figures if none were earned, and the depth step reveals the back
 * button. Because the data is cleared midway, the score and star count are copied into members
 * beforehand.
 */
#include "UIGradeEvaluate.h"

#include "Audio.h"
#include "GameData.h"
#include "GameWorld.h"
#include "Tool.h"
#include "UIGaming.h"
#include "UILevelChoice.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"
#include "extension/advance/UserRecord.h"

using namespace engine;

namespace {

const RgbColor kRecordColour{128, 128, 255};

// Callers test the result for null and then either fail init or leave the figure out.
DigitLabel* numberLabel(int value) { return Tool::createDigitLabel(std::to_string(value), "shuzi_20x30.png", 20, 30, '0'); }

}  // namespace

// A failed init gives up the object's only reference and yields null. On success the layer is
// autoreleased, so the caller has to give it a parent or retain it.
UIGradeEvaluate* UIGradeEvaluate::create() {
    auto* layer = new UIGradeEvaluate();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UIGradeEvaluate::init() {
    if (!Layer::init()) return false;
    m_winSize = Director::shared()->getWinSize();
    m_pDigLabels = Array::create();
    const float w = m_winSize.width, h = m_winSize.height;
    GameData* data = GameData::shared();

    addChild(Tool::createScreenPanel(w, h), 0);
    Sprite* board = Tool::createSprite("bgM_jiesuan.png");
    board->setPosition(w / 2, h - 453);
    addChild(board, 0);

    Sprite* plate = Tool::createSprite("an_01.png");
    plate->setPosition(w / 2, h - 240);
    addChild(plate, 1);
    m_pScoreLabel = Tool::createDigitLabel(std::to_string(data->getTotalScore()), "shuzi_25x35.png", 25, 35, '0');
    // The whole drain runs as an action of this label, so without it the pay-out would not be
    // reached and init fails instead.
    if (!m_pScoreLabel) return false;
    m_pScoreLabel->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
    plate->addChild(m_pScoreLabel, 1);

    // Kept because the drain counts the value in GameData down to zero, while the pay-out still
    // needs the starting score.
    m_nTotalScore = data->getTotalScore();
    int ticks;
    // Small scores fall one point a tick: 12 gives a step of 1 and 12 ticks. Zero or less gives no
    // ticks, and the sequence goes straight from the opening delay to the finish.
    if (m_nTotalScore < kScoreTicks) {
        m_nScoreStep = 1;
        ticks = m_nTotalScore > 0 ? m_nTotalScore : 0;
    } else {
        // Integer division leaves a remainder: 1000 gives a step of 33, so 30 ticks remove 990 and
        // onScoreChangeFinished clears the last 10.
        m_nScoreStep = m_nTotalScore / kScoreTicks;
        ticks = kScoreTicks;
    }
    std::vector<TimedAction*> drain{Delay::create(1.0f),
                                         CallBackAction::create(this, &UIGradeEvaluate::onScoreStartChange)};
    // At 0.08 seconds a tick, a full drain of 30 ticks lasts 2.4 seconds after the one-second
    // pause.
    for (int i = 0; i < ticks; ++i) {
        drain.push_back(CallBackAction::create(this, &UIGradeEvaluate::onScoreChanging));
        drain.push_back(Delay::create(0.08f));
    }
    drain.push_back(CallBackAction::create(this, &UIGradeEvaluate::onScoreChangeFinished));
    m_pScoreLabel->runAction(Sequence::create(drain));

    // Cut to a whole number, which keeps both icons and both figures on one line of whole
    // coordinates.
    const float y = float(int(h - 355));
    const char* const icons[2] = {"icon03_jinbi.png", "icon04_shandian.png"};
    const int amounts[2] = {data->getTotalDigGold(), data->getTotalDigDiamond()};
    for (int i = 0; i < 2; ++i) {
        Sprite* icon = Tool::createSprite(icons[i]);
        icon->setScale(1.2f);
        icon->setPosition(170 * i + 135, y);
        addChild(icon, 1);
        DigitLabel* label = numberLabel(amounts[i]);
        if (!label) return false;
        label->setPosition(170 * i + 200, y);
        addChild(label, 1);
        // Gold goes in first and lightning second; getDigLabel(0) and getDigLabel(1) depend on
        // that order.
        m_pDigLabels->addObject(label);
    }

    m_pBackBtn = SpriteButton::createWithFrame(Tool::getFrameByName("an_fanhui.png"));
    if (!m_pBackBtn) return false;
    m_pBackBtn->setZoomInOnHighlight(true);
    m_pBackBtn->setPosition(70, 50);
    m_pBackBtn->setPressedUpHandler(this, &UIGradeEvaluate::onBackPressed);
    m_pBackBtn->setBackButton(true);
    // The only way on, once the payout shows it.
    m_pBackBtn->setFocusFirst(true);
    // Hidden until showDigDepthRecord reveals it at the end of the chain.
    m_pBackBtn->setVisible(false);
    addChild(m_pBackBtn, 1);

    // Empty frames at the same positions that showStar later fills, so the two stay aligned
    // through m_starPos.
    for (const Vec2& at : m_starPos) {
        Sprite* frame = Tool::createSprite("xingxing_03.png");
        frame->setPosition(at);
        frame->setScale(1.3f);
        addChild(frame, 1);
    }
    Sprite* title = Tool::createSprite("zi_cjtj.png");
    title->setPosition(w / 2, h - 120);
    addChild(title, 1);
    return true;
}

// The sign is tested before the cast to an unsigned type, where a negative index would become a
// huge one. An index out of range gives null.
DigitLabel* UIGradeEvaluate::getDigLabel(int i) const {
    return i >= 0 && std::size_t(i) < m_pDigLabels->count() ? m_pDigLabels->at<DigitLabel>(i) : nullptr;
}

// Gives null when the layer's parent is not a UIGaming; the callers then carry on without a
// counter to aim at.
Node* UIGradeEvaluate::gamingGoods(int index) const {
    auto* container = dynamic_cast<UIGaming*>(getParent());
    return container ? container->getGoodsAtIndex(index) : nullptr;
}

void UIGradeEvaluate::onScoreStartChange() {}

// One tick of the drain. It lowers the score in GameData itself, not just the label, and stops at
// zero.
void UIGradeEvaluate::onScoreChanging() {
    GameData* data = GameData::shared();
    int v = data->getTotalScore() - m_nScoreStep;
    if (v < 0) v = 0;
    Audio::shared()->play(14);
    data->setTotalScore(v);
    m_pScoreLabel->setString(std::to_string(v));
}

void UIGradeEvaluate::onScoreChangeFinished() {
    // Guards the pay-out against a second call, which would reset the stars and launch the figures
    // again.
    if (m_bPaidOut) return;
    m_bPaidOut = true;
    GameData* data = GameData::shared();
    Audio::shared()->play(2);
    data->setTotalScore(0);
    m_pScoreLabel->setString("0");
    // Must be read before the block below sets the star count to 0, or no stars would be shown.
    m_nStars = data->getDigTimeStarNum();

    // Rounds down, so 1250 points show as 2. This is only the floating figure; the gold paid comes
    // from payRoundWinnings.
    const int scoreGold = m_nTotalScore / 500;
    // The round's end saved what this pays; paying clears it in the same transaction, so a
    // second grade screen of the round, or a start after a kill, finds nothing left to pay.
    GameData::Winnings paid;
    {
        // The batch lives to the end of this block, so the payment, the resets and saveData all
        // fall within it.
        UserRecord::Batch batch;
        paid = data->payRoundWinnings();
        data->setTotalDigGold(0);
        data->setTotalDigDiamond(0);
        data->setDigTimeStarNum(0);
        data->setPassStatus(0);
        data->saveData();
    }
    const int gain = paid.gold, reward = paid.lightning;

    // The small gold figure shows the score's share, while the gold label beside it changes to the
    // full gain. For lightning both show the same reward.
    const int shown[2] = {scoreGold, reward};
    const float scales[2] = {0.7f, 0.8f};
    for (int i = 0; i < 2; ++i) {
        DigitLabel* dug = getDigLabel(i);
        DigitLabel* small = numberLabel(shown[i]);
        if (!dug || !small) continue;
        small->setScale(scales[i]);
        // The tag travels from figure to icon and tells the later callbacks which counter is
        // meant.
        small->setTag(i == 0 ? kGoldTag : kLightningTag);
        small->setPosition(dug->getPositionX() + 30, dug->getPositionY());
        small->runAction(Sequence::create(
            {Spawn::create({MoveBy::create(1.0f, Vec2(0, 20)), FadeTo::create(1.0f, 100)}),
             NodeCallBackAction::create(this, &UIGradeEvaluate::onSmallScoreAddFinished)}));
        addChild(small, 1);
        dug->setString(std::to_string(i == 0 ? gain : reward));
        // Counts the figures launched, so that onGoldMoveFinished can tell when the last one is
        // done.
        ++m_nFlyCount;
    }
    // With nothing in flight no callback would carry the chain on, so the depth step is called
    // directly.
    if (m_nFlyCount == 0) showDigDepthRecord();
}

void UIGradeEvaluate::onSmallScoreAddFinished(Node* node) {
    if (!node) return;
    // Read before the node is removed, since removal may free it.
    const int tag = node->getTag();
    node->removeFromParentAndCleanup(true);
    // Goods index 0 is the gold counter and 2 the lightning counter.
    Node* target = gamingGoods(tag == kGoldTag ? 0 : 2);
    Sprite* icon = Tool::createSprite(tag == kGoldTag ? "icon03_jinbi.png" : "icon04_shandian.png");
    icon->setTag(tag);
    // The x values are those of the icons in init: 135 for gold and 170 + 135 = 305 for lightning.
    icon->setPosition(tag == kGoldTag ? 135 : 305, m_winSize.height - 345);
    addChild(icon, 1);
    // The counters live in the container; their place in this layer's space is where to fly.
    const Vec2 to = target ? convertToNodeSpace(target->getParent()->convertToWorldSpace(target->getPosition()))
                           : icon->getPosition();
    // Without a counter the icon moves to where it already stands, so the callback still comes and
    // the fly count still drops.
    icon->runAction(Sequence::create(
        {MoveTo::create(0.3f, to), NodeCallBackAction::create(this, &UIGradeEvaluate::onGoldMoveFinished)}));
}

void UIGradeEvaluate::onGoldMoveFinished(Node* node) {
    const int tag = node ? node->getTag() : kGoldTag;
    if (Node* target = gamingGoods(tag == kGoldTag ? 0 : 2)) {
        target->runAction(Sequence::create({ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f)}));
    }
    // The container redraws its figures as each icon lands, after the payment has been stored.
    if (auto* container = dynamic_cast<UIGaming*>(getParent())) container->updateData();
    if (node) node->removeFromParentAndCleanup(true);
    // Only the last icon goes on; with two in flight the first leaves the count at 1 and returns.
    if (--m_nFlyCount > 0) return;
    if (m_nStars >= 1)
        showStar();
    else
        showDigDepthRecord();
}

// Drops one star into the next free frame; onStarMoveFinished calls it again for the following
// one.
void UIGradeEvaluate::showStar() {
    if (m_nStarIndex >= int(m_starPos.size())) {
        showDigDepthRecord();
        return;
    }
    Sprite* star = Tool::createSprite("xingxing_s.png");
    star->setScale(1.3f);
    star->setPosition(240, 427);
    addChild(star, 1);
    const Vec2 place = m_starPos[m_nStarIndex] - Vec2(0, 1);
    // Advanced before the animation ends, so in onStarMoveFinished it already holds the number of
    // stars shown.
    ++m_nStarIndex;
    star->runAction(Sequence::create({ScaleTo::create(0.3f, 2.0f),
                                      Spawn::create({MoveTo::create(0.1f, place), ScaleTo::create(0.1f, 1.5f)}),
                                      ScaleTo::create(0.1f, 1.6f), ScaleTo::create(0.1f, 1.3f),
                                      CallBackAction::create(this, &UIGradeEvaluate::onStarMoveFinished)}));
}

// With 2 stars earned, index 1 brings the second star and index 2 moves on to the depth. The array
// size caps the row at three whatever the count.
void UIGradeEvaluate::onStarMoveFinished() {
    if (m_nStarIndex < m_nStars && m_nStarIndex < int(m_starPos.size()))
        showStar();
    else
        showDigDepthRecord();
}

void UIGradeEvaluate::showDigDepthRecord() {
    GameData* data = GameData::shared();
    Sprite* depthText = Tool::createSprite("zi_dqsd.png");
    depthText->setPosition(170, 286);
    addChild(depthText, 1);
    if (DigitLabel* depth = numberLabel(data->getCurDigDepth())) {
        depth->setPosition(295, 286);
        depth->setOpacity(0);
        addChild(depth, 1);
        // The record line waits for this sequence and so appears 0.6 seconds after the depth
        // begins to fade in.
        depth->runAction(Sequence::create({FadeIn::create(0.3f), Delay::create(0.3f),
                                           CallBackAction::create(this, &UIGradeEvaluate::onDepthRecordActionFinished)}));
    }
    Sprite* metres = Tool::createSprite("zi_mi.png");
    metres->setPosition(360, 286);
    metres->setScale(1.2f);
    metres->setOpacity(0);
    addChild(metres, 1);
    metres->runAction(FadeIn::create(0.3f));
    Sprite* recordText = Tool::createSprite("zi_sdjl.png");
    recordText->setPosition(170, 236);
    recordText->setScale(0.8f);
    recordText->setColor(kRecordColour);
    addChild(recordText, 1);
    // Shown without waiting for the record line, so the player can leave while it is still fading
    // in.
    m_pBackBtn->setVisible(true);
}

void UIGradeEvaluate::onDepthRecordActionFinished() {
    // A round that dug deeper than the layer's record shows the record it set, marked new;
    // the old figure would read as a record still to beat.
    GameData* data = GameData::shared();
    // The comparison is strict: 150 against a record of 120 is new, while equalling 120 shows the
    // old record without the badge.
    const bool newRecord = data->getCurDigDepth() > data->getLastDigDepth();
    if (DigitLabel* record = numberLabel(newRecord ? data->getCurDigDepth() : data->getLastDigDepth())) {
        record->setPosition(280, 237);
        record->setScale(0.8f);
        record->setColor(kRecordColour);
        record->setOpacity(0);
        addChild(record, 1);
        record->runAction(FadeIn::create(0.3f));
    }
    Sprite* metres = Tool::createSprite("zi_mi.png");
    metres->setPosition(330, 237);
    metres->setColor(kRecordColour);
    metres->setOpacity(0);
    addChild(metres, 1);
    metres->runAction(FadeIn::create(0.3f));
    if (!newRecord) return;
    if (Sprite* badge = Tool::createSprite("zi_xjl.png")) {
        badge->setPosition(395, 244);
        badge->setRotation(-8);
        // Starts at nothing and waits out the 0.3-second fade of the figure before popping up.
        badge->setScale(0);
        addChild(badge, 1, kNewRecordTag);
        badge->runAction(Sequence::create({Delay::create(0.3f), ScaleTo::create(0.15f, 1.2f), ScaleTo::create(0.1f, 1.0f)}));
    }
}

void UIGradeEvaluate::onBackPressed(Ref*) {
    // The button shows once the pay-out is done; a second press while leaving does nothing.
    if (m_bLeaving || !m_bPaidOut) return;
    m_bLeaving = true;
    Audio::shared()->play(10);
    GameData* data = GameData::shared();
    // Holds the layer until this method returns, because changing screens or leaving the parent
    // may drop its last other reference.
    RefPtr<UIGradeEvaluate> keep(this);
    if (!data->getUnlockPlace()) {
        const int place = data->getCurPlace();
        // True on the last layer, as layers run from 0 to getTotalLayer() inclusive: with 9, layer
        // 9 gives 9 < 10, but layer 8 gives 9 < 9.
        if (data->getTotalLayer() < data->getCurLayer() + 1) {
            data->setCurPlace(place + 1);
            // The next place is kept only if its first layer is open; otherwise the current place
            // is put back before the depth choice is shown.
            if (!data->isLevelUnlocked(data->getCurPlace(), 0)) data->setCurPlace(place);
        }
        if (auto* container = dynamic_cast<UIGaming*>(getParent())) container->showLevelChoiceDepthLayer();
    } else {
        GameWorld* world = GameWorld::shared();
        // A newly opened place leads to a fresh level choice at the highest open place, with the
        // unlock animation on.
        world->replaceToScene(world->makeScene(UILevelChoice::create(data->getUnlockMaxPlace(), true)));
    }
    removeFromParentAndCleanup(true);
}
