/*
 * Lays a shade, a title, the sound switch and four choices over the halted round and carries out
 * the one pressed. Going on ends the pause through the UIGaming2 parent and removes the layer; a
 * restart or the confirmed way to the main menu first retires the buttons, then leaves the round,
 * saves and switches the tutorial off. Help only pushes a scene on top, so the round below stays
 * as it was. The Pause key ends up in the same handler as the continue button.
 */
#include "UIPause.h"

#include "Audio.h"
#include "Dialog.h"
#include "GameData.h"
#include "GameWorld.h"
#include "Tool.h"
#include "UIGaming2.h"
#include "UIHelp.h"
#include "UIMainMenu.h"
#include "engine/app/Director.h"
#include "engine/input/KeyFocus.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

UIPause* UIPause::create() {
    auto* layer = new UIPause();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UIPause::init() {
    if (!TouchDisableLayer::init()) return false;
    const Size win = Director::shared()->getWinSize();
    addChild(LayerColor::create(RgbaColor{0, 0, 0, 180}, win.width, win.height), 0);
    if (SpriteFrame* title = Tool::getFrameByName("zi_yxzt.png")) {
        Sprite* sprite = Sprite::createWithSpriteFrame(title);
        sprite->setPosition(win.width / 2, win.height - 160);
        addChild(sprite, 0, kTitleTag);
    }
    if (SpriteButton* music = GameWorld::shared()->showMusic(Vec2(win.width / 2, 550), this)) addDelegate({music});

    struct Choice {
        const char* text;
        void (UIPause::*handler)(Ref*);
    };
    // The row gives place and tag too: row i stands at y = 460 - 90 * i, so 460, 370, 280 and 190,
    // with tags 5510 to 5513.
    static const Choice kChoices[] = {{"zi_zt_jxyx.png", &UIPause::onContinuePressed},
                                      {"zi_zt_cxks.png", &UIPause::onAgainPressed},
                                      {"zi_zt_bz.png", &UIPause::onHelpPressed},
                                      {"zi_zt_fhzcd.png", &UIPause::onBackPressed}};
    SpriteFrame* normal = Tool::getFrameByName("an_zanting.png");
    SpriteFrame* highlight = Tool::getFrameByName("an_zanting02.png");
    // Without the button picture the layer still opens, with m_pContinueBtn left null, which
    // onInputAction checks for.
    if (!normal) return true;
    for (int i = 0; i < 4; ++i) {
        SpriteButton* button = SpriteButton::createWithFrame(normal, highlight);
        button->setPosition(win.width / 2, 460 - 90 * i);
        button->setTag(kTagFirstChoice + i);
        button->setPressedUpHandler(this, kChoices[i].handler);
        // Back (and the focus) start on going on with the round.
        button->setBackButton(i == 0);
        button->setFocusFirst(i == 0);
        if (i == 0) m_pContinueBtn = button;
        if (SpriteFrame* text = Tool::getFrameByName(kChoices[i].text)) {
            Sprite* label = Sprite::createWithSpriteFrame(text);
            label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
            button->addChild(label);
        }
        addChild(button, 0);
        addDelegate({button});
    }
    return true;
}

void UIPause::retire() { removeAllDelegate(); }

bool UIPause::onInputAction(InputAction action) {
    if (action != InputAction::Pause || !m_pContinueBtn || !m_pContinueBtn->canBePressed()) return false;
    const Rect box = m_pContinueBtn->worldBoundingBox();
    // Tapping the button's middle sends the key down the same path as a finger. A false return
    // above leaves the action unhandled.
    Director::shared()->getKeyFocus()->tapAt(Vec2(box.getMidX(), box.getMidY()));
    return true;
}

void UIPause::onContinuePressed(Ref*) {
    Audio::shared()->play(8);
    // With no playfield as parent, the halted status 4 is put back to 0 by hand, so that it does
    // not outlast this layer.
    auto* field = dynamic_cast<UIGaming2*>(getParent());
    if (field) field->endPause();
    else if (GameData::shared()->getPassStatus() == 4) GameData::shared()->setPassStatus(0);
    removeFromParentAndCleanup(true);
}

void UIPause::onAgainPressed(Ref*) {
    Audio::shared()->play(8);
    retire();
    // The round is over: while the layer slides away with the playfield it shows only its
    // shade, not "Paused" and choices that no longer answer.
    for (Node* child : getChildren())
        if (!dynamic_cast<LayerColor*>(child)) child->setVisible(false);
    if (auto* field = dynamic_cast<UIGaming2*>(getParent())) field->restartFromPause();
    GameData::shared()->saveData();
    UIGaming2::switchTutorialOff();
}

void UIPause::onHelpPressed(Ref*) {
    Audio::shared()->play(8);
    UIHelp* help = UIHelp::create();
    if (!help) return;
    // Help must return by popping: its scene lies on the game's, which waits beneath with this
    // layer still up.
    help->setReturnMode(UIHelp::kReturnByPop);
    if (Scene* scene = GameWorld::shared()->makeScene(help)) Director::shared()->pushScene(scene);
}

void UIPause::onBackPressed(Ref*) {
    Dialog* dialog = Dialog::create(this, &UIPause::onBackYpressed, &UIPause::onBackNpressed);
    if (dialog) {
        if (SpriteFrame* question = Tool::getFrameByName("zi_hzcd.png"))
            dialog->addNodeInCenter(Sprite::createWithSpriteFrame(question), Vec2(0, 30));
        addChild(dialog, 1);
    }
    Audio::shared()->play(8);
}

void UIPause::onBackYpressed(Ref*) {
    Audio::shared()->play(8);
    // Before the scene changes, so that a further press cannot start a second way out while this
    // layer is still on view.
    retire();
    GameWorld* world = GameWorld::shared();
    world->createMainMenu();
    world->replaceToScene(world->getMainMenu());
    GameData::shared()->saveData();
    UIGaming2::switchTutorialOff();
}

// Refusing has nothing to undo, as the question alone changed nothing.
void UIPause::onBackNpressed(Ref*) { Audio::shared()->play(10); }
