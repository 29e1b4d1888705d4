/*
 * Holds the camp and the round on one layer: the camp on top, the playfield one screen below.
 * Starting a round slides the whole layer up by a screen; gamingMoveUp slides it back and then
 * drops the playfield. Depth choice, skills, appraisal and grade are overlays that share
 * kOverlayTag, so the shown one is found by tag, while the skill layer is also held in
 * m_pSkillLayer because it can be parked off screen and reused. After a round comes the appraisal
 * if there is a find, otherwise the grade. updateData copies gold and lightning from GameData into
 * the counters.
 */
#include "UIGaming.h"

#include "Audio.h"
#include "GameData.h"
#include "GameWorld.h"
#include "LightningTimer.h"
#include "Tool.h"
#include "UIBackpack.h"
#include "UIFailed.h"
#include "UIGaming2.h"
#include "UIGradeEvaluate.h"
#include "UILevelChoice.h"
#include "UILevelChoice_Depth.h"
#include "UIPass.h"
#include "UISkillChoice.h"
#include "UITimeIsUpLayer.h"
#include "UIUnknownGoodsTesting.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FailedCheck.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TileMap.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

namespace {

const char* const kLowerBackgrounds[GameData::kPlaceCount] = {"background1_2.png", "background2_2.png",
                                                              "background3_2.png", "background4_2.png"};

}  // namespace

UIGaming::UIGaming() : m_goods(Array::create()) {}

UIGaming::~UIGaming() = default;

