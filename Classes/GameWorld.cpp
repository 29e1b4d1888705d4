/*
 * Builds the menu and game scenes from fresh layers and retains them, so each lives until its
 * release here, and creating one first lets go of both. At start the asset check can run ahead of
 * the loading: it leaves parsed sheet lists and textures in caches, and the loading uses them up,
 * registers the sprite frames and then turns to the game data and the music. Without that check
 * the loading reads the files itself. Closing saves first, then purges the singletons, then ends
 * the Director.
 */
#include "GameWorld.h"

#include <map>
#include <optional>

#include "Audio.h"
#include "DiamondManager.h"
#include "GameData.h"
#include "TeachingTool.h"
#include "Tool.h"
#include "UIGaming.h"
#include "UIGaming2.h"
#include "UIFirstLoading.h"
#include "UIMainMenu.h"
#include "UISkillChoice.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/asset/FileUtils.h"
#include "engine/asset/Plist.h"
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

// Both scenes go before the object's own reference, so they are dropped even if something else
// still holds a reference to it. The cleared pointer lets a later shared() build a new instance.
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
    // Pairs with the release in releaseMainMenu. A failed makeScene leaves the pointer null, which
    // getMainMenu then hands out.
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
        // The layer is null here, so this check always fails and serves as the report. The nullptr
        // that follows is tolerated by createMainMenu, createGaming and replaceToScene.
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

namespace {

// Bare names: each stands for a pair of files, ".plist" for the list and ".pvr.ccz" for the
// texture.
constexpr const char* kSheets[] = {"datapic1", "data_shenwu", "data_kuangtu", "data_wenzi", "data_menu"};
// Registered whole by loadingData, each as one 480 x 800 frame under its file name.
constexpr const char* kPictures[] = {"background1.png", "background2.png", "background3.png", "background4.png",
                                     "bg_xuanguan_00.png"};
// Shown by the first loading, before the sheets are read.
constexpr const char* kLoadingPictures[] = {"bg_zhucaidan.png", "zi_jiazai.png"};
constexpr const char* kLevelData = "layer/leveldata.plist";

// The sheets' lists as the core check read them, for the loading that follows to use rather than
// read and parse each again.
std::map<std::string, Value>& checkedSheets() {
    // Keyed by the bare sheet name. It is empty when no check ran, and a sheet whose list failed
    // to read has no entry.
    static std::map<std::string, Value> sheets;
    return sheets;
}

}  // namespace

std::vector<std::string> GameWorld::checkCoreAssets() {
    std::vector<std::string> problems;
    auto note = [&](const std::string& name, const std::string& why) {
        const std::string path = Tool::getFullPath(name);
        if (!FileUtils::shared().isFileExist(path)) {
            problems.push_back(name + " (missing)");
            return;
        }
        // The reason without the path, which the message gives once.
        const std::string prefix = path + ": ";
        // rfind from position 0 can match only at the start, so it works as a "starts with" test.
        // With path "a/b.plist", the reason "a/b.plist: bad data" is noted as "bad data"; a reason
        // without that prefix stays whole.
        problems.push_back(name + " (" + (why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why) + ")");
    };
    // Pictures go into the texture cache, where the loading finds them again.
    auto picture = [&](const std::string& name) {
        std::string why;
        if (!TextureCache::shared().addImage(Tool::getFullPath(name), &why)) note(name, why);
    };
    auto list = [&](const std::string& name) {
        std::string why;
        if (!readPlistFile(Tool::getFullPath(name), &why)) note(name, why);
    };
    // A repeated check starts from nothing, so a list that can no longer be read does not survive
    // from the run before.
    checkedSheets().clear();
    for (const char* sheet : kSheets) {
        const std::string name = std::string(sheet) + ".plist";
        std::string why;
        if (std::optional<Value> read = readPlistFile(Tool::getFullPath(name), &why))
            checkedSheets()[sheet] = std::move(*read);
        else
            note(name, why);
        picture(std::string(sheet) + ".pvr.ccz");
    }
    for (const char* name : kPictures) picture(name);
    for (const char* name : kLoadingPictures) picture(name);
    // Only tests that the file can be read; unlike the sheets' lists, the parsed result is
    // dropped.
    list(kLevelData);
    return problems;
}

