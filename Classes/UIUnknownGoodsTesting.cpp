/*
 * Runs the appraisal as a chain of timed actions over GameData's list of finds, whose last entry
 * is the card in play. A press on the appraise button settles the result at once: identifyGoods()
 * draws it, stores it in the member fields and takes the find off the list. The callbacks that
 * follow show what those fields hold: the glass, the card's flip, then a fragment or a coin.
 * nextCardOrLeave() then turns the card for the next find or calls leave(), which hands over to
 * UIGaming. m_bIdentifying holds off presses during the chain, and the card's tag, set before each
 * flip, tells the shared flip callback which way it goes.
 */
#include "UIUnknownGoodsTesting.h"

#include <cstdio>
#include <vector>

#include "Audio.h"
#include "GameData.h"
#include "Tool.h"
#include "TreasureGoods.h"
#include "UIGaming.h"
#include "myAction.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Random.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"
#include "extension/advance/UserRecord.h"

using namespace engine;

namespace {

// The ':' comes right after '9' in ASCII, so a digit strip that starts at '0' reaches it as cell
// 10. The longest int takes 11 characters, which with the colon and the terminator makes 13 of the
// 16.
std::string countText(int n) {
    char text[16];
    std::snprintf(text, sizeof text, ":%d", n);
    return text;
}

// Ends at scale 1 whatever a and b are, so it suits nodes that rest at full size.
Action* pulse(float a, float b) {
    return Sequence::create({ScaleTo::create(0.1f, a), ScaleTo::create(0.1f, b), ScaleTo::create(0.1f, 1.0f)});
}

}  // namespace

