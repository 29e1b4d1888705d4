/*
 * Builds the place choice: a horizontal slide with one page per place, two arrows, gold, lightning
 * and star counters, and buttons to the main menu and the backpack. The scroll position of the
 * slide decides which page is current, and checkDirectionBtn derives the arrows and the star total
 * from it after a swipe, an arrow move or a jump. Pressing a page opens the tutorial, a notice of
 * the stars needed, or the game. Creation for a given place has two stages: init() builds
 * everything, then init(place, showUnlock) moves the slide and may play the unlock animation.
 */
#include "UILevelChoice.h"

#include <cstdio>

#include "Audio.h"
#include "GameData.h"
#include "GameWorld.h"
#include "LightningTimer.h"
#include "Slide.h"
#include "TeachingTool.h"
#include "Toast.h"
#include "Tool.h"
#include "UIBackpack.h"
#include "UITeachingLayer.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

namespace {

// The result may be null; callers test it and leave the button out.
SpriteButton* frameButton(const char* frame) {
    return SpriteButton::createWithFrame(Tool::getFrameByName(frame), nullptr, nullptr);
}

// Falls back to an empty sprite, so the result can be placed and given children without a null
// test.
Sprite* frameSprite(const char* frame) {
    Sprite* sprite = Sprite::createWithSpriteFrame(Tool::getFrameByName(frame));
    return sprite ? sprite : Sprite::create();
}

DigitLabel* digitLabel(const std::string& text, const char* file, int width, int height, char first) {
    DigitLabel* label = DigitLabel::create(text, Tool::getFullPath(file), width, height, (unsigned char)first);
    // Centred on its position, which lets the callers place figures at the middle of their plates.
    if (label) label->setAnchorPoint(Vec2(0.5f, 0.5f));
    return label;
}

}  // namespace

// The array exists before init runs, as init adds the counter labels to it and updateLayer reads
// them back.
UILevelChoice::UILevelChoice() : m_pInfoLabels(Array::create()) {}