// The frames are registered before the game data and the music are touched, and endLoading comes
// last, when everything above it has run.
void GameWorld::loadingData() {
    SpriteFrameCache& frames = SpriteFrameCache::shared();
    for (const char* sheet : kSheets) {
        std::string name(sheet);
        const std::string list = Tool::getFullPath(name + ".plist"), texture = Tool::getFullPath(name + ".pvr.ccz");
        auto checked = checkedSheets().find(name);
        // A list kept by the check spares a second parse. A sheet without one, because the check
        // failed on it or never ran, is read from its file.
        if (checked != checkedSheets().end())
            frames.addSpriteFramesWithDictionary(checked->second, TextureCache::shared().addImage(texture), list);
        else
            frames.addSpriteFramesWithFile(list, texture);
    }
    // The frames are registered by now, so the parsed lists are freed; a second loading would read
    // the files.
    checkedSheets().clear();
    for (const char* picture : kPictures) {
        Texture* texture = TextureCache::shared().addImage(Tool::getFullPath(picture));
        // A picture that yields no frame is skipped and the loading goes on.
        if (SpriteFrame* frame = SpriteFrame::create(texture, Rect(0, 0, 480, 800)))
            frames.addSpriteFrame(frame, picture);
    }
    GameData::shared();
    UISkillChoice::returnHeldGold();
    GameData::shared()->payUnpaidRound();
    Audio::shared()->loadMusic();
    UIFirstLoading::endLoading();
}

void GameWorld::destroyGame() {
    // Closed before the first loading ran: there is nothing of the game data to save.
    if (GameData* data = GameData::existing()) data->saveData();
    // This drops the GameWorld singleton too, possibly the very object this method runs on, so the
    // save has to come earlier and nothing after this call may use a member.
    purgeGameSingletons();
    Director::shared()->end();
}

void GameWorld::purgeGameSingletons() {
    UserRecord::purge();
    GameData::purgeShared();
    DiamondManager::purgeShared();
    Audio::purgeShared();
    TeachingTool::purgeShared();
    GameWorld::purgeShared();
}

void GameWorld::onPause() {
    SoundEngine& sound = SoundEngine::shared();
    sound.pauseBackgroundMusic();
    sound.pauseAllEffects();
}

void GameWorld::pauseRoundForWindow() {
    if (!m_pGaming) return;
    // The playfield is reached through the UIGaming layer among the scene's children; with no such
    // layer, or no playfield in it, nothing happens.
    for (engine::Node* child : m_pGaming->getChildren())
        if (auto* gaming = dynamic_cast<UIGaming*>(child))
            if (UIGaming2* field = gaming->getPlayfield()) field->pauseForWindow();
}

void GameWorld::onResume() {
    // One switch governs both kinds of sound, since onSettingPressed writes the two flags
    // together, so the music flag decides for the effects as well.
    if (!Audio::shared()->IsSoundBg()) return;
    SoundEngine& sound = SoundEngine::shared();
    sound.resumeBackgroundMusic();
    sound.resumeAllEffects();
}

void GameWorld::initMusicEnable() { Audio::shared()->initMusicEnable(); }

// Returns nullptr if the button cannot be made. The parent is optional: without one the caller has
// to add the returned button to a node itself.
SpriteButton* GameWorld::showMusic(const Vec2& position, Node* parent) {
    SpriteButton* button = SpriteButton::createWithFrame(Tool::getFrameByName("icon_yinyuebg.png"), nullptr, nullptr);
    if (!button) return nullptr;
    button->setZoomInOnHighlight(true);
    button->setPosition(position);
    button->setPressedUpHandler(this, &GameWorld::onSettingPressed);

    const char* iconName = Audio::shared()->IsSoundBg() ? "icon_yinxiao_kai.png" : "icon_yinxiao_gaun.png";
    if (Sprite* icon = Sprite::createWithSpriteFrame(Tool::getFrameByName(iconName))) {
        // onSettingPressed finds the icon by this tag to swap its picture, so both must use the
        // same one.
        icon->setTag(kMusicIconTag);
        const Size size = button->getContentSize();
        // Slightly left of and above the middle: on a 60 x 60 button the icon sits at (25, 35).
        icon->setPosition(size.width / 2 - 5, size.height / 2 + 5);
        button->addChild(icon);
    }
    button->runAction(FadeIn::create(0.2f));
    if (parent) parent->addChild(button);
    return button;
}

// Flips music and effects together, going by the effects flag. A sender that is not a Node still
// flips the switch; only the icon stays as it was.
void GameWorld::onSettingPressed(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    Audio* audio = Audio::shared();
    const char* iconName;
    if (audio->isSoundEff()) {
        // Sounds are started only while the flags are on: this call comes before they are cleared,
        // and play(0, true) below comes after they are set.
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
    // Saved at once, so the choice does not depend on an orderly close.
    GameData::shared()->saveData();
}
