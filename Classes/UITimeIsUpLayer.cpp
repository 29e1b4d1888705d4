/*
 * Offers a player whose time has run out a choice: buy more seconds with lightning or give the
 * round up. Both button handlers share m_bDone, so only the first completed choice counts, and
 * both then remove the layer. Buying works through the parent, which must be a UIGaming with a
 * playfield, while giving up only leaves a pass status in GameData. Too little lightning completes
 * nothing and opens a dialog over the panel.
 */
#include "UITimeIsUpLayer.h"

#include "Audio.h"
#include "Dialog.h"
#include "GameData.h"
#include "LightningTimer.h"
#include "Tool.h"
#include "UIGaming.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

UITimeIsUpLayer* UITimeIsUpLayer::create() {
    auto* layer = new UITimeIsUpLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UITimeIsUpLayer::init() {
    if (!TouchDisableLayer::init()) return false;
    m_winSize = Director::shared()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;
    addChild(LayerColor::create(RgbaColor{0, 0, 0, 150}, w, h), 1);

    Sprite* panel = Tool::createSprite("bgM_jiesuan.png");
    // Starts centred half a screen left of the view; the move at the end of init brings it to the
    // middle. Everything added to the panel uses its coordinates and slides along.
    panel->setPosition(-w / 2, h / 2);
    addChild(panel, 1);
    const Size p = panel->getContentSize();
    Sprite* title = Tool::createSprite("zi_shijiandao.png");
    title->setPosition(p.width / 2, p.height + 50);
    panel->addChild(title);

    m_pBackBtn = SpriteButton::createWithFrame(Tool::getFrameByName("an_fanhui.png"));
    m_pAddTimeBtn = SpriteButton::createWithFrame(Tool::getFrameByName("anL_lv.png"), Tool::getFrameByName("anL_lv02.png"));
    // Both buttons are required, and this test comes before either is used; create then releases
    // the layer and returns null.
    if (!m_pBackBtn || !m_pAddTimeBtn) return false;
    m_pBackBtn->setZoomInOnHighlight(true);
    m_pBackBtn->setPosition(p.width / 2, 50);
    m_pBackBtn->setPressedUpHandler(this, &UITimeIsUpLayer::onBackPressed);
    m_pBackBtn->setBackButton(true);
    panel->addChild(m_pBackBtn);
    // The arrow alone reads as "back to the round"; it ends the round.
    if (Sprite* giveUp = Tool::createSprite("zi_fangqi.png")) {
        giveUp->setAnchorPoint(Vec2(0, 0.5f));
        // The left edge sits 12 past the button's half width: for a button 60 wide, 42 right of
        // the panel's middle.
        giveUp->setPosition(p.width / 2 + m_pBackBtn->getContentSize().width / 2 + 12, 50);
        panel->addChild(giveUp, 0, kTagGiveUpCaption);
    }
    m_pAddTimeBtn->setZoomInOnHighlight(true);
    m_pAddTimeBtn->setPosition(p.width / 2, 130);
    m_pAddTimeBtn->setPressedUpHandler(this, &UITimeIsUpLayer::onAddTimePressed);
    panel->addChild(m_pAddTimeBtn, 1);
    const float bh = m_pAddTimeBtn->getContentSize().height;
    Sprite* bolt = Tool::createSprite("icon04_shandian.png");
    bolt->setPosition(111, bh / 2 - 2);
    m_pAddTimeBtn->addChild(bolt);
    Sprite* plus = Tool::createSprite("jia20s.png");
    plus->setPosition(49, bh / 2);
    plus->setScaleX(0.8f);
    m_pAddTimeBtn->addChild(plus);
    // The label is built from the same constant that onAddTimePressed checks and charges, so the
    // shown price cannot drift from the real one.
    if (DigitLabel* cost = Tool::createDigitLabel(std::to_string(kAddTimeCost), "shuzi_25x35.png", 25, 35, '0')) {
        cost->setPosition(154, bh / 2);
        m_pAddTimeBtn->addChild(cost);
    }
    Sprite* caption = Tool::createSprite("zi_gmsj.png");
    caption->setPosition(p.width / 2, p.height - 70);
    panel->addChild(caption);

    addDelegate({m_pAddTimeBtn, m_pBackBtn});
    panel->runAction(MoveTo::create(0.3f, Vec2(w / 2, h / 2)));
    return true;
}

void UITimeIsUpLayer::onAddTimePressed(Ref*) {
    if (m_bDone) return;
    Audio::shared()->play(8);
    GameData* data = GameData::shared();
    // Runs before the total is read, so the comparison uses the refilled amount. A total equal to
    // the cost is enough and leaves 0.
    data->refillLightning();
    if (data->getTotalLightning() < kAddTimeCost) {
        showLackNotice();
        return;
    }
    auto* container = dynamic_cast<UIGaming*>(getParent());
    // Time is sold only to a round that can take it.
    if (!container || !container->getPlayfield()) return;
    // Set only after every check has passed, so a refused purchase leaves both buttons working.
    m_bDone = true;
    data->setTotalLightning(data->getTotalLightning() - kAddTimeCost);
    container->updateLayer();
    container->addTimeForRunningGame(kAddTimeSeconds);
    // Must stay last, as removal can drop the final reference to this layer.
    removeFromParentAndCleanup(true);
}

void UITimeIsUpLayer::onBackPressed(Ref*) {
    if (m_bDone) return;
    m_bDone = true;
    Audio::shared()->play(10);
    GameData::shared()->setPassStatus(3);
    removeFromParentAndCleanup(true);
}

void UITimeIsUpLayer::showLackNotice() {
    Dialog* dialog = Dialog::create(this, nullptr, nullptr);
    if (!dialog) return;
    dialog->addNodeInCenter(Tool::createSprite("zi_tlbu.png"), Vec2(0, 50));
    // The timer is made for the full price, not for the missing part, and sits 45 below the text.
    // Without it the dialog still appears.
    if (LightningTimer* wait = LightningTimer::createForAmount(kAddTimeCost)) dialog->addNodeInCenter(wait, Vec2(0, 5));
    addChild(dialog, 1);
}