UILevelChoice* UILevelChoice::create() {
    auto* layer = new UILevelChoice();
    if (!layer->init()) {
        // Gives up the only reference to a layer that could not be set up.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

UILevelChoice* UILevelChoice::create(int place) { return create(place, false); }

// create() has already autoreleased the layer, so when the place is refused it is enough to return
// null and the pool frees it.
UILevelChoice* UILevelChoice::create(int place, bool showUnlock) {
    UILevelChoice* layer = create();
    return layer && layer->init(place, showUnlock) ? layer : nullptr;
}

std::string UILevelChoice::starTotalText(int place) {
    GameData* data = GameData::shared();
    long long stars = 0;
    // Layers run from 0 to getTotalLayer() inclusive. With 9 there are ten, hence the + 1 in the
    // total below.
    for (int layer = 0; layer <= data->getTotalLayer(); ++layer) stars += data->getLevelObtainStar(place, layer);
    char text[48];
    // The 1LL makes the product long long, as the %lld format requires.
    std::snprintf(text, sizeof text, "%lld/%lld", stars, (data->getTotalLayer() + 1LL) * GameData::kMaxStars);
    return text;
}

bool UILevelChoice::init() {
    if (!Layer::init()) return false;
    m_winSize = Director::shared()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;
    GameData* data = GameData::shared();

    Sprite* background = frameSprite("bg_xuanguan_00.png");
    background->setPosition(w / 2, h / 2);
    addChild(background, 0);

    const char* const icons[2] = {"icon03_jinbi.png", "icon04_shandian.png"};
    for (int i = 0; i < 2; ++i) {
        const int amount = i == 0 ? data->getTotalGold() : data->getTotalLightning();
        DigitLabel* label = digitLabel(Tool::createString(amount), "shuzi_12x22.png", 12, 22, '0');
        Sprite* icon = frameSprite(icons[i]);
        icon->setPosition(225 * i + 45, h - 38);
        if (SpriteButton* plate = frameButton("xinxicao02.png")) {
            plate->setTag(i);
            plate->setPosition(225 * i + 128, h - 36);
            addChild(plate, 1);
        }
        addChild(icon, 1);
        if (label) {
            label->setPosition(225 * i + 140, h - 36);
            addChild(label, 1);
            // Gold is added first and lightning second; updateLayer picks them by these positions.
            m_pInfoLabels->addObject(label);
        }
    }

    // Under the lightning plate, as in the camp.
    if ((m_pLightningTimer = LightningTimer::createForNext(
             m_pInfoLabels->count() > 1 ? m_pInfoLabels->at<DigitLabel>(1) : nullptr))) {
        m_pLightningTimer->setPosition(LightningTimer::kUnderCounterX, h - LightningTimer::kUnderCounterBelowTop);
        addChild(m_pLightningTimer, 1);
    }

    GameWorld::shared()->showMusic(Vec2(w - 50, h - 111), this);

    Sprite* star = frameSprite("xing_03.png");
    star->setPosition(45, h - 106);
    addChild(star, 0);
    star->runAction(RepeatForever::create(
        Sequence::create({Delay::create(2), ScaleTo::create(0.8f, 1.2f), ScaleTo::create(0.8f, 1.0f)})));

    Sprite* starBox = frameSprite("kiang01.png");
    starBox->setPosition(star->getPositionX() + 77, star->getPositionY() - 14);
    addChild(starBox, 0);

    // The strip starts at '.' because '.', '/' and '0' to '9' follow one another in ASCII, and the
    // text needs the slash.
    m_pStarNumLabel = digitLabel(starTotalText(0), "xianshi.png", 12, 15, '.');
    if (m_pStarNumLabel) {
        m_pStarNumLabel->setPosition(starBox->getPosition());
        m_pStarNumLabel->setScale(1.3f);
        m_pStarNumLabel->setColor(RgbColor::BLACK);
        addChild(m_pStarNumLabel, 0);
    }

    m_pRightBtn = frameButton("jiantou_R.png");
    // Both arrows use the right-pointing image; the flipped flag turns this one by 180 degrees.
    m_pLeftBtn = frameButton("jiantou_R.png");
    struct Arrow {
        SpriteButton* button;
        float x, bobX;
        void (UILevelChoice::*handler)(Ref* sender);
        bool flipped;
    };
    // Each arrow swings 10 points outward from its place and back, half a second each way.
    const Arrow arrows[] = {{m_pRightBtn, w - 40, w - 30, &UILevelChoice::onRightBtnPressed, false},
                            {m_pLeftBtn, 40, 30, &UILevelChoice::onLeftBtnPressed, true}};
    for (const Arrow& arrow : arrows) {
        if (!arrow.button) continue;
        if (arrow.flipped) arrow.button->setRotation(180);
        arrow.button->setScale(1.3f);
        arrow.button->setPosition(arrow.x, h / 2);
        arrow.button->setPressedUpHandler(this, arrow.handler);
        addChild(arrow.button, 1);
        arrow.button->runAction(RepeatForever::create(Sequence::create(
            {MoveTo::create(0.5f, Vec2(arrow.x, h / 2)), MoveTo::create(0.5f, Vec2(arrow.bobX, h / 2))})));
    }

    m_pBackBtn = frameButton("an_fanhui.png");
    if (m_pBackBtn) {
        m_pBackBtn->setZoomInOnHighlight(true);
        m_pBackBtn->setPosition(70, 50);
        m_pBackBtn->setPressedUpHandler(this, &UILevelChoice::onBackPressed);
        m_pBackBtn->setBackButton(true);
        addChild(m_pBackBtn, 1);
    }

    if (SpriteButton* goods = frameButton("shenqi.png")) {
        goods->setZoomInOnHighlight(true);
        goods->setPosition(240, 60);
        goods->setPressedUpHandler(this, &UILevelChoice::onGoodsPressed);
        addChild(goods, 1);
        goods->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(0.3f, 1.05f), ScaleTo::create(1, 1.0f), Delay::create(0.5f)})));
    }

    m_pSlide = Slide::create();
    m_pSlide->setTouchRect(Rect(70, 100, 345, 552));
    for (int i = 0; i <= data->getTotalPlace(); ++i) {
        LayerColor* page = createPageLayer(i, Vec2(float(kPageSpacing * i), 0));
        // A page that could not be made is skipped, and the others keep their positions because
        // these come from the place number.
        if (!page) continue;
        if (Node* pageButton = page->getChildByTag(kPageButtonTag)) m_pSlide->addDelegate({pageButton});
        m_pSlide->addNode(page);
    }
    // The type resets the length, so it goes first.
    m_pSlide->setSlideType(SLIDE_HORIZONTAL);
    // Length for four pages. The limit of 3 in checkCenterBtnIndex assumes the same number, so
    // change them together.
    m_pSlide->setMaxSlideLength(kPageSpacing * 4);
    m_pSlide->setTileLength(kPageSpacing);
    // Brings the arrows and the star total up to date after the player has moved the slide by
    // hand.
    m_pSlide->setSlideMoveDownListener(this, &UILevelChoice::checkDirectionBtn);
    addChild(m_pSlide, 0);

    // Sets the arrows for the starting page before anything has moved.
    checkDirectionBtn(nullptr);
    return true;
}

