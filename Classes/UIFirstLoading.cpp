/*
 * Shows the loading picture and lets an action start the load. startLoading passes the work to
 * GameWorld; endLoading builds the main menu and switches to it, needing no scene object because
 * it is static.
 */
#include "UIFirstLoading.h"

#include "GameWorld.h"
#include "Tool.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

UIFirstLoading* UIFirstLoading::create() {
    auto* scene = new UIFirstLoading();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool UIFirstLoading::init() {
    if (!Scene::init()) return false;
    Layer* layer = Layer::create();
    // Both pictures are optional: without them the scene still opens and the load still starts.
    if (Sprite* background = Sprite::create(Tool::getFullPath("bg_zhucaidan.png"))) {
        background->setAnchorPoint(Vec2(0, 0));
        background->setPosition(0, 0);
        layer->addChild(background);
    }
    if (Sprite* caption = Sprite::create(Tool::getFullPath("zi_jiazai.png"))) {
        caption->setPosition(240, 500);
        layer->addChild(caption);
    }
    addChild(layer);
    // The delay lets frames be drawn first; loading straight from init would hold up the picture.
    layer->runAction(Sequence::create(
        {Delay::create(0.2f), CallBackAction::create(this, &UIFirstLoading::startLoading)}));
    return true;
}

void UIFirstLoading::startLoading() { GameWorld::shared()->loadingData(); }

void UIFirstLoading::endLoading() {
    GameWorld* world = GameWorld::shared();
    world->createMainMenu();
    world->replaceToScene(world->getMainMenu());
}
