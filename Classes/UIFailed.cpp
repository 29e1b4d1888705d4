/*
 * Plays the failure sound, shows a caption if its frame exists, and after 0.6 seconds (0.5
 * waiting, 0.1 fading) asks the parent UIGaming for the next screen and removes itself.
 */
#include "UIFailed.h"

#include "Audio.h"
#include "Tool.h"
#include "UIGaming.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"

using namespace engine;

UIFailed* UIFailed::create() {
    auto* layer = new UIFailed();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UIFailed::init() {
    if (!Layer::init()) return false;
    Audio::shared()->play(9);
    // Says why the round ended, for as long as the sound and the pause last.
    if (SpriteFrame* frame = Tool::getFrameByName("zi_sjyw.png")) {
        const Size win = Director::shared()->getWinSize();
        Sprite* caption = Sprite::createWithSpriteFrame(frame);
        caption->setPosition(win.width / 2, win.height / 2);
        addChild(caption, 0, kTagCaption);
        caption->runAction(Sequence::create({Delay::create(0.5f), FadeOut::create(0.1f)}));
    }
    // Runs on the layer and not on the caption, so the game goes on even when the caption's frame
    // is missing.
    runAction(Sequence::create({Delay::create(0.5f), FadeOut::create(0.1f),
                                CallBackAction::create(this, &UIFailed::onFailedActionFinished)}));
    return true;
}

void UIFailed::onFailedActionFinished() {
    // Holds the layer through its own removal; the parent is asked first, because afterwards
    // getParent would no longer find it.
    RefPtr<UIFailed> keep(this);
    if (auto* container = dynamic_cast<UIGaming*>(getParent())) container->showUnknownGoodsTestingLayer();
    removeFromParentAndCleanup(true);
}