bool UILevelChoice::init(int) { return true; }

// Runs after init(), whose slide and window size it uses. A place outside 0 to getTotalPlace() is
// refused before anything is changed.
bool UILevelChoice::init(int place, bool showUnlock) {
    if (place < 0 || place > GameData::shared()->getTotalPlace()) return false;
    const float w = m_winSize.width, h = m_winSize.height;
    m_bUnlockAnimation = showUnlock;
    m_nCurIndex = place;
    // Place 2 moves the strip two window widths to the left. The pages stand kPageSpacing apart,
    // so the right one is centred only where that equals the window width.
    m_pSlide->getScrollBg()->setPosition(-float(place) * w, h);
    checkDirectionBtn(nullptr);
    if (!showUnlock) return true;

    Sprite* lock = frameSprite("an_guanqia02.png");
    lock->setPosition(w / 2, h / 2 - 20);
    addChild(lock, 3);
    Sprite* light = frameSprite("guang02.png");
    light->setPosition(lock->getContentSize().width / 2, lock->getContentSize().height / 2);
    light->runAction(RepeatForever::create(RotateBy::create(3, 360)));
    // As a child drawn behind the lock, the light moves and grows with it while it spins.
    lock->addChild(light, -1);
    // The lock waits 0.3 seconds, rises 20 points while growing, rests 0.7 seconds and is then
    // removed by the callback.
    lock->runAction(Sequence::create(
        {Delay::create(0.3f),
         Spawn::create({MoveTo::create(0.5f, Vec2(lock->getPositionX(), h / 2)), ScaleTo::create(0.5f, 1.4f)}),
         Delay::create(0.7f), NodeCallBackAction::create(this, &UILevelChoice::onUnlockAnimationfinished)}));
    return true;
}

// Builds one page, clear apart from its button, which carries the picture, title and goods icons.
// Gives null for a place out of range and a bare page if the button cannot be made.
LayerColor* UILevelChoice::createPageLayer(int place, const Vec2& position) {
    GameData* data = GameData::shared();
    if (place < 0 || place > data->getTotalPlace()) return nullptr;
    const float w = m_winSize.width, h = m_winSize.height;

    LayerColor* page = LayerColor::create(RgbaColor{0, 0, 0, 0}, w, h);
    page->setPosition(position);
    page->setTag(kPageTagBase + place);

    SpriteButton* button = frameButton("bg_xuanguan.png");
    if (!button) return page;
    button->setPosition(w / 2, h / 2);
    // Stores the place on the button, from which onCenterBtnPressed reads it back.
    button->setUserObject(Integer::create(place));
    page->addChild(button, 0, kPageButtonTag);

    char file[32];
    // File numbers start at 1, so place 0 loads bg_xuanguan_01.png.
    std::snprintf(file, sizeof file, "bg_xuanguan_0%d.png", place + 1);
    Sprite* picture = Sprite::create(Tool::getFullPath(file));
    if (!picture) picture = Sprite::create();
    const Size buttonSize = button->getContentSize();
    picture->setPosition(buttonSize.width / 2 - 3, buttonSize.height / 2 + 2);
    button->addChild(picture);

    Sprite* title = Sprite::createWithSpriteFrame(Tool::getPlaceTitleFrameForType(place));
    if (title) {
        title->setPosition(75, picture->getContentSize().height - 40);
        picture->addChild(title);
    }
    // Each place has three goods in a row: place 2 takes types 6, 7 and 8 and sets them at x 100,
    // 180 and 260.
    for (int k = 3 * place; k < 3 * place + 3; ++k) {
        SpriteButton* icon = SpriteButton::createWithFrame(Tool::getGoodsFrameForType(k), nullptr, nullptr);
        if (!icon) continue;
        icon->setPosition(float((k - 3 * place) * 80 + 100), 50);
        icon->setScale(0.4f);
        picture->addChild(icon);
    }
    // A locked place is darkened to a quarter of its brightness and gets a lock on top.
    if (data->getUnlockMaxPlace() < place) {
        const RgbColor dark{64, 64, 64};
        picture->setColor(dark);
        if (title) title->setColor(dark);
        Sprite* lock = frameSprite("an_guanqia04.png");
        lock->setPosition(w / 2, h / 2 - 20);
        page->addChild(lock);
    }
    // Locked pages get the handler too, since pressing one is what brings up the number of stars
    // needed.
    button->setPressedUpHandler(this, &UILevelChoice::onCenterBtnPressed);
    return page;
}

