/*
 * Lets the player buy skills for the coming round and start it. Taking a skill flies its button
 * into a free slot and pays at once, putting it back refunds; the total from before the first
 * purchase is saved as held gold, so that an unfinished choice can be returned later. While skills
 * are chosen, the code here keeps held gold equal to the gold left plus their prices. A start
 * makes the playfield, pays lightning, then runs a chain of animations that ends in showing the
 * round. m_bSkillMoving and m_bStarting shut out presses during a flight or a start.
 */
#include "UISkillChoice.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "Audio.h"
#include "SkillInfoText.h"
#include "Dialog.h"
#include "GameData.h"
#include "LightningTimer.h"
#include "TeachingTool.h"
#include "Toast.h"
#include "Tool.h"
#include "TreasureGoods.h"
#include "UIGaming.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextLabel.h"
#include "extension/advance/SpriteButton.h"
#include "extension/advance/UserRecord.h"

using namespace engine;

namespace {

// Paid again for each round in which the skill is taken; kUnlockPrice is paid once.
constexpr int kSkillPrice[UISkillChoice::kSkillCount] = {150, 150, 100, 100, 120};
constexpr int kUnlockPrice[UISkillChoice::kSkillCount] = {0, 0, 1500, 2500, 2000};
// Skills 0 and 1 come unlocked.
constexpr int kUnlockDefault[UISkillChoice::kSkillCount] = {-1, -1, 1, 1, 1};
const RgbColor kRecordColour{128, 128, 255};
const RgbColor kDescriptionColour{255, 240, 200};
constexpr int kNoHeldGold = -1;

std::string indexedKey(const char* base, int i) { return base + std::to_string(i); }

int intValue(Ref* object, int fallback) {
    auto* integer = dynamic_cast<Integer*>(object);
    return integer ? integer->getValue() : fallback;
}

bool goodsComplete(int type) {
    TreasureGoods* goods = GameData::shared()->getTreasureGoods(type);
    return goods && goods->isCompleteItem();
}

int heldGold() {
    int held = kNoHeldGold;
    UserRecord::shared()->loadInt(UISkillChoice::kHeldGoldKey, held, kNoHeldGold);
    return held;
}

}  // namespace

// In both unlock arrays -1 means open, and the default 1 of the later skills means locked; the
// defaults stand when the record has no value yet. Skill centres run from x = 90 to 390 in steps
// of 75.
UISkillChoice::UISkillChoice()
    : m_pChoiceSkill(Array::create()), m_pButtons(Array::create()), m_pPriceLabels(Array::create()) {
    m_pRecord = UserRecord::shared();
    for (int s = 0; s < kSlotCount; ++s) {
        m_slotPos[s] = Vec2(100 + 140 * s, 365);
        m_nUnlockSlots[s] = -1;
        m_pRecord->loadInt(indexedKey("unlockSkillSlots", s), m_nUnlockSlots[s], -1);
    }
    for (int k = 0; k < kSkillCount; ++k) {
        m_skillPos[k] = Vec2(90 + 75 * k, 528);
        m_nUnlockSkill[k] = kUnlockDefault[k];
        m_pRecord->loadInt(indexedKey("unlockSkill", k), m_nUnlockSkill[k], kUnlockDefault[k]);
    }
}

