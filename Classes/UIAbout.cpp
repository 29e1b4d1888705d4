#include "UIAbout.h"

#include "Audio.h"
#include "GameWorld.h"
#include "Tool.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

UIAbout* UIAbout::create() {
    auto* layer = new UIAbout();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UIAbout::init() {
    if (!Layer::init()) return false;
    const Size size = Director::shared()->getWinSize();
    if (Sprite* background = Sprite::create(Tool::getFullPath("bg_zhucaidan.png"))) {
        background->setPosition(size.width / 2, size.height / 2);
        addChild(background);
    }
    m_pBackButton = SpriteButton::createWithFrame(Tool::getFrameByName("an_fanhui.png"), nullptr, nullptr);
    if (m_pBackButton) {
        m_pBackButton->setZoomInOnHighlight(true);
        m_pBackButton->setPosition(70, 50);
        m_pBackButton->setPressedUpHandler(this, &UIAbout::onBackPressed);
        m_pBackButton->setBackButton(true);
        addChild(m_pBackButton, 1);
    }
    return true;
}

void UIAbout::onBackPressed(Ref*) {
    Audio::shared()->play(10);
    GameWorld* world = GameWorld::shared();
    world->createMainMenu();
    world->replaceToScene(world->getMainMenu());
}