// Returns an autoreleased layer that the caller must add to a parent or retain, or null when
// init() fails; the reference from new is given back in that case.
UIUnknownGoodsTesting* UIUnknownGoodsTesting::create() {
    auto* layer = new UIUnknownGoodsTesting();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UIUnknownGoodsTesting::init() {
    if (!Layer::init()) return false;
    m_winSize = Director::shared()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;

    addChild(Tool::createScreenPanel(w, h));
    Sprite* panel = Tool::createSprite("bgM_jiesuan.png");
    panel->setScaleY(0.8f);
    panel->setPosition(w / 2, h - 313);
    addChild(panel);
    Sprite* title = Tool::createSprite("zi_spjd.png");
    title->setPosition(w / 2, h - 112);
    addChild(title);

    // The card sits at z 2, above the panel and the buttons, which leaves z 3 for the glass and
    // for thrown-away copies passing over it.
    m_pCard = Tool::createSprite("an_mibao.png");
    m_pCard->setPosition(w / 2, h - 313);
    addChild(m_pCard, 2);
    // The label is optional: showCount() looks it up by tag and does nothing when it is not there.
    if (DigitLabel* count = DigitLabel::create(countText(findsLeft()), Tool::getFullPath("shuzi_25x35_02.png"), 25, 35, '0')) {
        count->setPosition(m_pCard->getContentSize().width - 60, 10);
        m_pCard->addChild(count, 0, kCountTag);
    }

    m_pIdentifyBtn = SpriteButton::createWithFrame(Tool::getFrameByName("an_01.png"));
    m_pAbandonBtn = SpriteButton::createWithFrame(Tool::getFrameByName("an_01s.png"), Tool::getFrameByName("an_01s02.png"));
    // Both buttons are used without a check from here on, so a missing frame fails the whole
    // layer; what was added before goes with it when create() releases it.
    if (!m_pIdentifyBtn || !m_pAbandonBtn) return false;
    m_pIdentifyBtn->setZoomInOnHighlight(true);
    m_pIdentifyBtn->setPressedUpHandler(this, &UIUnknownGoodsTesting::onIdentifyPressed);
    m_pIdentifyBtn->setPosition(w / 2, h - 490);
    addChild(m_pIdentifyBtn, 1);
    // The caption, coin and price are children of the button, so their positions count from its
    // own corner and they zoom with it.
    const float ih = m_pIdentifyBtn->getContentSize().height;
    Sprite* identifyText = Tool::createSprite("zi_jd.png");
    identifyText->setScale(0.9f);
    identifyText->setPosition(67, ih / 2);
    m_pIdentifyBtn->addChild(identifyText);
    Sprite* coin = Tool::createSprite("icon03_jinbi.png");
    coin->setScale(0.9f);
    coin->setPosition(131, ih / 2);
    m_pIdentifyBtn->addChild(coin);
    if (DigitLabel* price = Tool::createDigitLabel(std::to_string(kIdentifyPrice), "shuzi_20x30.png", 20, 30, '0')) {
        price->setPosition(185, ih / 2);
        m_pIdentifyBtn->addChild(price);
    }

    m_pAbandonBtn->setScale(1.1f);
    m_pAbandonBtn->setPressedUpHandler(this, &UIUnknownGoodsTesting::onAbandonPessed);
    m_pAbandonBtn->setPosition(w / 2, h - 570);
    addChild(m_pAbandonBtn, 1);
    Sprite* abandonText = Tool::createSprite("zi_dq.png");
    abandonText->setScale(0.9f);
    abandonText->setPosition(m_pAbandonBtn->getContentSize().width / 2, m_pAbandonBtn->getContentSize().height / 2);
    m_pAbandonBtn->addChild(abandonText);

    // At 299 gold the button starts disabled, at 300 it is enabled. Later changes go through
    // updateLayer().
    if (GameData::shared()->getTotalGold() < kIdentifyPrice) m_pIdentifyBtn->setEnable(false);
    return true;
}

// A missing list counts as no finds, so callers need no null check.
int UIUnknownGoodsTesting::findsLeft() const {
    Array* finds = GameData::shared()->getUnknownGoodsData();
    return finds ? int(finds->count()) : 0;
}

// Besides the new number this makes the label visible again, since opening a card hides it.
void UIUnknownGoodsTesting::showCount() {
    if (auto* count = dynamic_cast<DigitLabel*>(m_pCard->getChildByTag(kCountTag))) {
        count->setString(countText(findsLeft()));
        count->setVisible(true);
    }
}

// Gives null when the layer is not a direct child of a UIGaming, so callers must check. Here index
// 0 is used as the icon the coin flies to and index 1 as the gold counter.
Node* UIUnknownGoodsTesting::gamingGoods(int index) const {
    auto* container = dynamic_cast<UIGaming*>(getParent());
    return container ? container->getGoodsAtIndex(index) : nullptr;
}

void UIUnknownGoodsTesting::updateLayer() {
    m_pIdentifyBtn->setEnable(findsLeft() > 0 && GameData::shared()->getTotalGold() >= kIdentifyPrice);
    m_pAbandonBtn->setEnable(true);
}

void UIUnknownGoodsTesting::onIdentifyPressed(Ref*) {
    GameData* data = GameData::shared();
    // Only a card that is up, and only with the fee at hand: no gold for nothing.
    if (m_bIdentifying || m_bLeft || findsLeft() == 0 || data->getTotalGold() < kIdentifyPrice) return;
    // Set before anything else so that a second press cannot pay twice; onCardScaledFinished()
    // clears it once the next card is up.
    m_bIdentifying = true;
    Audio::shared()->play(8);
    Sprite* glass = Tool::createSprite("fangdajing.png");
    glass->setPosition(265, m_pCard->getPositionY());
    glass->setOpacity(0);
    addChild(glass, 3);
    glass->runAction(Sequence::create({FadeIn::create(0.5f), myAction::create(1.5f, Vec2(265, m_pCard->getPositionY() - 20)),
                                       NodeCallBackAction::create(this, &UIUnknownGoodsTesting::onSearchFinished)}));
    m_pIdentifyBtn->setEnable(false);
    m_pAbandonBtn->setEnable(false);
    {
        // The fee and what it buys are saved together.
        UserRecord::Batch batch;
        // With 1000 gold the fee leaves 700. If the draw then gives 62 gold, the total is 762
        // while the counter below shows 762 - 62 = 700 until the coin lands.
        data->setTotalGold(data->getTotalGold() - kIdentifyPrice);
        identifyGoods();
    }
    if (auto* container = dynamic_cast<UIGaming*>(getParent())) container->updateData();
    // The counter shows the fee now and the prize when its coin lands.
    if (auto* counter = dynamic_cast<DigitLabel*>(gamingGoods(1)))
        counter->setString(Tool::createString(data->getTotalGold() - m_nGoldGain));
}

// Draws for the last find and leaves the outcome in m_bDrawWon with the two indices, or in
// m_nGoldGain. The caller has already taken the fee and checked that a find exists.
void UIUnknownGoodsTesting::identifyGoods() {
    GameData* data = GameData::shared();
    Array* finds = data->getUnknownGoodsData();
    if (!finds || finds->empty()) return;
    auto* find = dynamic_cast<Array*>(finds->lastObject());
    auto* chance = find && !find->empty() ? dynamic_cast<Integer*>(find->objectAtIndex(0)) : nullptr;
    // A find's first entry is its chance in percent; without a readable one it counts as 0.
    const int p = chance ? chance->getValue() : 0;
    m_bDrawWon = false;
    m_nGoldGain = 0;

    // With p at 30, a fraction of 0.302 gives a = 30 and passes, while 0.315 gives 31 and does
    // not.
    const int a = int(randomFraction() * 100);
    if (p >= a) {
        const int place = data->getCurPlace();
        std::vector<int> open;
        // Each place owns three treasures in a row: place 2 has indices 6, 7 and 8. Complete ones
        // are left out of the draw.
        for (int i = 3 * place; i <= 3 * place + 2; ++i) {
            TreasureGoods* goods = data->getTreasureGoods(i);
            if (goods && !goods->isCompleteItem()) open.push_back(i);
        }
        if (!open.empty()) {
            // Scales the fraction to the list's size and cuts it down: with three open treasures,
            // 0.5 gives 1.5 and so entry 1. The fraction must stay below 1 to remain in bounds.
            const int goodsIndex = open[int(randomFraction() * open.size())];
            TreasureGoods* goods = data->getTreasureGoods(goodsIndex);
            std::vector<int> missing;
            // Collects the fragment numbers not owned yet, so a won draw cannot give a duplicate.
            for (int f = 0; f < goods->getMaxFragmentsNum(); ++f) {
                bool owned = false;
                Array* have = goods->getFragments();
                for (std::size_t i = 0; have && i < have->count(); ++i) {
                    auto* n = dynamic_cast<Integer*>(have->objectAtIndex(i));
                    owned = owned || (n && n->getValue() == f);
                }
                if (!owned) missing.push_back(f);
            }
            if (!missing.empty()) {
                // Written on a win and untouched by a later gold draw, so leave() can still open
                // the backpack at the last treasure won.
                m_nGoodsIndex = goodsIndex;
                m_nFragmentIndex = missing[int(randomFraction() * missing.size())];
                goods->addFragment(m_nFragmentIndex);
                data->saveData();
                // Stays true for the rest of the layer's life, unlike m_bDrawWon, which is reset
                // for each draw.
                m_bGained = true;
                m_bDrawWon = true;
            }
        }
    }
    // Gold is the result of a failed draw, but also of a passed one when the place has no open
    // treasure or no missing fragment.
    if (!m_bDrawWon) {
        // A fraction of 0 gives 50 gold, 0.5 gives 65; anything below 1 stays under 80.
        m_nGoldGain = int(randomFraction() * 30 + 50);
        data->setTotalGold(data->getTotalGold() + m_nGoldGain);
    }
    // Comes last because find and chance belong to this entry. From here findsLeft() no longer
    // counts the card still being shown, which nextCardOrLeave() relies on.
    finds->removeLastObject();
}

void UIUnknownGoodsTesting::onSearchFinished(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    // The tag must be set before the action runs, as onCardScaledMinFinished() reads it to choose
    // between showing the prize and the next card's back.
    m_pCard->setTag(kCardFlipOpen);
    // Squeezing the width to a tenth and back imitates a flip, with the picture swapped while the
    // card is narrowest. No callback ends the sequence: the prize's own action carries the chain
    // on.
    m_pCard->runAction(Sequence::create({ScaleTo::create(0.2f, 0.1f, 1.0f),
                                         NodeCallBackAction::create(this, &UIUnknownGoodsTesting::onCardScaledMinFinished),
                                         ScaleTo::create(0.2f, 1.0f, 1.0f)}));
}

void UIUnknownGoodsTesting::onCardScaledMinFinished(Node* card) {
    if (card != m_pCard) return;
    const Vec2 centre(m_pCard->getContentSize().width / 2, m_pCard->getContentSize().height / 2);
    if (m_pCard->getTag() == kCardFlipNext) {
        m_pCard->setDisplayFrame(Tool::getFrameByName("an_mibao.png"));
        // Both prize paths take their sprite off the card before this flip; this clears one that
        // is still there.
        m_pCard->removeChildByTag(kPrizeTag, true);
        showCount();
        return;
    }
    m_pCard->setDisplayFrame(Tool::getFrameByName("an_mibao02.png"));
    // The count is a child of the card and would otherwise lie on its open face.
    if (Node* count = m_pCard->getChildByTag(kCountTag)) count->setVisible(false);
    if (m_bDrawWon) {
        Sprite* fragment = Tool::createSprite(Tool::getGoodsFragmentFrameNameForType(m_nGoodsIndex, m_nFragmentIndex));
        fragment->setPosition(centre);
        fragment->setScale(0.7f);
        Sprite* glow = Tool::createSprite("guang02.png");
        glow->setPosition(fragment->getContentSize().width / 2, fragment->getContentSize().height / 2);
        glow->runAction(RepeatForever::create(RotateBy::create(6.0f, 360)));
        // A negative z order puts the turning glow behind its fragment, and as a child it moves
        // and disappears with it.
        fragment->addChild(glow, -1);
        Dictionary* info = Dictionary::create();
        info->setValue("goods_type", Value(m_nGoodsIndex));
        info->setValue("fragment_type", Value(m_nFragmentIndex));
        fragment->setUserObject(info);
        m_pCard->addChild(fragment, 3, kPrizeTag);
        // The wait of 1 s outlasts the 0.2 s the card needs to widen again, so the fragment drops
        // from a fully open card.
        fragment->runAction(Sequence::create({Delay::create(1.0f), MoveBy::create(0.5f, Vec2(0, -400)),
                                              NodeCallBackAction::create(this, &UIUnknownGoodsTesting::onGainGoodsMoveFinished)}));
        Audio::shared()->play(16);
    } else {
        Sprite* coin = Tool::createSprite("icon03_jinbi.png");
        coin->setPosition(centre);
        m_pCard->addChild(coin, 1, kPrizeTag);
        coin->runAction(Sequence::create(
            {Delay::create(1.0f), NodeCallBackAction::create(this, &UIUnknownGoodsTesting::onGainGoldMoveStart)}));
    }
}

// Ends the turn to the next card. Buttons come back here and not earlier, so an appraisal cannot
// start on a half-turned card.
void UIUnknownGoodsTesting::onCardScaledFinished() {
    m_bIdentifying = false;
    updateLayer();
}

void UIUnknownGoodsTesting::onGainGoodsMoveFinished(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    if (auto* container = dynamic_cast<UIGaming*>(getParent())) {
        if (SpriteButton* treasure = container->getTreasureGoodsBtn())
            treasure->runAction(Sequence::create({ScaleTo::create(0.1f, 1.05f), ScaleTo::create(0.1f, 0.98f), ScaleTo::create(0.1f, 1.0f)}));
    }
    nextCardOrLeave();
}

// The coin on the card is replaced by one on the layer, because its flight to the counter is
// worked out in the layer's coordinates.
void UIUnknownGoodsTesting::onGainGoldMoveStart(Node* node) {
    Audio::shared()->play(2);
    if (node) node->removeFromParentAndCleanup(true);
    Sprite* coin = Tool::createSprite("icon03_jinbi.png");
    coin->setPosition(m_pCard->getPosition());
    addChild(coin, 2, kPrizeTag);
    Node* icon = gamingGoods(0);
    // The icon has another parent, so its position goes through world space into this layer's.
    // Without an icon the coin stays where it is, and the chain still continues.
    const Vec2 to = icon ? convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition())) : coin->getPosition();
    // 0.5 s and 0.2 s make 0.7 s, as long as the number's 0.1 + 0.5 + 0.1, so the number has faded
    // out when the coin lands.
    coin->runAction(Sequence::create({Delay::create(0.5f), MoveTo::create(0.2f, to),
                                      NodeCallBackAction::create(this, &UIUnknownGoodsTesting::onGainGoldMoveFinished)}));
    if (DigitLabel* gain = Tool::createDigitLabel(std::to_string(m_nGoldGain), "shuzi_20x30.png", 20, 30, '0')) {
        // Right-aligned on a dark plate that carries the "+", drawn over the coin: plate and
        // number sit about the card's middle and read on the light card.
        gain->setAnchorPoint(Vec2(1, 0.5f));
        // The right edge of the number lies 30 points right of the coin's position; the plate's
        // edge, 6 points further, lies at 36.
        gain->setPosition(coin->getPositionX() + 30, coin->getPositionY() - 20);
        gain->setScale(0.8f);
        gain->setOpacity(0);
        if (Sprite* plate = Tool::createSprite("an_jdjg.png")) {
            plate->setAnchorPoint(Vec2(1, 0.5f));
            plate->setPosition(gain->getPositionX() + kGainPlateMargin, gain->getPositionY());
            plate->setOpacity(0);
            addChild(plate, 2, kGainPlateTag);
            // The same steps as the number's below: the two must match to rise and fade as one.
            plate->runAction(Sequence::create({FadeIn::create(0.1f), MoveBy::create(0.5f, Vec2(0, 10)), FadeOut::create(0.1f),
                                               NodeCallBackAction::create(this, &UIUnknownGoodsTesting::onAddGoldMoveFinished)}));
        }
        addChild(gain, 2, kGainTag);
        gain->runAction(Sequence::create({FadeIn::create(0.1f), MoveBy::create(0.5f, Vec2(0, 10)), FadeOut::create(0.1f),
                                          NodeCallBackAction::create(this, &UIUnknownGoodsTesting::onAddGoldMoveFinished)}));
    }
}