UISkillChoice* UISkillChoice::create() {
    auto* layer = new UISkillChoice();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

int UISkillChoice::skillPrice(int skill) { return skill >= 0 && skill < kSkillCount ? kSkillPrice[skill] : 0; }

int UISkillChoice::unlockPrice(int skill) { return skill >= 0 && skill < kSkillCount ? kUnlockPrice[skill] : 0; }

// Full price is 5; goods 5 take off 1 and goods 11 take off 2, so a player with both pays 2. The
// first layer of the first place is free.
int UISkillChoice::startCost() {
    GameData* data = GameData::shared();
    if (data->getCurPlace() == 0 && data->getCurLayer() == 0) return 0;
    int cost = 5;
    if (goodsComplete(5)) cost -= 1;
    if (goodsComplete(11)) cost -= 2;
    return cost;
}

// Undoes an unfinished choice by putting the saved total back. With 1000 gold and skills 0 and 2
// taken, 750 is left and 1000 held, so 250 comes back. Without held gold it does nothing, so a
// second call changes nothing.
void UISkillChoice::returnHeldGold() {
    const int held = heldGold();
    if (held == kNoHeldGold) return;
    // Only the skills in the slots were paid from it: at most the three dearest.
    std::array<int, kSkillCount> prices;
    std::copy(std::begin(kSkillPrice), std::end(kSkillPrice), prices.begin());
    std::sort(prices.begin(), prices.end(), std::greater<int>());
    const int gold = GameData::shared()->getTotalGold();
    // The three dearest are 150, 150 and 120, so no more than 420 can come back. The sum is made
    // in long long because gold near the top of int would overflow; the clamped value fits int
    // again, being either gold or no larger than held.
    const long long most = static_cast<long long>(gold) + prices[0] + prices[1] + prices[2];
    const int back = int(std::clamp<long long>(held, gold, most));
    if (back != held)
        log("skill choice: saved value %d of \"%s\" is outside %d..%lld (the gold and the three dearest skills); using %d",
            held, kHeldGoldKey, gold, most, back);
    // Gold and marker belong together: a cleared marker without the gold would lose the amount,
    // and gold without the cleared marker would be given back again after being spent.
    UserRecord::Batch batch;
    GameData::shared()->setTotalGold(back);
    UserRecord::shared()->saveInt(kHeldGoldKey, kNoHeldGold);
    log("skill choice: %d gold held for skills of an unfinished choice came back", back - gold);
}

// Makes the purchase final: with the marker gone, returnHeldGold finds nothing to return.
void UISkillChoice::roundBegan() {
    if (heldGold() != kNoHeldGold) UserRecord::shared()->saveInt(kHeldGoldKey, kNoHeldGold);
}

bool UISkillChoice::init() {
    if (!Layer::init()) return false;
    m_winSize = Director::shared()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;

    addChild(Tool::createScreenPanel(w, h), 1);
    Sprite* board = Tool::createSprite("bgM_jiesuan.png");
    board->setScaleY(0.5f);
    board->setPosition(w / 2, 523);
    addChild(board, 1);
    Sprite* slotBar = Tool::createSprite("bg_jineng03.png");
    slotBar->setPosition(w / 2, 365);
    addChild(slotBar, 1);
    Sprite* title = Tool::createSprite("zi_jnxz.png");
    title->setPosition(w / 2, h - 130);
    addChild(title, 1);
    // In the strip of the panel above the skills.
    if (TextLabel* description = TextLabel::create("Press a skill to see what it does", "Arial", 17)) {
        description->setPosition(w / 2, 616);
        description->setColor(kDescriptionColour);
        addChild(description, 1, kDescriptionTag);
    }

    // The order of addObject matters: skill k must sit at index k of m_pButtons and
    // m_pPriceLabels, with the slots after the skills. That is why a missing button or label fails
    // the whole init instead of being skipped.
    for (int k = 0; k < kSkillCount; ++k) {
        const float x = m_skillPos[k].x, priceX = 100 + 75 * k, priceY = h - 325;
        Sprite* ring = Tool::createSprite("xinxicao02_quan.png");
        ring->setPosition(x, 528);
        addChild(ring, 1);
        Sprite* plate = Tool::createSprite("an_S_jineng.png");
        plate->setPosition(priceX, priceY);
        plate->setScale(0.8f);
        addChild(plate, 1);
        Sprite* coin = Tool::createSprite("icon03_jinbis.png");
        coin->setPosition(priceX - 30, priceY);
        addChild(coin, 1);
        DigitLabel* price = Tool::createDigitLabel(std::to_string(kSkillPrice[k]), "shuzi_12x22.png", 12, 22, '0');
        SpriteButton* button = SpriteButton::createWithFrame(Tool::getSkillFrameForType(k, true));
        if (!price || !button) return false;
        price->setScale(0.8f);
        price->setPosition(priceX, priceY);
        addChild(price, 1);
        m_pPriceLabels->addObject(price);
        if (k == 2) button->setRotation(90);
        button->setZoomInOnHighlight(true);
        button->setTag(k);
        button->setPressedUpHandler(this, &UISkillChoice::onSkillBtnPressedUp);
        button->setPressedDownHandler(this, &UISkillChoice::onSkillBtnPressedDown);
        button->setPosition(m_skillPos[k]);
        addChild(button, 2);
        m_pButtons->addObject(button);
        Sprite* absent = Tool::createSprite("icon_bky.png");
        absent->setPosition(x + 24, 528 - 24);
        absent->setVisible(false);
        addChild(absent, 3, kAbsentBadgeTagBase + k);
        if (!isSkillUnlocked(k)) {
            Sprite* lock = Tool::createSprite("bg_jnsuo02.png");
            lock->setPosition(x, 528);
            lock->setScale(0.5f);
            addChild(lock, 3, kLockTagBase + k);
            button->setColor(RgbColor{100, 100, 100});
        }
    }
    for (int s = 0; s < kSlotCount; ++s) {
        SpriteButton* slot = SpriteButton::createWithFrame(Tool::getFrameByName("bg_jnsuo.png"));
        if (!slot) return false;
        slot->setPosition(m_slotPos[s]);
        slot->setTag(kSlotTagBase + s);
        slot->setPressedUpHandler(this, &UISkillChoice::onSkillSlotsBtnPressed);
        // An open slot is only a picture here: disabled, but with white as its unable colour so
        // that it does not look greyed.
        if (m_nUnlockSlots[s] == -1) {
            slot->setUnableColor(RgbColor::WHITE);
            slot->setEnable(false);
        }
        addChild(slot, 1);
        m_pButtons->addObject(slot);
    }
    // The diamonds come first, since the check after it reads them to tell which skills have their
    // colour in this layer. The check also needs the buttons, price labels and badges made above.
    initDiamondSpecies();
    checkMoneyForSkillBtn();

    m_pStartBtn = SpriteButton::createWithFrame(Tool::getFrameByName("an_01s.png"), Tool::getFrameByName("an_01s02.png"));
    if (!m_pStartBtn) return false;
    m_pStartBtn->setZoomInOnHighlight(true);
    m_pStartBtn->setPosition(w / 2, 217);
    m_pStartBtn->setPressedUpHandler(this, &UISkillChoice::onStartPressed);
    m_pStartBtn->setFocusFirst(true);
    addChild(m_pStartBtn, 1);
    Sprite* startText = Tool::createSprite("zi_kaishi.png");
    startText->setPosition(45, 27);
    m_pStartBtn->addChild(startText);
    Sprite* bolt = Tool::createSprite("icon04_shandian.png");
    bolt->setPosition(95, 27);
    m_pStartBtn->addChild(bolt, 0, kStartIconTag);
    // The number is more than a picture: shownStartCost reads it back when the start is pressed.
    if (DigitLabel* cost = Tool::createDigitLabel(std::to_string(startCost()), "shuzi_25x35.png", 25, 35, '0')) {
        cost->setPosition(124, 27);
        m_pStartBtn->addChild(cost, 0, kStartCostTag);
    }

    GameData* data = GameData::shared();
    Sprite* recordText = Tool::createSprite("zi_sdjl.png");
    recordText->setPosition(185, 267);
    recordText->setScale(0.9f);
    recordText->setColor(kRecordColour);
    addChild(recordText, 1);
    const int record = data->getLevelMaxDigDepth(data->getCurPlace(), data->getCurLayer());
    if (DigitLabel* depth = Tool::createDigitLabel(std::to_string(record), "shuzi_20x30.png", 20, 30, '0')) {
        depth->setPosition(290, 267);
        depth->setScale(0.9f);
        depth->setColor(kRecordColour);
        addChild(depth, 1);
        depth->runAction(FadeIn::create(0.3f));
    }
    Sprite* metres = Tool::createSprite("zi_mi.png");
    metres->setPosition(345, 267);
    metres->setColor(kRecordColour);
    addChild(metres, 1);
    metres->runAction(FadeIn::create(0.3f));
    return true;
}

SpriteButton* UISkillChoice::getSkillButton(int skill) const {
    return skill >= 0 && skill < kSkillCount ? m_pButtons->at<SpriteButton>(skill) : nullptr;
}

void UISkillChoice::refreshGaming() const {
    if (auto* container = dynamic_cast<UIGaming*>(getParent())) container->updateLayer();
}

void UISkillChoice::updateLayer() { checkMoneyForSkillBtn(); }

void UISkillChoice::initDiamondSpecies() {
    GameData* data = GameData::shared();
    data->prepareDiamondSpecies(data->getCurPlace(), data->getCurLayer());
}

// The position moves when an earlier entry is removed, so it must be looked up afresh and not
// stored.
int UISkillChoice::choiceIndexOf(int skill) const {
    for (std::size_t i = 0; i < m_pChoiceSkill->count(); ++i) {
        auto* entry = m_pChoiceSkill->at<Dictionary>(i);
        if (entry && entry->valueForKey("skill_index").asInt(-1) == skill) return int(i);
    }
    return -1;
}

// Leaves on a button the reason its skill cannot be taken, which onSkillBtnPressedUp reads: no
// object for a free choice, kNotAffordable, or kColourAbsent. Chosen skills are passed over, so
// they keep the empty object they were taken with and can be put back however little gold is left.
void UISkillChoice::checkMoneyForSkillBtn() {
    GameData* data = GameData::shared();
    Array* species = data->getDiamondSpecies();
    for (int k = 0; k < kSkillCount; ++k) {
        if (choiceIndexOf(k) >= 0) continue;
        SpriteButton* button = getSkillButton(k);
        auto* price = m_pPriceLabels->at<DigitLabel>(k);
        if (!button || !price) continue;
        button->setUserObject(Integer::create(kNotAffordable));
        button->setColor(RgbColor{80, 80, 80});
        price->setColor(RgbColor::WHITE);
        bool present = false;
        for (std::size_t i = 0; species && i < species->count(); ++i) present = present || intValue(species->objectAtIndex(i), -1) == k;
        if (Node* badge = getChildByTag(kAbsentBadgeTagBase + k)) badge->setVisible(!present);
        if (!present) {
            button->setUserObject(Integer::create(kColourAbsent));
            continue;
        }
        if (!isSkillUnlocked(k)) continue;
        // Gold equal to the price is enough: 150 buys skill 0, 149 turns its price red.
        if (data->getTotalGold() < kSkillPrice[k]) {
            price->setColor(RgbColor{255, 0, 0});
        } else {
            button->setUserObject(nullptr);
            button->setColor(RgbColor::WHITE);
        }
    }
}

std::string UISkillChoice::skillDescription(int skill) {
    if (skill < 0 || skill >= kSkillCount) return {};
    return std::string(kSkillInfoText[skill].name) + ": " + kSkillInfoText[skill].effect;
}

// Answers on press down, so the text shows for locked, absent and unaffordable skills as well,
// whatever the release then does.
void UISkillChoice::onSkillBtnPressedDown(Ref* sender) {
    auto* button = dynamic_cast<SpriteButton*>(sender);
    auto* description = dynamic_cast<TextLabel*>(getChildByTag(kDescriptionTag));
    if (button && description) description->setString(skillDescription(button->getTag()));
}

void UISkillChoice::onSkillBtnPressedUp(Ref* sender) {
    auto* button = dynamic_cast<SpriteButton*>(sender);
    if (!button || m_bSkillMoving || m_bStarting) return;
    Audio::shared()->play(8);
    const int k = button->getTag();
    if (k < 0 || k >= kSkillCount) return;
    // The lock is tested before the reason on the button, because a locked skill carries
    // kNotAffordable or kColourAbsent too and could otherwise never be bought open.
    if (!isSkillUnlocked(k)) {
        createUnlockSkillLayer(button, 1);
        return;
    }
    // An empty user object reads as 0 and lets the press through to the toggle.
    const int why = intValue(button->getUserObject(), 0);
    if (why == kNotAffordable) return;
    if (why == kColourAbsent) {
        if (Toast* toast = Toast::create("", Vec2(button->getPositionX(), button->getPositionY() + 60), 1.5f)) {
            toast->setBackground(Tool::createSprite("zi_bky.png"));
            addChild(toast, 5);
        }
        return;
    }
    const int index = choiceIndexOf(k);
    if (index < 0)
        takeSkill(button, k);
    else
        putBackSkill(button, k, index);
    checkMoneyForSkillBtn();
}

// Takes the leftmost free slot; with none free the press does nothing. The move is booked at once
// and the flight only shows it, so gold and slots are right even if the animation never ends.
void UISkillChoice::takeSkill(SpriteButton* button, int k) {
    int slot = -1;
    for (int s = 0; s < kSlotCount && slot < 0; ++s)
        if (m_nSlotSkill[s] == -1) slot = s;
    if (slot < 0) return;
    GameData* data = GameData::shared();
    // Checked again here: the button's state may be older than the last change of gold.
    if (data->getTotalGold() < kSkillPrice[k]) return;
    // The Integer tells onSkillMoveFinished where the flight went: 2 into a slot, 1 back home.
    button->runAction(Sequence::create({Spawn::create({MoveTo::create(0.15f, m_slotPos[slot]), ScaleTo::create(0.15f, 1.8f)}),
                                        NodeDataCallBackAction::create(this, &UISkillChoice::onSkillMoveFinished,
                                                           Integer::create(2))}));
    m_bSkillMoving = true;
    Dictionary* entry = Dictionary::create();
    entry->setValue("skill_index", Value(k));
    entry->setValue("slots_index", Value(slot));
    {
        UserRecord::Batch batch;
        // Saved before the deduction and only for the first skill, so it holds the untouched
        // total: from 1000, skills 0 and 2 leave 850 and then 750, while 1000 stays held.
        if (m_pChoiceSkill->empty()) m_pRecord->saveInt(kHeldGoldKey, data->getTotalGold());
        m_pChoiceSkill->addObject(entry);
        // 1 marks the slot as taken, not which skill lies in it; that is in the entry.
        m_nSlotSkill[slot] = 1;
        data->setTotalGold(data->getTotalGold() - kSkillPrice[k]);
    }
    refreshGaming();
}

void UISkillChoice::putBackSkill(SpriteButton* button, int k, int index) {
    auto* entry = m_pChoiceSkill->at<Dictionary>(index);
    // Read before the entry is removed, as the array may hold its last reference.
    const int slot = entry ? entry->valueForKey("slots_index").asInt(-1) : -1;
    button->runAction(Sequence::create({Spawn::create({MoveTo::create(0.15f, m_skillPos[k]), ScaleTo::create(0.15f, 0.6f)}),
                                        NodeDataCallBackAction::create(this, &UISkillChoice::onSkillMoveFinished,
                                                           Integer::create(1))}));
    m_bSkillMoving = true;
    GameData* data = GameData::shared();
    {
        UserRecord::Batch batch;
        m_pChoiceSkill->removeObjectAtIndex(index);
        if (slot >= 0 && slot < kSlotCount) m_nSlotSkill[slot] = -1;
        data->setTotalGold(data->getTotalGold() + kSkillPrice[k]);
        // With the last skill back nothing is owed any more. While others remain the held total
        // stays, since it still equals gold plus their prices: 850 plus 150.
        if (m_pChoiceSkill->empty()) m_pRecord->saveInt(kHeldGoldKey, kNoHeldGold);
    }
    refreshGaming();
}

// Swaps the picture on arrival and sets the scale to 1, because the flight ended at 1.8 or 0.6 of
// the old picture. Presses count again from here, during the small bounce too.
void UISkillChoice::onSkillMoveFinished(Node* node, Ref* data) {
    auto* button = dynamic_cast<SpriteButton*>(node);
    if (!button) return;
    const int k = button->getTag();
    button->setNormalFrame(Tool::getSkillFrameForType(k, intValue(data, 1) != 2));
    button->setScale(1.0f);
    m_bSkillMoving = false;
    button->runAction(
        Sequence::create({ScaleTo::create(0.05f, 1.2f), ScaleTo::create(0.05f, 0.9f), ScaleTo::create(0.05f, 1.0f)}));
}

void UISkillChoice::onSkillSlotsBtnPressed(Ref*) {}

void UISkillChoice::createUnlockSkillLayer(SpriteButton* button, int kind) {
    if (!button || kind != 1) return;
    const int k = button->getTag();
    Dialog* dialog = Dialog::create(this, &UISkillChoice::onPositivePressed,
                                    &UISkillChoice::onNegativePressed);
    if (!dialog) return;
    const float W = m_winSize.width, H = m_winSize.height;
    LayerColor* content = LayerColor::create(RgbaColor{0, 0, 0, 0}, W, H);
    // Lets the anchor count, so that the middle of the content, not its corner, lands on the given
    // point.
    content->ignoreAnchorPointForPosition(false);
    content->setAnchorPoint(Vec2(0.5f, 0.5f));
    Sprite* coin = Tool::createSprite("icon03_jinbi.png");
    coin->setPosition(75, H / 2 + 70);
    content->addChild(coin);
    if (DigitLabel* price = Tool::createDigitLabel(std::to_string(kUnlockPrice[k]), "shuzi_25x35.png", 25, 35, '0')) {
        price->setAnchorPoint(Vec2(0, 0.5f));
        price->setPosition(coin->getPositionX() + 30, coin->getPositionY());
        price->setColor(RgbColor{39, 98, 206});
        price->setScale(0.8f);
        content->addChild(price);
    }
    Sprite* text = Tool::createSprite("zi_jsxjn.png");
    text->setPosition(W / 2 + 70, coin->getPositionY());
    content->addChild(text, 1);
    Sprite* skill = Sprite::createWithSpriteFrame(button->getNormalFrame());
    if (skill) {
        skill->setPosition(W / 2, H / 2);
        if (k == 2) skill->setRotation(90);
        skill->setScale(1.2f);
        Sprite* light = Tool::createSprite("guang_s.png");
        light->setPosition(skill->getContentSize().width / 2, skill->getContentSize().height / 2);
        skill->addChild(light, -1);
        content->addChild(skill);
    }
    if (Sprite* info = Sprite::createWithSpriteFrame(Tool::getSkillInfoForType(k))) {
        info->setPosition(W / 2, H / 2 - 70);
        content->addChild(info, 1);
    }
    dialog->addNodeInCenter(content, Vec2(0, 40));
    // The confirm handler gets only its sender, so the skill is passed on through this field.
    m_nUnlockIndex = k;
    if (GameData::shared()->getTotalGold() < kUnlockPrice[k] && dialog->getBtnPositive())
        dialog->getBtnPositive()->setEnable(false);
    addChild(dialog, 3);
}

void UISkillChoice::onPositivePressed(Ref*) {
    Audio::shared()->play(8);
    const int k = m_nUnlockIndex;
    // A second confirm of the same dialog finds the skill open and pays nothing.
    if (k < 0 || k >= kSkillCount || isSkillUnlocked(k)) return;
    GameData* data = GameData::shared();
    if (data->getTotalGold() < kUnlockPrice[k]) return;
    {
        UserRecord::Batch batch;
        const int held = heldGold();
        // The unlock is for good and must not be refunded, so the held total falls by the same
        // price. With 3000 gold and skill 0 taken, 3000 is held and 2850 left; unlocking skill 2
        // for 1500 makes that 1500 and 1350, and a return gives back just the 150.
        if (held != kNoHeldGold) m_pRecord->saveInt(kHeldGoldKey, held - kUnlockPrice[k]);
        data->setTotalGold(data->getTotalGold() - kUnlockPrice[k]);
        m_nUnlockSkill[k] = -1;
        m_pRecord->saveInt(indexedKey("unlockSkill", k), -1);
    }
    refreshGaming();
    removeChildByTag(kLockTagBase + k, true);
    if (SpriteButton* button = getSkillButton(k)) button->setColor(RgbColor::WHITE);
    // The white above is only a start: the check dims the button again if the skill is too dear or
    // its colour absent.
    checkMoneyForSkillBtn();
}

void UISkillChoice::onNegativePressed(Ref*) { Audio::shared()->play(10); }

// Charges what the button shows, so goods completed since the layer was built do not change the
// price unseen. Without a label the cost is worked out anew.
int UISkillChoice::shownStartCost() const {
    auto* costLabel = m_pStartBtn ? dynamic_cast<DigitLabel*>(m_pStartBtn->getChildByTag(kStartCostTag)) : nullptr;
    return costLabel ? std::atoi(costLabel->getString().c_str()) : startCost();
}

void UISkillChoice::onStartPressed(Ref*) {
    if (m_bStarting) return;
    Audio::shared()->play(8);
    GameData* data = GameData::shared();
    const int cost = shownStartCost();
    // Lightning that time has brought back by now counts.
    data->refillLightning();
    if (data->getTotalLightning() < cost) {
        showLackNotice(2);
        return;
    }
    auto* container = dynamic_cast<UIGaming*>(getParent());
    if (!container) return;
    // The playfield is made before anything is paid: a level that cannot be played takes
    // nothing and leaves the player here, with the way back open.
    container->createUIGaming2();
    if (!container->getPlayfield()) {
        log("skill choice: the round of place %d layer %d cannot be made; nothing is taken", data->getCurPlace() + 1,
            data->getCurLayer() + 1);
        return;
    }
    TeachingTool::shared()->setOpenModelOfTeaching(data->getCurPlace() == 0 && data->getCurLayer() == 0);
    // Set only after the refusals above, so a start that was turned down can be tried again. From
    // here on skills can no longer be moved, and a second press pays nothing.
    m_bStarting = true;
    // The skills' gold stays held until the round is in view (roundBegan): a program stopped
    // during the start's animation gets it back at the next start.
    data->setTotalLightning(data->getTotalLightning() - cost);
    m_pStartBtn->setEnable(false);
    const float w = m_winSize.width, h = m_winSize.height;
    Sprite* bolt = Tool::createSprite("icon04_shandian.png");
    bolt->setPosition(343, h - 38);
    addChild(bolt, 2);
    // First link of the start: 0.5 seconds of flight, 0.5 for the icon's bounce, 0.5 of waiting
    // and 0.3 of sliding out, so the round is shown about 1.8 seconds after the press. Each step
    // is begun by the callback of the one before.
    bolt->runAction(Sequence::create({MoveTo::create(0.5f, Vec2(w / 2 + 16, h - 560)),
                                      NodeCallBackAction::create(this, &UISkillChoice::onLightningMoveFinished)}));
    container->updateLayer();
    container->setBottomBtnEnable(false);
}

void UISkillChoice::onLightningMoveFinished(Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
    Node* icon = m_pStartBtn ? m_pStartBtn->getChildByTag(kStartIconTag) : nullptr;
    // Without the icon the bounce is skipped but the chain goes on; otherwise the start, already
    // paid, would never finish.
    if (!icon) {
        onLightningScaleFinished();
        return;
    }
    icon->runAction(Sequence::create({Delay::create(0.1f), ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 0.9f),
                                      ScaleTo::create(0.1f, 1.0f), Delay::create(0.1f),
                                      CallBackAction::create(this, &UISkillChoice::onLightningScaleFinished)}));
}

