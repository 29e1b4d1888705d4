/*
 * Builds the title screen as a chain of finished animations: init puts up the board and starts
 * showTitle, onTitleMoveFinished advances m_titleIndex and shakes the board, and
 * onTitleBgMoveFinished either drops the next piece or puts up the buttons. m_titleIndex drives
 * that chain, so it must grow by one per piece for the chain to end. The buttons in m_pMenuButtons
 * fold and unfold around the toggle, whose tag holds the current state. Leaving for another screen
 * goes through GameWorld, which makes the scene and replaces the running one.
 */
#include "UIMainMenu.h"

#include "Audio.h"
#include "GameWorld.h"
#include "JniMethods.h"
#include "Tool.h"
#include "UIAbout.h"
#include "UIHelp.h"
#include "UILevelChoice.h"
#include "GameData.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

namespace {

// Index i here, in kTitleStartOffsets and in m_titlePositions stands for the same piece, so the
// three must keep one order.
const char* const kTitleFrames[UIMainMenu::kTitleCount] = {"zi_tian01.png", "zi_tian02.png", "zi_ai.png",
                                                           "zi_wa.png", "zi_bao.png"};
// Added to the resting place to get the start: piece 0 rests at (51, 104) and so starts at (-99,
// 304), up and to the left.
const Vec2 kTitleStartOffsets[UIMainMenu::kTitleCount] = {{-150, 200}, {-50, 200}, {0, 200}, {50, 200}, {170, 180}};

SpriteButton* makeButton(const char* frame, CallBack<Ref*> handler) {
    SpriteButton* button = SpriteButton::createWithFrame(Tool::getFrameByName(frame), nullptr, nullptr);
    if (!button) return nullptr;
    button->setZoomInOnHighlight(true);
    button->setPressedUpHandler(std::move(handler));
    return button;
}

}  // namespace

UIMainMenu* UIMainMenu::create() {
    auto* layer = new UIMainMenu();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UIMainMenu::init() {
    if (!Layer::init()) return false;
    m_pMenuButtons = Array::create();
    m_size = Director::shared()->getWinSize();
    const float w = m_size.width, h = m_size.height;

    if (Sprite* background = Sprite::create(Tool::getFullPath("bg_zhucaidan.png"))) {
        background->setPosition(w / 2, h / 2);
        addChild(background);
    }
    m_pTitleBg = Sprite::createWithSpriteFrame(Tool::getFrameByName("bg_biaoti.png"));
    // An empty sprite takes the place of a missing board, because showTitle and the shake use
    // m_pTitleBg without a test.
    if (!m_pTitleBg) m_pTitleBg = Sprite::create();
    m_pTitleBg->setPosition(w / 2, h - 190);
    addChild(m_pTitleBg);

    if (Sprite* sun = Sprite::createWithSpriteFrame(Tool::getFrameByName("taiyang.png"))) {
        sun->setPosition(w, h);
        addChild(sun);
        // Turning and pulsing run side by side: one turn takes 15 seconds, one pulse 0.8 + 1.5 +
        // 1.0 = 3.3.
        sun->runAction(RepeatForever::create(RotateBy::create(15, 360)));
        sun->runAction(RepeatForever::create(Sequence::create(
            {Delay::create(0.8f), ScaleTo::create(1.5f, 1.2f), ScaleTo::create(1.0f, 1.0f)})));
    }

    showTitle();
    // Music already running is left alone, so coming back to this screen does not start it over.
    if (!SoundEngine::shared().isBackgroundMusicPlaying()) Audio::shared()->play(0, true);
    setKeypadEnabled(true);
    return true;
}

// Drops the piece m_titleIndex points at. Positions are in the board's coordinates, since the
// piece is its child and so shakes along with it.
void UIMainMenu::showTitle() {
    if (m_titleIndex < 0 || m_titleIndex >= kTitleCount) return;
    Sprite* piece = Sprite::createWithSpriteFrame(Tool::getFrameByName(kTitleFrames[m_titleIndex]));
    if (!piece) piece = Sprite::create();
    const Vec2 target = m_titlePositions[m_titleIndex];
    piece->setPosition(target + kTitleStartOffsets[m_titleIndex]);
    m_pTitleBg->addChild(piece);

    std::vector<TimedAction*> steps;
    // Only the first piece waits; the whole build-up takes 1 + 5 * (0.12 + 0.1) = 2.1 seconds.
    if (m_titleIndex == 0) steps.push_back(Delay::create(1));
    steps.push_back(MoveTo::create(0.12f, target));
    steps.push_back(CallBackAction::create(this, &UIMainMenu::onTitleMoveFinished));
    piece->runAction(Sequence::create(steps));
}

void UIMainMenu::onTitleMoveFinished() {
    if (m_titleIndex >= kTitleCount) return;
    // Counts up before the shake, so onTitleBgMoveFinished already sees the next piece: after the
    // fifth, index 4 becomes 5 and the buttons come.
    ++m_titleIndex;
    m_pTitleBg->runAction(Sequence::create({MoveBy::create(0.05f, Vec2(0, -3)), MoveBy::create(0.05f, Vec2(0, 3)),
                                            CallBackAction::create(this, &UIMainMenu::onTitleBgMoveFinished)}));
}

void UIMainMenu::onTitleBgMoveFinished() {
    if (m_titleIndex <= kTitleCount - 1) {
        showTitle();
        return;
    }
    const float w = m_size.width, h = m_size.height;
    if (SpriteButton* start = makeButton("an_kaishi01.png", {this, &UIMainMenu::onStartPressed})) {
        start->setPosition(w / 2, h / 2);
        start->setScale(0);
        addChild(start);
        start->runAction(Sequence::create(
            {ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f)}));
        m_pStartButton = start;
    }
    GameWorld::shared()->showMusic(Vec2(140, 50), this);
    m_pExitButton = makeButton("guanbi.png", {this, &UIMainMenu::onExitPressed});
    if (m_pExitButton) {
        m_pExitButton->setPosition(w - 50, 50);
        addChild(m_pExitButton, 1);
    }
    showMenu();
}

