/*
 * Shows the passed sign for 1.5 seconds, fades it for 0.5, and then has the UIGaming parent open
 * the next layer before taking itself off the screen.
 */
#include "UIPass.h"

#include "Audio.h"
#include "Tool.h"
#include "UIGaming.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

UIPass* UIPass::create() {
    auto* layer = new UIPass();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UIPass::init() {
    if (!Layer::init()) return false;
    m_winSize = Director::shared()->getWinSize();
    addChild(LayerColor::create(RgbaColor{0, 0, 0, 150}, m_winSize.width, m_winSize.height));
    Sprite* passed = Tool::createSprite("zi_tongguan.png");
    passed->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    addChild(passed);
    passed->runAction(Sequence::create({Delay::create(1.5f), FadeOut::create(0.5f),
                                        CallBackAction::create(this, &UIPass::onPassActionFinished)}));
    Audio::shared()->play(15);
    return true;
}

void UIPass::onPassActionFinished() {
    // Removal may drop the last reference to this layer, so keep holds it until the method
    // returns; the parent is asked first, since getParent gives nothing after removal.
    RefPtr<UIPass> keep(this);
    if (auto* container = dynamic_cast<UIGaming*>(getParent())) container->showUnknownGoodsTestingLayer();
    removeFromParentAndCleanup(true);
}