void UISkillChoice::onLightningScaleFinished() {
    runAction(Sequence::create({Delay::create(0.5f), MoveTo::create(0.3f, Vec2(m_winSize.width, getPositionY())),
                                CallBackAction::create(this, &UISkillChoice::onMoveOutFinished)}));
    if (auto* container = dynamic_cast<UIGaming*>(getParent())) container->createUIGaming2();
}

void UISkillChoice::onMoveOutFinished() {
    // The container removes this layer: keep it alive to the end of the call.
    RefPtr<UISkillChoice> keep(this);
    if (auto* container = dynamic_cast<UIGaming*>(getParent())) container->showUIGaming2();
}

// Puts all chosen skills back at once, with or without their price. With a refund, 750 gold and
// skills 0 and 2 give 1000 and the held marker is cleared; without it the gold counts as spent and
// the marker stays until roundBegan. With nothing chosen it returns at once and saves nothing.
void UISkillChoice::updateSkillBtnsPos(bool refund) {
    if (m_pChoiceSkill->empty()) return;
    GameData* data = GameData::shared();
    int total = data->getTotalGold();
    for (std::size_t i = 0; i < m_pChoiceSkill->count(); ++i) {
        auto* entry = m_pChoiceSkill->at<Dictionary>(i);
        const int k = entry ? entry->valueForKey("skill_index").asInt(-1) : -1;
        SpriteButton* button = getSkillButton(k);
        if (!button) continue;
        // Ends a flight under way together with its callback, which is why m_bSkillMoving is
        // cleared by hand below.
        button->stopAllActions();
        button->setPosition(m_skillPos[k]);
        button->setNormalFrame(Tool::getSkillFrameForType(k, true));
        button->setScale(1.0f);
        if (refund) total += kSkillPrice[k];
    }
    m_bSkillMoving = false;
    if (refund) {
        UserRecord::Batch batch;
        data->setTotalGold(total);
        m_pRecord->saveInt(kHeldGoldKey, kNoHeldGold);
    }
    if (refund) refreshGaming();
    m_pChoiceSkill->removeAllObjects();
    for (int s = 0; s < kSlotCount; ++s)
        if (m_nUnlockSlots[s] == -1) m_nSlotSkill[s] = -1;
}

void UISkillChoice::showLackNotice(int kind) {
    Audio::shared()->play(8);
    Dialog* dialog = Dialog::create(this, &UISkillChoice::onLackNoticeClosed, nullptr);
    if (!dialog) return;
    // Kind 1 gets its own picture and no timer; other kinds also show the wait for the cost on the
    // button.
    dialog->addNodeInCenter(Tool::createSprite(kind == 1 ? "zi_jbbu.png" : "zi_tlbu.png"), Vec2(0, 50));
    // Below the picture: how long until time brings enough to start.
    if (kind != 1)
        if (LightningTimer* wait = LightningTimer::createForAmount(shownStartCost())) dialog->addNodeInCenter(wait, Vec2(0, 5));
    addChild(dialog, 10);
}

void UISkillChoice::onLackNoticeClosed(Ref*) {
    // A start under way keeps the button off, so closing a notice cannot open the way to a second
    // one.
    if (m_pStartBtn && !m_bStarting) m_pStartBtn->setEnable(true);
}