void UIMainMenu::showMenu() {
    struct Entry {
        void (UIMainMenu::*handler)(Ref* sender);
        const char* icon;
        bool toggle;
    };
    // The toggle must stay last: onMenuPressed works out the unfolded height from the index, so
    // help and about need indices 0 and 1.
    const Entry entries[] = {{&UIMainMenu::onHelpPressed, "icon_bangzhu.png", false},
                             {&UIMainMenu::onAboutPressed, "icon_guanyu.png", false},
                             {&UIMainMenu::onMenuPressed, "jiantou_shang.png", true}};
    for (const Entry& entry : entries) {
        SpriteButton* button = makeButton("bg_jiantou.png", {this, entry.handler});
        if (!button) continue;
        button->setPosition(50, 50);
        const Size size = button->getContentSize();
        if (Sprite* icon = Sprite::createWithSpriteFrame(Tool::getFrameByName(entry.icon))) {
            const Vec2 place(size.width / 2 + 7, size.height / 2 + 7);
            icon->setPosition(place);
            button->addChild(icon);
            if (entry.toggle) {
                icon->setTag(kMenuIconTag);
                icon->setPosition(place + Vec2(0, -2));
                icon->runAction(RepeatForever::create(Sequence::create(
                    {MoveTo::create(1, place + Vec2(0, 2)), MoveTo::create(1, place + Vec2(0, -2))})));
            }
        }
        // Help and about lie on the same spot as the toggle while folded, so they stay disabled
        // until it opens.
        if (entry.toggle)
            button->setTag(kMenuFoldedTag);
        else
            button->setEnable(false);
        addChild(button, 1);
        m_pMenuButtons->addObject(button);
    }
}

void UIMainMenu::onMenuPressed(Ref* sender) {
    auto* toggle = dynamic_cast<SpriteButton*>(sender);
    if (!toggle) return;
    Audio::shared()->play(8);
    const bool opening = toggle->getTag() == kMenuFoldedTag;
    toggle->setTag(opening ? kMenuOpenTag : kMenuFoldedTag);
    if (auto* icon = dynamic_cast<Sprite*>(toggle->getChildByTag(kMenuIconTag)))
        icon->setDisplayFrame(Tool::getFrameByName(opening ? "jiantou_xia.png" : "jiantou_shang.png"));
    for (std::size_t i = 0; i < m_pMenuButtons->count(); ++i) {
        auto* button = m_pMenuButtons->at<SpriteButton>(i);
        if (!button || button == toggle) continue;
        button->setEnable(opening);
        // Unfolded, help (0) goes to y = 130 and about (1) to 210; folded, both return to the
        // toggle's place at 50.
        const Vec2 target = opening ? Vec2(50, 130 + 80 * float(i)) : Vec2(50, 50);
        button->runAction(MoveTo::create(0.2f, target));
    }
}

void UIMainMenu::onStartPressed(Ref*) {
    Audio::shared()->play(8);
    GameWorld* world = GameWorld::shared();
    world->replaceToScene(world->makeScene(UILevelChoice::create(GameData::shared()->getUnlockMaxPlace())));
}

void UIMainMenu::onHelpPressed(Ref*) {
    Audio::shared()->play(8);
    UIHelp* help = UIHelp::create();
    if (!help) return;
    // The help scene replaces this one, so it has to go back to the main menu by itself instead of
    // popping.
    help->setReturnMode(UIHelp::kReturnToMainMenu);
    GameWorld* world = GameWorld::shared();
    world->replaceToScene(world->makeScene(help));
}

void UIMainMenu::onAboutPressed(Ref*) {
    Audio::shared()->play(8);
    GameWorld* world = GameWorld::shared();
    world->replaceToScene(world->makeScene(UIAbout::create()));
}

void UIMainMenu::onExitPressed(Ref*) { JniMethods::showExitDialog(); }

void UIMainMenu::keyBackClicked() { JniMethods::showExitDialog(); }