// The prize has been in the total since the draw; only the counter's text was held back until now.
void UIUnknownGoodsTesting::onGainGoldMoveFinished(Node* node) {
    if (Node* icon = gamingGoods(0)) icon->runAction(pulse(1.2f, 0.9f));
    if (auto* counter = dynamic_cast<DigitLabel*>(gamingGoods(1)))
        counter->setString(Tool::createString(GameData::shared()->getTotalGold()));
    // nextCardOrLeave() may take down the whole layer, so the coin is held until its own removal
    // below.
    RefPtr<Node> keep(node);
    nextCardOrLeave();
    if (node) node->removeFromParentAndCleanup(true);
}

void UIUnknownGoodsTesting::onAddGoldMoveFinished(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// The opened card is already off the list, so zero means that it was the last.
void UIUnknownGoodsTesting::nextCardOrLeave() {
    if (findsLeft() == 0) {
        leave();
        return;
    }
    m_pCard->setTag(kCardFlipNext);
    m_pCard->runAction(Sequence::create({ScaleTo::create(0.3f, 0.0f, 1.0f),
                                         NodeCallBackAction::create(this, &UIUnknownGoodsTesting::onCardScaledMinFinished),
                                         ScaleTo::create(0.3f, 1.0f, 1.0f),
                                         CallBackAction::create(this, &UIUnknownGoodsTesting::onCardScaledFinished)}));
}

void UIUnknownGoodsTesting::leave() {
    // Thrown-away cards still in flight land after the screen has gone on: leave only once.
    if (m_bLeft) return;
    // Set before the calls into UIGaming, so that a further call to leave() during them returns at
    // once.
    m_bLeft = true;
    // Removal from the parent may drop the last reference while this method is still running.
    RefPtr<UIUnknownGoodsTesting> keep(this);
    GameData::shared()->setIsDigUnknowGoods(false);
    auto* container = dynamic_cast<UIGaming*>(getParent());
    if (container) {
        if (SpriteButton* treasure = container->getTreasureGoodsBtn()) treasure->setEnable(true);
        // One fragment among the cards is enough: a fragment on the first and gold on the second
        // still leads to the backpack.
        TreasureGoods* goods = m_bGained ? GameData::shared()->getTreasureGoods(m_nGoodsIndex) : nullptr;
        if (goods)
            container->showUIBackpackLayer(m_nGoodsIndex, goods->isCompleteItem());
        else
            container->showGradeEvaluateLayer();
    }
    // Done last, since the container above is found through getParent().
    removeFromParentAndCleanup(true);
}

void UIUnknownGoodsTesting::onAbandonPessed(Ref*) {
    if (m_bLeft || m_bIdentifying) return;
    Audio::shared()->play(10);
    Array* finds = GameData::shared()->getUnknownGoodsData();
    if (!finds || finds->empty()) return;
    // The find goes at the press, not at the landing, so quick presses each throw away a different
    // one. The real card stays in place and a copy does the flying.
    finds->removeLastObject();
    showCount();
    // With no card left, appraising would take the fee for nothing.
    if (finds->empty()) m_pIdentifyBtn->setEnable(false);
    const float w = m_winSize.width, h = m_winSize.height;
    Sprite* copy = Tool::createSprite("an_mibao.png");
    copy->setPosition(w / 2, h - 313);
    addChild(copy, 3);
    BezierPath path{Vec2(800, 400), Vec2(800, 400), Vec2(800, h - 383)};
    copy->runAction(Sequence::create(
        {EaseSineIn::create(Spawn::create({RotateBy::create(0.5f, 360), BezierTo::create(0.5f, path)})),
         NodeCallBackAction::create(this, &UIUnknownGoodsTesting::onAbandonCardMoveFinished)}));
}

// The press has already shortened the list, so the first copy to land with no finds left calls
// leave().
void UIUnknownGoodsTesting::onAbandonCardMoveFinished(Node* node) {
    RefPtr<Node> keep(node);
    if (node) node->removeFromParentAndCleanup(true);
    if (findsLeft() == 0) leave();
}
