/*
 * Shows the treasures as pages of a shelf, with a large panel above for the selected one. A
 * treasure's index is page times kPerPage plus slot, and goodsAt turns that index into an entry of
 * GameData's awarded list. The arrows and slot buttons change m_page and m_slot, then refresh the
 * display from them. Opening with an index runs the plain init first and then moves to that
 * treasure, which can be shown turning from fragments into the whole. The back type decides where
 * the back button leads.
 */
#include "UIBackpack.h"

#include <algorithm>
#include <cstdio>

#include "Audio.h"
#include "GameData.h"
#include "GameWorld.h"
#include "Tool.h"
#include "TreasureGoods.h"
#include "UIGaming.h"
#include "UILevelChoice.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Integer.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

namespace {

const RgbColor kMissingDim{43, 78, 89};
const RgbColor kMissingBright{98, 134, 168};
const RgbColor kNoFragmentsShelf{70, 70, 70};

// Falls back to an empty sprite, so callers position and add the result without checking it.
Sprite* frameSprite(const std::string& frame) {
    Sprite* sprite = Sprite::createWithSpriteFrame(Tool::getFrameByName(frame));
    return sprite ? sprite : Sprite::create();
}

Sprite* spriteOf(SpriteFrame* frame) {
    Sprite* sprite = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    return sprite ? sprite : Sprite::create();
}

// Gives "2/5" for two of five fragments and "0/0" when there is no treasure. Two 32-bit ints of up
// to 11 characters, the slash and the terminator need 24 bytes, so the buffer holds any pair.
std::string fractionText(const TreasureGoods* goods) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", goods ? goods->getFragmentsNum() : 0, goods ? goods->getMaxFragmentsNum() : 0);
    return text;
}

// Searches the list of owned fragment numbers, which count from 0 as in showFragmentInfo's loop;
// no list means none is owned. goods must not be null.
bool ownsFragment(const TreasureGoods* goods, int fragment) {
    Array* fragments = goods->getFragments();
    if (!fragments) return false;
    for (std::size_t i = 0; i < fragments->count(); ++i) {
        if (auto* n = fragments->at<Integer>(i); n && n->getValue() == fragment) return true;
    }
    return false;
}

}  // namespace