// Turns the scroll offset into a page number. The strip moves left, so offsets are negative, and
// the division drops the fraction: one and a half pages along still counts as page 1. Offsets at
// or right of zero give 0, and those beyond -1439 give 3.
int UILevelChoice::checkCenterBtnIndex() const {
    const int x = int(m_pSlide->getScrollBg()->getPositionX());
    if (x >= 0) return 0;
    if (x < -1439) return 3;
    return -x / kPageSpacing;
}

// Hides the arrow that has no page to lead to and shows the star total of the page in view. The
// sender is ignored, so other methods call it with null.
void UILevelChoice::checkDirectionBtn(Ref*) {
    const int index = checkCenterBtnIndex();
    if (m_pLeftBtn) m_pLeftBtn->setVisible(index != 0);
    if (m_pRightBtn) m_pRightBtn->setVisible(index != GameData::shared()->getTotalPlace());
    if (m_pStarNumLabel) m_pStarNumLabel->setString(starTotalText(index));
    // A locked place's notice says nothing about an open place: it goes once one is in view.
    if (index <= GameData::shared()->getUnlockMaxPlace())
        while (Node* toast = getChildByTag(kStarToastTag)) toast->removeFromParentAndCleanup(true);
}

// Runs when an arrow's move ends; only then does the scroll offset give the new page.
void UILevelChoice::onBtnActionFinished() { checkDirectionBtn(nullptr); }

void UILevelChoice::onUnlockAnimationfinished(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    m_bUnlockAnimation = false;
}

// Rereads gold and lightning from GameData into the labels that init made, and refreshes the timer
// if there is one.
void UILevelChoice::updateLayer() {
    if (m_pLightningTimer) m_pLightningTimer->refresh();
    if (auto* gold = m_pInfoLabels->at<DigitLabel>(0)) gold->setString(Tool::createString(GameData::shared()->getTotalGold()));
    if (m_pInfoLabels->count() > 1) updateLightningLabel(m_pInfoLabels->at<Node>(1));
}

void UILevelChoice::updateLightningLabel(Node* node) {
    if (auto* label = dynamic_cast<DigitLabel*>(node))
        label->setString(Tool::createString(GameData::shared()->getTotalLightning()));
}

void UILevelChoice::onBackPressed(Ref*) {
    Audio::shared()->play(10);
    GameWorld* world = GameWorld::shared();
    // The menu has to be created first, as getMainMenu in the next line fetches it.
    world->createMainMenu();
    world->replaceToScene(world->getMainMenu());
}

void UILevelChoice::onLeftBtnPressed(Ref*) {
    Audio::shared()->play(8);
    // Taken from the scroll offset, because a swipe moves the slide without updating m_nCurIndex.
    m_nCurIndex = checkCenterBtnIndex();
    if (m_nCurIndex == 0) return;
    // The target is -(index - 1) pages: from page 2 the strip goes to minus one kPageSpacing.
    m_pSlide->getScrollBg()->runAction(Sequence::create(
        {MoveTo::create(0.3f, Vec2(float(kPageSpacing - kPageSpacing * m_nCurIndex), m_winSize.height)),
         CallBackAction::create(this, &UILevelChoice::onBtnActionFinished)}));
    // The arrows are set for the target page at once, because the offset would still give the old
    // page during the 0.3-second move.
    if (m_pRightBtn) m_pRightBtn->setVisible(true);
    if (m_nCurIndex == 1 && m_pLeftBtn) m_pLeftBtn->setVisible(false);
}

