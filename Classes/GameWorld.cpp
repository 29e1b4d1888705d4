#include "GameWorld.h"

#include "Audio.h"
#include "DiamondManager.h"
#include "GameData.h"
#include "TeachingTool.h"
#include "Tool.h"
#include "UIGaming.h"
#include "UIFirstLoading.h"
#include "UIMainMenu.h"
#include "UISkillChoice.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/asset/SpriteFrameCache.h"
#include "engine/asset/TextureCache.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/FailedCheck.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "extension/advance/SpriteButton.h"
#include "extension/advance/UserRecord.h"

using namespace engine;

GameWorld* GameWorld::m_pSingleInstance = nullptr;

GameWorld* GameWorld::shared() {
    if (!m_pSingleInstance) m_pSingleInstance = new GameWorld();
    return m_pSingleInstance;
}

void GameWorld::purgeShared() {
    if (!m_pSingleInstance) return;
    m_pSingleInstance->releaseMainMenu();
    m_pSingleInstance->releaseGaming();
    m_pSingleInstance->release();
    m_pSingleInstance = nullptr;
}

GameWorld::~GameWorld() {
    releaseMainMenu();
    releaseGaming();
}

void GameWorld::createMainMenu() {
    releaseGaming();
    releaseMainMenu();
    m_pMainMenu = makeScene(UIMainMenu::create());
    if (m_pMainMenu) m_pMainMenu->retain();
}

void GameWorld::releaseMainMenu() {
    if (!m_pMainMenu) return;
    m_pMainMenu->release();
    m_pMainMenu = nullptr;
}

void GameWorld::createGaming() {
    releaseGaming();
    releaseMainMenu();
    m_pGaming = makeScene(UIGaming::create());
    if (m_pGaming) m_pGaming->retain();
}

void GameWorld::releaseGaming() {
    if (!m_pGaming) return;
    m_pGaming->release();
    m_pGaming = nullptr;
}

Scene* GameWorld::makeScene(Layer* layer) {
    if (!layer) {
        ENGINE_CHECK(layer, "Classes/GameWorld");
        return nullptr;
    }
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

void GameWorld::replaceToScene(Scene* scene) {
    if (!scene) return;
    Director::shared()->replaceScene(TransitionFade::create(0.5f, scene));
}

void GameWorld::loadingData() {
    static const char* const kSheets[] = {"datapic1", "data_shenwu", "data_kuangtu", "data_wenzi", "data_menu"};
    SpriteFrameCache& frames = SpriteFrameCache::shared();
    for (const char* sheet : kSheets) {
        std::string name(sheet);
        frames.addSpriteFramesWithFile(Tool::getFullPath(name + ".plist"), Tool::getFullPath(name + ".pvr.ccz"));
    }
    static const char* const kPictures[] = {"background1.png", "background2.png", "background3.png",
                                            "background4.png", "bg_xuanguan_00.png"};
    for (const char* picture : kPictures) {
        Texture* texture = TextureCache::shared().addImage(Tool::getFullPath(picture));
        if (SpriteFrame* frame = SpriteFrame::create(texture, Rect(0, 0, 480, 800)))
            frames.addSpriteFrame(frame, picture);
    }
    GameData::shared();
    UISkillChoice::returnHeldGold();
    Audio::shared()->loadMusic();
    UIFirstLoading::endLoading();
}

void GameWorld::destroyGame() {
    // Closed before the first loading ran: there is nothing of the game data to save.
    if (GameData* data = GameData::existing()) data->saveData();
    UserRecord::purge();
    GameData::purgeShared();
    DiamondManager::purgeShared();
    Audio::purgeShared();
    TeachingTool::purgeShared();
    GameWorld::purgeShared();
    Director::shared()->end();
}

void GameWorld::onPause() {
    SoundEngine& sound = SoundEngine::shared();
    sound.pauseBackgroundMusic();
    sound.pauseAllEffects();
}

void GameWorld::onResume() {
    if (!Audio::shared()->IsSoundBg()) return;
    SoundEngine& sound = SoundEngine::shared();
    sound.resumeBackgroundMusic();
    sound.resumeAllEffects();
}

void GameWorld::initMusicEnable() { Audio::shared()->initMusicEnable(); }

SpriteButton* GameWorld::showMusic(const Vec2& position, Node* parent) {
    SpriteButton* button = SpriteButton::createWithFrame(Tool::getFrameByName("icon_yinyuebg.png"), nullptr, nullptr);
    if (!button) return nullptr;
    button->setZoomInOnHighlight(true);
    button->setPosition(position);
    button->setPressedUpHandler(this, &GameWorld::onSettingPressed);

    const char* iconName = Audio::shared()->IsSoundBg() ? "icon_yinxiao_kai.png" : "icon_yinxiao_gaun.png";
    if (Sprite* icon = Sprite::createWithSpriteFrame(Tool::getFrameByName(iconName))) {
        icon->setTag(kMusicIconTag);
        const Size size = button->getContentSize();
        icon->setPosition(size.width / 2 - 5, size.height / 2 + 5);
        button->addChild(icon);
    }
    button->runAction(FadeIn::create(0.2f));
    if (parent) parent->addChild(button);
    return button;
}

void GameWorld::onSettingPressed(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    Audio* audio = Audio::shared();
    const char* iconName;
    if (audio->isSoundEff()) {
        audio->play(8);
        audio->pause(0);
        audio->setSoundBg(false);
        audio->setSoundEff(false);
        iconName = "icon_yinxiao_gaun.png";
    } else {
        audio->setSoundBg(true);
        audio->setSoundEff(true);
        audio->play(0, true);
        iconName = "icon_yinxiao_kai.png";
    }
    if (button) {
        if (auto* icon = dynamic_cast<Sprite*>(button->getChildByTag(kMusicIconTag)))
            icon->setDisplayFrame(Tool::getFrameByName(iconName));
    }
    GameData::shared()->saveData();
}