UIBackpack* UIBackpack::create() {
    auto* layer = new UIBackpack();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The plain create has already built the whole screen on the first page; the second init only
// moves it. If the index is out of range the caller gets null and the layer is left to the
// autorelease pool.
UIBackpack* UIBackpack::create(int index, bool complete) {
    UIBackpack* layer = create();
    return layer && layer->init(index, complete) ? layer : nullptr;
}

// The sign is tested before the cast, since a negative int would become a huge unsigned index.
// Null means there is no entry at that position.
TreasureGoods* UIBackpack::goodsAt(int index) const {
    Array* all = GameData::shared()->getTreasureGoodsAwarded();
    if (!all || index < 0 || std::size_t(index) >= all->count()) return nullptr;
    return all->at<TreasureGoods>(std::size_t(index));
}

bool UIBackpack::init() {
    if (!Layer::init()) return false;
    m_winSize = Director::shared()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;

    m_pDetail = frameSprite("bg_shenwu.png");
    m_pDetail->setPosition(w / 2, h / 2 + 100);
    addChild(m_pDetail);

    Sprite* shelf = frameSprite("bg_shenwu02.png");
    shelf->setPosition(w / 2, 180);
    addChild(shelf);
    const Size s = shelf->getContentSize();

    m_pLeftBtn = SpriteButton::createWithFrame(Tool::getFrameByName("jiantou_R.png"), nullptr, nullptr);
    if (m_pLeftBtn) {
        m_pLeftBtn->setRotation(180);
        m_pLeftBtn->setZoomInOnHighlight(true);
        m_pLeftBtn->setPosition(5, s.height / 2);
        m_pLeftBtn->setPressedUpHandler(this, &UIBackpack::onLeftBtnPressed);
        m_pLeftBtn->setEnable(false);
        shelf->addChild(m_pLeftBtn, 2);
    }
    m_pRightBtn = SpriteButton::createWithFrame(Tool::getFrameByName("jiantou_R.png"), nullptr, nullptr);
    if (m_pRightBtn) {
        m_pRightBtn->setZoomInOnHighlight(true);
        m_pRightBtn->setPosition(s.width - 5, s.height / 2);
        m_pRightBtn->setPressedUpHandler(this, &UIBackpack::onRightBtnPressed);
        shelf->addChild(m_pRightBtn, 2);
    }

    using Handler = void (UIBackpack::*)(Ref* sender);
    const Handler handlers[kPerPage] = {&UIBackpack::onGoods1BtnPressed, &UIBackpack::onGoods2BtnPressed,
                                        &UIBackpack::onGoods3BtnPressed};
    for (int k = 0; k < kPerPage; ++k) {
        SpriteButton* button = SpriteButton::createWithFrame(Tool::getGoodsFrameForType(k), nullptr, nullptr);
        m_goodsButtons[k] = button;
        if (!button) continue;
        button->setScale(0.5f);
        // Slots stand 125 apart around the shelf's middle: on a shelf 500 wide, at 125, 250 and
        // 375.
        button->setPosition(s.width / 2 - 125 + 125 * k, s.height / 2 + 25);
        button->setPressedDownHandler(this, handlers[k]);
        shelf->addChild(button);
    }

    m_pSelection = frameSprite("kuang_shenwu_act.png");
    m_pSelection->setScaleX(0.9f);
    m_pSelection->setScaleY(1.2f);
    shelf->addChild(m_pSelection, 1);
    moveSelectionUnder(0);

    for (int i = 0; i < kPerPage; ++i) {
        const float x = float(int(s.width / 2 - 125 + 125 * i));
        Sprite* plate = frameSprite("bg_shenwu_shuzi.png");
        plate->setPosition(x, 30);
        shelf->addChild(plate);
        // The strip starts at '.', which ASCII follows with '/' and then the digits, so the slash
        // in a fraction has a picture too.
        DigitLabel* label = DigitLabel::create(fractionText(goodsAt(i)), Tool::getFullPath("xianshi.png"), 12, 15, '.');
        m_fractionLabels[i] = label;
        if (label) {
            label->setAnchorPoint(Vec2(0.5f, 0.5f));
            label->setPosition(x, 30);
            shelf->addChild(label);
        }
        Sprite* title = spriteOf(Tool::getGoodsTitleInfoFrameForType(i));
        title->setScale(0.4f);
        title->setPosition(x, 55);
        shelf->addChild(title);
        m_titles[i] = title;
    }

    if (SpriteButton* back = SpriteButton::createWithFrame(Tool::getFrameByName("an_fanhui.png"), nullptr, nullptr)) {
        back->setZoomInOnHighlight(true);
        back->setPosition(70, 50);
        back->setPressedUpHandler(this, &UIBackpack::onBackBtnPressed);
        back->setBackButton(true);
        addChild(back);
    }
    updateGoodsBtn();
    showGoodsInfo(0);
    return true;
}

// Expects init() to have run. Sets page and slot from the index: with three to a page, index 4 is
// page 1, slot 1. Then refreshes what depends on them, the arrows included.
bool UIBackpack::init(int index, bool complete) {
    if (index < 0 || index >= kPageCount * kPerPage) return false;
    m_page = index / kPerPage;
    m_slot = index % kPerPage;
    m_completeOnOpening = complete;
    m_openedIndex = index;
    updateGoodsBtn();
    moveSelectionUnder(m_slot);
    if (m_pLeftBtn) m_pLeftBtn->setEnable(m_page > 0);
    if (m_pRightBtn) m_pRightBtn->setEnable(m_page != kPageCount - 1);
    if (complete) {
        // The fragments are shown first and stay for half a second; the callback then swaps in the
        // whole treasure with its title and text.
        if (TreasureGoods* goods = goodsAt(index)) showFragmentInfo(goods);
        runAction(Sequence::create(
            {Delay::create(0.5f), CallBackAction::create(this, &UIBackpack::onChangeFragToCompleteGoods)}));
    } else {
        showGoodsInfo(index);
    }
    return true;
}

void UIBackpack::moveSelectionUnder(int slot) {
    SpriteButton* button = m_goodsButtons[slot];
    if (button && m_pSelection) m_pSelection->setPosition(button->getPositionX(), button->getPositionY() - 22);
}

// With no treasure at the index the panel keeps what it showed.
void UIBackpack::showGoodsInfo(int index) {
    if (TreasureGoods* goods = goodsAt(index)) updateGoodsInfo(goods);
}

void UIBackpack::updateGoodsInfo(TreasureGoods* goods) {
    if (goods->isCompleteItem())
        showCompleteGoodsInfo(goods, false);
    else
        showFragmentInfo(goods);
    // Comes last because both views above clear the panel first, while this one only adds to it.
    showGoodsDetail(goods);
}

void UIBackpack::showFragmentInfo(TreasureGoods* goods) {
    m_pDetail->removeAllChildrenWithCleanup(true);
    const int type = goods->getGoodsType();
    for (int f = 0; f < goods->getMaxFragmentsNum(); ++f) {
        Sprite* piece = spriteOf(Tool::getGoodsFragmentFrameForType(type, f));
        const Vec2 at = Tool::getGoodsFragmentPositionForType(type, f);
        piece->setPosition(at.x, at.y - 50);
        if (!ownsFragment(goods, f)) {
            // The first tint goes to the colour the piece already has, so it rests dim for 0.8 s,
            // reaches the bright tint at 1.6 s and is dim again at 2.4 s, over and over.
            piece->setColor(kMissingDim);
            piece->runAction(RepeatForever::create(
                Sequence::create({TintTo::create(0.8f, kMissingDim.r, kMissingDim.g, kMissingDim.b),
                                  TintTo::create(0.8f, kMissingBright.r, kMissingBright.g, kMissingBright.b)})));
        }
        m_pDetail->addChild(piece);
    }
}

void UIBackpack::showCompleteGoodsInfo(TreasureGoods* goods, bool animate) {
    m_pDetail->removeAllChildrenWithCleanup(true);
    Sprite* whole = spriteOf(Tool::getGoodsFrameForType(goods->getGoodsType()));
    whole->setPosition(211, 239);
    m_pDetail->addChild(whole, 2);
    Sprite* glow = frameSprite("taiyang.png");
    glow->setPosition(211, 239);
    glow->setScale(0.8f);
    glow->runAction(RepeatForever::create(RotateBy::create(10, 360)));
    // Depth 1 keeps the turning glow behind the treasure at 2, though it is added later.
    m_pDetail->addChild(glow, 1);
    if (animate) {
        whole->setScale(0.5f);
        whole->setOpacity(0);
        whole->runAction(Spawn::create({ScaleTo::create(1, 1.0f), RotateBy::create(1, 360), FadeIn::create(1)}));
    }
}

void UIBackpack::showGoodsDetail(TreasureGoods* goods) {
    const Size p = m_pDetail->getContentSize();
    Sprite* title = spriteOf(Tool::getGoodsTitleInfoFrameForType(goods->getGoodsType()));
    title->setPosition(p.width / 2, p.height - 50);
    m_pDetail->addChild(title);
    Sprite* info = spriteOf(Tool::getGoodsInfoFrameForType(goods->getGoodsType()));
    info->setPosition(p.width / 2, 85);
    m_pDetail->addChild(info);
}

// Redraws the shelf for m_page: on page 1 with three slots, the treasures 3 to 5. Pictures go by
// position and counts by the list entry at the same position, so the two agree as long as the list
// is in type order. Where no frame is found the old picture stays.
void UIBackpack::updateGoodsBtn() {
    const int first = m_page * kPerPage;
    for (int k = 0; k < kPerPage; ++k) {
        TreasureGoods* goods = goodsAt(first + k);
        if (SpriteButton* button = m_goodsButtons[k]) {
            if (SpriteFrame* frame = Tool::getGoodsFrameForType(first + k)) button->setNormalFrame(frame);
            const bool owned = goods && goods->getFragmentsNum() > 0;
            button->setColor(owned ? RgbColor::WHITE : kNoFragmentsShelf);
        }
        if (m_fractionLabels[k]) m_fractionLabels[k]->setString(fractionText(goods));
        if (m_titles[k])
            if (SpriteFrame* frame = Tool::getGoodsTitleInfoFrameForType(first + k)) m_titles[k]->setDisplayFrame(frame);
    }
}

void UIBackpack::onChangeFragToCompleteGoods() {
    // The player may have picked another treasure in the meantime: that one keeps its own view
    // rather than being shown off as the one just completed.
    const int selected = m_page * kPerPage + m_slot;
    // If the screen opened at 4 and the player has gone to slot 1 of page 0, selected is 1 and the
    // view is left alone.
    if (!m_completeOnOpening || selected != m_openedIndex) return;
    m_pDetail->removeAllChildrenWithCleanup(true);
    if (TreasureGoods* goods = goodsAt(selected)) {
        showCompleteGoodsInfo(goods, true);
        showGoodsDetail(goods);
    }
}

void UIBackpack::selectSlot(int slot) {
    Audio::shared()->play(8);
    m_slot = slot;
    moveSelectionUnder(slot);
    showGoodsInfo(m_page * kPerPage + m_slot);
    // Both sizes are absolute, and 0.5 is the scale init gave the button, so tapping again during
    // the pulse still ends there.
    if (SpriteButton* button = m_goodsButtons[slot])
        button->runAction(Sequence::create({ScaleTo::create(0.2f, 0.55f), ScaleTo::create(0.2f, 0.5f)}));
}

void UIBackpack::onGoods1BtnPressed(Ref*) { selectSlot(0); }
void UIBackpack::onGoods2BtnPressed(Ref*) { selectSlot(1); }
void UIBackpack::onGoods3BtnPressed(Ref*) { selectSlot(2); }

// The page changes first because the calls below read it. A step left leaves a page to the right,
// so that arrow is enabled without a test; the selection goes back to the first slot.
void UIBackpack::onLeftBtnPressed(Ref*) {
    Audio::shared()->play(8);
    if (m_page > 0) --m_page;
    if (m_page == 0 && m_pLeftBtn) m_pLeftBtn->setEnable(false);
    if (m_pRightBtn) m_pRightBtn->setEnable(true);
    m_slot = 0;
    showGoodsInfo(m_page * kPerPage);
    moveSelectionUnder(0);
    updateGoodsBtn();
}

void UIBackpack::onRightBtnPressed(Ref*) {
    Audio::shared()->play(8);
    if (m_page < kPageCount - 1) ++m_page;
    if (m_page == kPageCount - 1 && m_pRightBtn) m_pRightBtn->setEnable(false);
    if (m_pLeftBtn) m_pLeftBtn->setEnable(true);
    m_slot = 0;
    showGoodsInfo(m_page * kPerPage);
    moveSelectionUnder(0);
    updateGoodsBtn();
}

void UIBackpack::onBackBtnPressed(Ref*) {
    Audio::shared()->play(10);
    if (m_backType == kBackAfterAppraisal || m_backType == kBackToDepthChoice) {
        // Leaving the parent may drop the last reference, so this one keeps the object alive until
        // the handler is done.
        RefPtr<UIBackpack> keep(this);
        if (auto* gaming = dynamic_cast<UIGaming*>(getParent())) {
            // Goes before the next screen is opened, since updateLayer enables the bottom buttons
            // and the grade screen disables one of them again.
            gaming->updateLayer();
            if (m_backType == kBackAfterAppraisal)
                gaming->showGradeEvaluateLayer();
            else
                gaming->showLevelChoiceDepthLayer();
        }
        // Removes itself by pointer, as the new screen can carry the same tag.
        removeFromParentAndCleanup(true);
        return;
    }
    GameWorld* world = GameWorld::shared();
    world->replaceToScene(world->makeScene(UILevelChoice::create(GameData::shared()->getCurPlace())));
}