void UILevelChoice::onRightBtnPressed(Ref*) {
    Audio::shared()->play(8);
    const int last = GameData::shared()->getTotalPlace();
    m_nCurIndex = checkCenterBtnIndex();
    if (m_nCurIndex == last) return;
    m_pSlide->getScrollBg()->runAction(Sequence::create(
        {MoveTo::create(0.3f, Vec2(-float(kPageSpacing * (m_nCurIndex + 1)), m_winSize.height)),
         CallBackAction::create(this, &UILevelChoice::onBtnActionFinished)}));
    if (m_pLeftBtn) m_pLeftBtn->setVisible(true);
    // Hidden when the move leads to the last page.
    if (m_nCurIndex == last - 1 && m_pRightBtn) m_pRightBtn->setVisible(false);
}

void UILevelChoice::onCenterBtnPressed(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    Audio::shared()->play(8);
    auto* place = dynamic_cast<Integer*>(button->getUserObject());
    // A button without a stored number counts as place 0.
    m_nCurIndex = place ? place->getValue() : 0;
    GameData* data = GameData::shared();
    // Tested before the lock and before the place is stored: while teaching is on, the first place
    // leads to the tutorial instead of the game.
    if (m_nCurIndex == 0 && TeachingTool::shared()->isOpenModelOfTeaching()) {
        GameWorld* world = GameWorld::shared();
        world->replaceToScene(world->makeScene(UITeachingLayer::create()));
        return;
    }

    if (data->getUnlockMaxPlace() < m_nCurIndex) {
        Toast* toast = Toast::create("", Vec2(m_winSize.width / 2, m_winSize.height / 2 + 100), 3.0f);
        if (!toast) return;
        Sprite* box = frameSprite("tishi.png");
        // The conditional yields a temporary Value, and binding it to a const reference keeps it
        // alive to the end of the block. Keys count from 1, so place 1 reads BigLevel2.
        const Value& placeData = data->getLevelDictionary()
                                     ? data->getLevelDictionary()->valueForKey("BigLevel" + std::to_string(m_nCurIndex + 1))
                                     : Value();
        const int needed = placeData["need_star_number"].asInt();
        if (DigitLabel* label = digitLabel(std::to_string(needed), "shuzi_13x17.png", 13, 17, '0')) {
            label->setPosition(123, 22);
            box->addChild(label);
        }
        toast->setBackground(box);
        // The tag lets checkDirectionBtn find the notice and take it down; repeated presses can
        // leave several, which is why it removes them in a loop.
        addChild(toast, 2, kStarToastTag);
        return;
    }
    button->runAction(Sequence::create({ScaleTo::create(0.1f, 1.05f), ScaleTo::create(0.1f, 1.0f)}));
    // Stored before createGaming, so that the game is created with the chosen place already set.
    data->setCurPlace(m_nCurIndex);
    GameWorld* world = GameWorld::shared();
    world->createGaming();
    world->replaceToScene(world->getGaming());
}

void UILevelChoice::onGoodsPressed(Ref*) {
    UIBackpack* backpack = UIBackpack::create(0, false);
    // If the backpack cannot be made, the player stays on this screen.
    if (!backpack) return;
    // Tells the backpack that it was opened from the level choice.
    backpack->setBackType(UIBackpack::kBackToLevelChoice);
    if (Sprite* backdrop = Sprite::create(Tool::getFullPath("bg_xuanguan_00.png"))) {
        backdrop->setAnchorPoint(Vec2(0, 0));
        // This screen's background goes behind everything in the backpack, anchored at the lower
        // left corner.
        backpack->addChild(backdrop, -1);
    }
    GameWorld* world = GameWorld::shared();
    world->replaceToScene(world->makeScene(backpack));
}
