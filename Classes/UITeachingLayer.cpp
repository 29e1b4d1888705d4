/*
 * Plays a self-driving chain: introduce puts up one line picture whose action sequence ends by
 * calling introduce again, and after the last line a final wait calls onActionDown, which prepares
 * the game data and switches scene. Touches do not break the chain. They shorten m_fStepDuration
 * while lines are still coming, and once m_bFinished is set they call onActionDown directly.
 */
#include "UITeachingLayer.h"

#include <cstdio>

#include "GameData.h"
#include "GameWorld.h"
#include "Tool.h"
#include "UIGaming.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/input/KeyFocus.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr int kLines = 8;
}

UITeachingLayer* UITeachingLayer::create() {
    auto* layer = new UITeachingLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UITeachingLayer::init() {
    if (!Layer::init()) return false;
    if (Sprite* background = Sprite::create(Tool::getFullPath("background1.png"))) {
        background->setAnchorPoint(Vec2(0, 0));
        addChild(background);
    }
    if (Sprite* explorer = Sprite::create(Tool::getFullPath("jiaoxue/jiaoxue_ren.png"))) {
        explorer->setAnchorPoint(Vec2(0, 0));
        explorer->setPosition(480, 0);
        explorer->runAction(Sequence::create(
            {MoveTo::create(0.6f, Vec2(136, 0)), RotateTo::create(0.1f, -3), RotateTo::create(0.1f, 0)}));
        addChild(explorer, 1);
    }
    // The first line starts while the explorer is still sliding, since his move takes 0.6 s.
    runAction(Sequence::create({Delay::create(0.3f), CallBackAction::create(this, &UITeachingLayer::introduce)}));
    setTouchEnabled(true);
    return true;
}

void UITeachingLayer::registerWithTouchDispatcher() {
    Director::shared()->getTouchDispatcher()->addTargetedDelegate(this, 3, true);
}

bool UITeachingLayer::onTouchBegan(Touch*) {
    // The duration is read when a line is created, so a touch speeds up the lines after the
    // current one: fade plus pause drops from 1.2 s to 0.1 s each.
    if (m_bFinished) onActionDown();
    else m_fStepDuration = 0.05f;
    return true;
}

bool UITeachingLayer::onInputAction(InputAction action) {
    if (action != InputAction::Activate) return false;
    const Size win = Director::shared()->getWinSize();
    Director::shared()->getKeyFocus()->tapAt(Vec2(win.width / 2, win.height / 2));
    return true;
}

void UITeachingLayer::introduce() {
    // Counting starts at -1, so calls see 0 to 7 for the lines and 8 for the end.
    m_nLineIndex += 1;
    if (m_nLineIndex >= kLines) {
        m_bFinished = true;
        // Under the last line and above the explorer's hat.
        if (Sprite* prompt = Tool::createSprite("zi_djjx.png")) {
            // With eight lines this is y 330, one 40-unit step below the last line at 370.
            prompt->setPosition(240, 650 - 40 * kLines);
            prompt->setOpacity(0);
            addChild(prompt, 2, kPromptTag);
            prompt->runAction(FadeIn::create(0.2f));
            prompt->runAction(
                RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 1.08f), ScaleTo::create(0.5f, 1.0f)})));
        }
        runAction(Sequence::create({Delay::create(m_fEndDelay), CallBackAction::create(this, &UITeachingLayer::onActionDown)}));
        return;
    }
    char name[40];
    std::snprintf(name, sizeof name, "jiaoxue/shuoming_0%d.png", m_nLineIndex + 1);
    Sprite* line = Sprite::create(Tool::getFullPath(name));
    // This recursion ends because each call raises m_nLineIndex, so even with no pictures it
    // reaches the prompt.
    if (!line) {
        // A missing picture leaves a gap, not a stalled introduction.
        introduce();
        return;
    }
    line->setPosition(240, 650 - 40 * m_nLineIndex);
    line->setOpacity(0);
    addChild(line, 2);
    line->runAction(Sequence::create({FadeIn::create(m_fStepDuration), Delay::create(m_fStepDuration),
                                      CallBackAction::create(this, &UITeachingLayer::introduce)}));
}

void UITeachingLayer::onActionDown() {
    // The touch that skips the wait and the end of the wait must not start two rounds.
    if (m_bLeaving) return;
    m_bLeaving = true;
    // Cancels the end wait still pending on this layer when a touch came first.
    stopAllActions();
    // The tutorial is the first level's round, with that level's colours.
    GameData* data = GameData::shared();
    // Place, layer and the emptied species list must be set before createGaming, so nothing from
    // an earlier round is left when the new one is built.
    data->setCurPlace(0);
    data->setCurLayer(0);
    if (data->getDiamondSpecies()) data->getDiamondSpecies()->removeAllObjects();
    GameWorld* world = GameWorld::shared();
    world->createGaming();
    Scene* scene = world->getGaming();
    if (!scene) return;
    for (Node* child : scene->getChildren())
        if (auto* gaming = dynamic_cast<UIGaming*>(child)) gaming->showUIGaming2();
    world->replaceToScene(scene);
}