UIGaming* UIGaming::create() {
    auto* layer = new UIGaming();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UIGaming::init() {
    if (!Layer::init()) return false;
    m_size = Director::shared()->getWinSize();
    const float w = m_size.width, h = m_size.height;
    const int place = GameData::shared()->getCurPlace();

    m_pBackground = Sprite::createWithSpriteFrame(Tool::getBackgroundFrameByType(place));
    if (!m_pBackground) m_pBackground = Sprite::create();
    m_pBackground->setAnchorPoint(Vec2(0, 1));
    m_pBackground->setPosition(0, h);
    addChild(m_pBackground, 0);
    if (place >= 0 && place < GameData::kPlaceCount) {
        if (Sprite* below = Sprite::create(Tool::getFullPath(kLowerBackgrounds[place]))) {
            below->setAnchorPoint(Vec2(0, 1));
            // In the parent's coordinates 0 is its bottom edge, so hanging by its top left corner
            // this picture continues the upper one downwards, behind the playfield.
            below->setPosition(0, 0);
            m_pBackground->addChild(below);
        }
    }

    m_pBackBtn = SpriteButton::createWithFrame(Tool::getFrameByName("an_fanhui.png"));
    if (m_pBackBtn) {
        m_pBackBtn->setZoomInOnHighlight(true);
        m_pBackBtn->setPosition(kBackBtnX, kBackBtnY);
        m_pBackBtn->setPressedUpHandler(this, &UIGaming::onBackPressed);
        m_pBackBtn->setBackButton(true);
        addChild(m_pBackBtn, 1);
    }

    const char* const icons[2] = {"icon03_jinbi.png", "icon04_shandian.png"};
    for (int i = 0; i < 2; ++i) {
        if (SpriteButton* bar = SpriteButton::createWithFrame(Tool::getFrameByName("xinxicao02.png"))) {
            bar->setTag(i);
            bar->setPosition(128 + 225 * i, h - 36);
            addChild(bar, 0);
        }
        Sprite* icon = Tool::createSprite(icons[i]);
        icon->setPosition(45 + 225 * i, h - 38);
        addChild(icon, 0);
        // m_goods ends up as gold icon, gold counter, lightning icon, lightning counter; indices 1
        // and 3 are used by number elsewhere, so this order must stay.
        m_goods->addObject(icon);
        DigitLabel* counter = Tool::createDigitLabel("0", "shuzi_12x22.png", 12, 22, '0');
        if (!counter) return false;
        counter->setPosition(140 + 225 * i, h - 36);
        addChild(counter, 0);
        m_goods->addObject(counter);
    }
    // Under the lightning bar, while time is still to bring lightning back.
    if ((m_pLightningTimer = LightningTimer::createForNext(dynamic_cast<DigitLabel*>(getGoodsAtIndex(3))))) {
        m_pLightningTimer->setPosition(LightningTimer::kUnderCounterX, h - LightningTimer::kUnderCounterBelowTop);
        addChild(m_pLightningTimer, 0);
    }

    GameWorld::shared()->showMusic(Vec2(w - 50, h - 111), this);

    m_pTreasureGoodsBtn = SpriteButton::createWithFrame(Tool::getFrameByName("shenqi.png"));
    if (m_pTreasureGoodsBtn) {
        m_pTreasureGoodsBtn->setZoomInOnHighlight(true);
        m_pTreasureGoodsBtn->setPosition(240, 60);
        m_pTreasureGoodsBtn->setPressedUpHandler(this, &UIGaming::onGoodsPressed);
        addChild(m_pTreasureGoodsBtn, 1);
        m_pTreasureGoodsBtn->runAction(RepeatForever::create(Sequence::create(
            {ScaleTo::create(0.3f, 1.05f), ScaleTo::create(1.0f, 1.0f), Delay::create(0.5f)})));
    }

    showLevelChoiceDepthLayer();
    updateData();
    return true;
}

// Layers normally ignore their anchor point when placed, so that is switched off to place them by
// the top left corner. On a screen 960 high, position (0, 960) fills the camp and (0, 0) fills the
// screen below it, which is the one in view during a round.
void UIGaming::addOverlay(Layer* overlay, const Vec2& position, int tag) {
    overlay->ignoreAnchorPointForPosition(false);
    overlay->setAnchorPoint(Vec2(0, 1));
    overlay->setPosition(position);
    addChild(overlay, 1, tag);
}

void UIGaming::hideBackBtn() {
    if (m_pBackBtn) m_pBackBtn->setPosition(-m_size.width, kBackBtnY);
}

void UIGaming::showBackBtn() {
    if (m_pBackBtn) m_pBackBtn->setPosition(kBackBtnX, kBackBtnY);
}

// Parks the skill layer one screen to the left, still a child; showSkillLayer slides it back.
void UIGaming::initLayerPosition() {
    if (m_pSkillLayer) m_pSkillLayer->setPositionX(-m_size.width);
}

// Builds a fresh overlay on each call and slides it in from the left in 0.3 s. An overlay already
// there is not removed here; a caller that replaces one removes it by pointer, as both may carry
// the same tag meanwhile.
void UIGaming::showLevelChoiceDepthLayer() {
    initLayerPosition();
    UILevelChoice_Depth* depth = UILevelChoice_Depth::create();
    if (!depth) return;
    addOverlay(depth, Vec2(-m_size.width, m_size.height), kOverlayTag);
    depth->runAction(Spawn::create({MoveTo::create(0.3f, Vec2(0, m_size.height)), FadeIn::create(0.3f)}));
    m_bSkillLayerShowing = false;
    showBackBtn();
    if (m_pTreasureGoodsBtn) m_pTreasureGoodsBtn->setEnable(true);
}

void UIGaming::showSkillLayer() {
    initLayerPosition();
    // Reuses the layer if one is parked, and builds it only when none is held.
    if (!m_pSkillLayer) {
        UISkillChoice* skills = UISkillChoice::create();
        if (!skills) return;
        m_pSkillLayer = skills;
        addOverlay(skills, Vec2(-m_size.width, m_size.height), kOverlayTag);
    }
    m_pSkillLayer->setTag(kOverlayTag);
    m_pSkillLayer->runAction(Spawn::create({MoveTo::create(0.3f, Vec2(0, m_size.height)), FadeIn::create(0.3f)}));
    m_pSkillLayer->updateLayer();
    m_bSkillLayerShowing = true;
    showBackBtn();
    if (m_pTreasureGoodsBtn) m_pTreasureGoodsBtn->setEnable(true);
}

void UIGaming::showGradeEvaluateLayer() {
    initLayerPosition();
    UIGradeEvaluate* grade = UIGradeEvaluate::create();
    if (!grade) return;
    addOverlay(grade, Vec2(-m_size.width, m_size.height), kOverlayTag);
    grade->runAction(MoveTo::create(0.3f, Vec2(0, m_size.height)));
    hideBackBtn();
    if (m_pTreasureGoodsBtn) m_pTreasureGoodsBtn->setEnable(false);
}

void UIGaming::showUnknownGoodsTestingLayer() {
    // Comes first for two reasons: each way out below needs the camp back in view, and it enables
    // the bottom buttons, which the screens opened afterwards disable as they need.
    gamingMoveUp();
    GameData* data = GameData::shared();
    // A find flag without a find would open an appraisal with no card and no way on.
    Array* finds = data->getUnknownGoodsData();
    if (!data->getIsDigUnknowGoods() || !finds || finds->empty()) {
        showGradeEvaluateLayer();
        return;
    }
    UIUnknownGoodsTesting* appraisal = UIUnknownGoodsTesting::create();
    if (!appraisal) {
        showGradeEvaluateLayer();
        return;
    }
    // Placed at its final spot without a slide, because the whole layer is already moving back to
    // the camp.
    addOverlay(appraisal, Vec2(0, m_size.height), kOverlayTag);
    initLayerPosition();
    hideBackBtn();
    if (m_pTreasureGoodsBtn) m_pTreasureGoodsBtn->setEnable(false);
}

void UIGaming::showTimeIsUpLayer() {
    UITimeIsUpLayer* timeUp = UITimeIsUpLayer::create();
    if (!timeUp) return;
    // At (0, 0) it covers the playfield. Its own tag lets onMoveUpfinished find it beside an
    // overlay and take it away.
    addOverlay(timeUp, Vec2(0, 0), kTimeUpTag);
}

void UIGaming::showGameFailedLayer() {
    if (UIFailed* failed = UIFailed::create()) addOverlay(failed, Vec2(0, 0), kOverlayTag);
}

void UIGaming::showGamePassLayer() {
    if (UIPass* pass = UIPass::create()) addOverlay(pass, Vec2(0, 0), kOverlayTag);
}

void UIGaming::showGamePassAllLayer() { showGamePassLayer(); }

void UIGaming::showUIBackpackLayer() { showUIBackpackLayer(0, false); }

void UIGaming::showUIBackpackLayer(int index, bool complete) {
    initLayerPosition();
    UIBackpack* backpack = UIBackpack::create(index, complete);
    if (!backpack) {
        // After the appraisal the grade still has to pay the round out.
        showGradeEvaluateLayer();
        return;
    }
    // Makes the backpack's back button go on to the grade, so the round is still paid.
    backpack->setBackType(UIBackpack::kBackAfterAppraisal);
    backpack->setTag(kOverlayTag);
    backpack->setPosition(-m_size.width, 0);
    backpack->runAction(MoveTo::create(0.3f, Vec2(0, 0)));
    addChild(backpack, 1);
    if (m_pTreasureGoodsBtn) m_pTreasureGoodsBtn->setEnable(false);
    hideBackBtn();
}

void UIGaming::createUIGaming2() {
    if (m_pPlayfield) return;
    UIGaming2* playfield = UIGaming2::create();
    if (!playfield) return;
    playfield->setPosition(0, -m_size.height);
    addChild(playfield, 1);
    m_pPlayfield = playfield;
}

void UIGaming::showUIGaming2() {
    createUIGaming2();
    if (!m_pPlayfield) return;
    // Reads the chosen skills, so it has to run before the skill layer is settled without a refund
    // and taken off the screen.
    onStartPressed(nullptr);
    if (m_pSkillLayer) m_pSkillLayer->updateSkillBtnsPos(false);
    Node* shown = getChildByTag(kOverlayTag);
    if (shown && shown == m_pSkillLayer.get()) m_bSkillLayerShowing = false;
    if (shown) removeChild(shown, true);
}

void UIGaming::onStartPressed(Ref*) {
    if (!m_pPlayfield) return;
    if (m_pSkillLayer) {
        Array* types = m_pPlayfield->getSelSkillType();
        for (std::size_t i = 0; types && i < m_pSkillLayer->getChoiceSkill()->count(); ++i) {
            auto* entry = m_pSkillLayer->getChoiceSkill()->at<Dictionary>(i);
            if (entry) types->addObject(Integer::create(entry->valueForKey("skill_index").asInt()));
        }
    }
    m_pPlayfield->initSelSkill();
    // With a screen 960 high the layer goes to y 960, which brings the playfield from -960 to 0.
    runAction(Sequence::create({MoveTo::create(1.0f, Vec2(0, m_size.height)),
                                CallBackAction::create(this, &UIGaming::onStartFinished)}));
}

void UIGaming::onStartFinished() {
    UISkillChoice::roundBegan();
    if (m_pPlayfield && m_pPlayfield->getTileMap()) {
        // The map slides on to one screen height plus 60 for each row from getMapLayerUpRow: 960
        // and 2 rows give y 1080. The playfield is told only when it has arrived.
        m_pPlayfield->getTileMap()->runAction(Sequence::create(
            {MoveTo::create(1.0f, Vec2(0, m_size.height + 60 * m_pPlayfield->getMapLayerUpRow())),
             CallBackAction::create(m_pPlayfield, &UIGaming2::onMapMoveFinished)}));
    }
    if (m_pSkillLayer) {
        m_pSkillLayer->removeFromParentAndCleanup(true);
        m_pSkillLayer = nullptr;
    }
}

// The way back from a round: the layer returns to y 0, and the playfield, still partly in view
// during that second, is removed by the callback afterwards.
void UIGaming::gamingMoveUp() {
    setBottomBtnEnable(true);
    runAction(Sequence::create(
        {MoveTo::create(1.0f, Vec2(0, 0)), CallBackAction::create(this, &UIGaming::onMoveUpfinished)}));
}

void UIGaming::onMoveUpfinished() {
    // Only rounds that ran out of time have a time-up panel to take away.
    if (getChildByTag(kTimeUpTag)) removeChildByTag(kTimeUpTag, true);
    if (m_pPlayfield) {
        m_pPlayfield->removeFromParentAndCleanup(true);
        // An empty pointer makes createUIGaming2 build a new playfield for the next round, and
        // tells addTimeForRunningGame that none is running.
        m_pPlayfield = nullptr;
    }
}

// Gives a round that is still on screen a clock of the given seconds and lets time run again;
// without a playfield nothing changes.
void UIGaming::addTimeForRunningGame(int seconds) {
    if (!m_pPlayfield) return;
    m_pPlayfield->createClock(seconds);
    m_pPlayfield->setIsUpdateTime(true);
    GameData::shared()->setPassStatus(5);
}

void UIGaming::updateData() {
    GameData* data = GameData::shared();
    if (m_pLightningTimer) m_pLightningTimer->refresh();
    if (auto* gold = dynamic_cast<DigitLabel*>(getGoodsAtIndex(1))) gold->setString(Tool::createString(data->getTotalGold()));
    if (auto* lightning = dynamic_cast<DigitLabel*>(getGoodsAtIndex(3)))
        lightning->setString(Tool::createString(data->getTotalLightning()));
}

// Refreshes the counters, then the skill layer, or the appraisal when no skill layer is held;
// other overlays are left as they are. It ends by enabling both bottom buttons, so a caller that
// wants one disabled must do that after this call.
void UIGaming::updateLayer() {
    updateData();
    if (m_pSkillLayer) {
        m_pSkillLayer->updateLayer();
    } else if (auto* appraisal = dynamic_cast<UIUnknownGoodsTesting*>(getChildByTag(kOverlayTag))) {
        appraisal->updateLayer();
    }
    setBottomBtnEnable(true);
}

void UIGaming::setBottomBtnEnable(bool enable) {
    if (m_pBackBtn) m_pBackBtn->setEnable(enable);
    if (m_pTreasureGoodsBtn) m_pTreasureGoodsBtn->setEnable(enable);
}

Node* UIGaming::getGoodsAtIndex(int index) const {
    if (index < 0 || std::size_t(index) >= m_goods->count()) {
        ENGINE_CHECK(false, "Classes/UIGaming");
        return nullptr;
    }
    return m_goods->at<Node>(index);
}

// Hands the refund choice to the layer before removing it. Both callers here pass true, as the
// player leaves the skills without starting a round.
void UIGaming::forgetSkillLayer(bool refund) {
    if (!m_pSkillLayer) return;
    m_pSkillLayer->updateSkillBtnsPos(refund);
    m_pSkillLayer->removeFromParentAndCleanup(true);
    m_pSkillLayer = nullptr;
    m_bSkillLayerShowing = false;
}

void UIGaming::onBackPressed(Ref*) {
    Audio::shared()->play(10);
    // Three cases: from the skills back to the depth choice, from the depth choice to whatever
    // that overlay does itself, and from elsewhere to the level choice scene.
    if (m_bSkillLayerShowing) {
        showLevelChoiceDepthLayer();
        forgetSkillLayer(true);
        setBottomBtnEnable(true);
        return;
    }
    if (auto* depth = dynamic_cast<UILevelChoice_Depth*>(getChildByTag(kOverlayTag))) {
        depth->onBackPressed(nullptr);
        return;
    }
    GameWorld* world = GameWorld::shared();
    world->replaceToScene(world->makeScene(UILevelChoice::create(GameData::shared()->getCurPlace())));
}

void UIGaming::onGoodsPressed(Ref*) {
    Node* shown = getChildByTag(kOverlayTag);
    // Only from the camp before a round: an after-round screen still has the round to pay.
    if (shown && !dynamic_cast<UILevelChoice_Depth*>(shown) && shown != m_pSkillLayer.get()) return;
    Audio::shared()->play(8);
    UIBackpack* backpack = UIBackpack::create(0, false);
    if (!backpack) return;
    backpack->setBackType(UIBackpack::kBackToDepthChoice);
    backpack->setPosition(-m_size.width, 0);
    backpack->runAction(MoveTo::create(0.3f, Vec2(0, 0)));
    // Added without kOverlayTag; shown still points to the old overlay, which is taken away below.
    // The back type makes the backpack bring up a new depth choice when it closes.
    addChild(backpack, 1);
    if (shown && shown == m_pSkillLayer.get()) {
        forgetSkillLayer(true);
    } else if (shown) {
        removeChild(shown, true);
    }
    // After the refund, whose refresh enables the bottom buttons again.
    if (m_pTreasureGoodsBtn) m_pTreasureGoodsBtn->setEnable(false);
    hideBackBtn();
}
