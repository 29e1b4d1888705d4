/*
 * Builds one page of layer tiles for the current place and takes presses on them by two routes.
 * Open layers are buttons whose tag is the layer index; locked ones are plain sprites tagged from
 * 200, so a press on them falls through to this layer's own touch handlers. An open tile stores
 * its index as the current layer and hands over to the skill choice of the UIGaming parent, a
 * locked one shakes and shows a notice. m_bLeaving is set by the first press that leaves and stops
 * later ones from acting while the layer goes away.
 */
#include "UILevelChoice_Depth.h"

#include <cstdio>

#include "Audio.h"
#include "GameData.h"
#include "GameWorld.h"
#include "Toast.h"
#include "Tool.h"
#include "UIGaming.h"
#include "UIGaming2.h"
#include "UILevelChoice.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

UILevelChoice_Depth* UILevelChoice_Depth::create() {
    auto* layer = new UILevelChoice_Depth();
    if (!layer->init()) {
        // A failed init ends with release, since the new object still holds the reference it was
        // born with; a good one passes that reference to the autorelease pool, so the caller must
        // add the layer to a parent to keep it.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UILevelChoice_Depth::init() {
    if (!Layer::init()) return false;
    m_winSize = Director::shared()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;
    setTouchEnabled(true);
    GameData* data = GameData::shared();
    const int place = data->getCurPlace();

    Sprite* title = Sprite::createWithSpriteFrame(Tool::getPlaceTitleFrameForType(place));
    if (title) {
        title->setPosition(w / 2 + 10, h - 106);
        addChild(title, 0);
    }
    Sprite* star = Tool::createSprite("xing_03.png");
    star->setPosition(45, h - 106);
    addChild(star, 0);
    star->runAction(RepeatForever::create(
        Sequence::create({Delay::create(2), ScaleTo::create(0.8f, 1.2f), ScaleTo::create(0.8f, 1.0f)})));
    Sprite* box = Tool::createSprite("kiang01.png");
    box->setPosition(star->getPositionX() + 77, star->getPositionY() - 14);
    addChild(box, 0);
    // The strip's first glyph is '.', so the slash of the total, the next character in ASCII, and
    // then the digits find theirs by offset.
    if (DigitLabel* total = Tool::createDigitLabel(UILevelChoice::starTotalText(place), "xianshi.png", 12, 15, '.')) {
        total->setPosition(box->getPosition());
        total->setScale(1.3f);
        total->setColor(RgbColor::BLACK);
        addChild(total, 0);
    }
    createPageLayer(0, Vec2(0, 0));
    return true;
}

void UILevelChoice_Depth::createPageLayer(int page, const Vec2& position) {
    if (page < 0 || page >= 1) return;
    GameData* data = GameData::shared();
    const int place = data->getCurPlace();
    const float h = m_winSize.height;
    LayerColor* sheet = LayerColor::create(RgbaColor{0, 0, 0, 0}, m_winSize.width, h);
    sheet->setTag(kPageTagBase + page);
    sheet->setPosition(position);
    addChild(sheet);
    // getTotalLayer is taken as the last index, hence the one more: 19 gives twenty tiles.
    const int layers = data->getTotalLayer() + 1;
    SpriteButton* furthest = nullptr;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Row by row from the top left: row 2, column 3 gives k = 11, at x = 388 and y = h -
            // 396, shown as number 12.
            const int k = (page * 5 + r) * 4 + c;
            if (k >= layers) continue;
            const Vec2 at(106 * c + 70, h - 196 - 100 * r);
            if (!data->isLevelUnlocked(place, k)) {
                Sprite* lock = Tool::createSprite("an_guanqia02.png");
                lock->setPosition(at);
                sheet->addChild(lock, 1, kLockedTagBase + k);
                continue;
            }
            SpriteButton* button = SpriteButton::createWithFrame(Tool::getFrameByName("an_guanqia.png"));
            if (!button) continue;
            button->setZoomInOnHighlight(true);
            button->setTag(k);
            button->setPosition(at);
            button->setPressedUpHandler(this, &UILevelChoice_Depth::onLayerBtnPressed);
            if (SpriteBatchNode* stars = SpriteBatchNode::create(Tool::getFullPath("data_menu.pvr.ccz"))) {
                for (int s = 0; s < data->getLevelObtainStar(place, k); ++s) {
                    Sprite* got = Tool::createSprite("an_guanqia03.png");
                    got->setPosition(22 * s + 20, 22);
                    stars->addChild(got);
                }
                button->addChild(stars);
            }
            if (DigitLabel* number = Tool::createDigitLabel(std::to_string(k + 1), "shuzi_25x35.png", 25, 35, '0')) {
                number->setPosition(41, 55);
                button->addChild(number);
            }
            addLayerDepth(button, place, k);
            sheet->addChild(button, 1);
            // k only grows through the loops, so the last button built is the highest open layer.
            furthest = button;
        }
    }
    // Keys start on the layer a player most likely plays next.
    if (furthest) furthest->setFocusFirst(true);
}

void UILevelChoice_Depth::addLayerDepth(Node* button, int place, int layer) {
    // How deep the layer's bottom lies, under its button: the goal of its round.
    const std::optional<int> depth = UIGaming2::layerBottomDepth(place, layer);
    if (!depth) return;
    DigitLabel* metres = Tool::createDigitLabel(std::to_string(*depth), "shuzi_13x17.png", 13, 17, '0');
    Sprite* sign = Tool::createSprite("zi_mi.png");
    if (!metres || !sign) return;
    // Small enough for the gap between two rows of buttons.
    metres->setScale(0.85f);
    sign->setScale(0.6f);
    // getContentSize leaves the node's own scale out, so it is multiplied in here to centre digits
    // and sign as one group: 40 and 10 wide under a button 80 wide, they start at 15.
    const float digitsWidth = metres->getContentSize().width * 0.85f;
    const float signWidth = sign->getContentSize().width * 0.6f;
    const float left = button->getContentSize().width / 2 - (digitsWidth + signWidth) / 2;
    metres->setAnchorPoint(Vec2(0, 0.5f));
    metres->setPosition(left, kDepthY);
    button->addChild(metres, 0, kTagLayerDepth);
    sign->setAnchorPoint(Vec2(0, 0.5f));
    sign->setPosition(left + digitsWidth + 1, kDepthY);
    button->addChild(sign);
}

void UILevelChoice_Depth::onLayerBtnPressed(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    auto* gaming = dynamic_cast<UIGaming*>(getParent());
    if (!button || !gaming || m_bLeaving) return;
    m_bLeaving = true;
    Audio::shared()->play(8);
    // Set before the skill choice is shown, because that reads the current layer for its record,
    // its start cost and its diamonds.
    GameData::shared()->setCurLayer(button->getTag());
    gaming->showSkillLayer();
    // Last, as the parent's reference may be the one keeping this layer alive.
    removeFromParentAndCleanup(true);
}

void UILevelChoice_Depth::onBackPressed(Ref*) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    Audio::shared()->play(10);
    GameWorld* world = GameWorld::shared();
    world->replaceToScene(world->makeScene(UILevelChoice::create(GameData::shared()->getCurPlace())));
}

// The index needs no + 1: counted from zero, it equals the shown number of the layer before.
std::string UILevelChoice_Depth::lockedNoticeText(int layer) {
    return "Earn a star on layer " + std::to_string(layer) + " to open it";
}

void UILevelChoice_Depth::registerWithTouchDispatcher() {
    // Below the buttons (priority 2), and swallowing only the touches it claims.
    Director::shared()->getTouchDispatcher()->addTargetedDelegate(this, 3, true);
}

Node* UILevelChoice_Depth::lockedTileAt(const Vec2& point) const {
    Node* page = getChildByTag(kPageTagBase);
    if (!page) return nullptr;
    // Going through world space into the tile's own keeps the test right while a shake has the
    // tile tilted.
    const Vec2 world = convertToWorldSpace(point);
    for (Node* child : page->getChildren()) {
        if (child->getTag() < kLockedTagBase || child->getTag() >= kLockedTagBase + 100) continue;
        const Vec2 local = child->convertToNodeSpace(world);
        const Size size = child->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height) return child;
    }
    return nullptr;
}

bool UILevelChoice_Depth::onTouchBegan(Touch* touch) {
    return !m_bLeaving && lockedTileAt(convertToNodeSpace(touch->getLocation()));
}

// The tile under the lifted finger counts, not the one first touched: lifting off the locked tiles
// does nothing.
void UILevelChoice_Depth::onTouchEnded(Touch* touch) {
    Node* tile = lockedTileAt(convertToNodeSpace(touch->getLocation()));
    if (!tile || m_bLeaving) return;
    Audio::shared()->play(10);
    const int layer = tile->getTag() - kLockedTagBase;
    // A press during a shake would otherwise run two swings at once on the tile.
    tile->stopAllActions();
    tile->setRotation(0);
    tile->runAction(Sequence::create({RotateTo::create(0.05f, -10), RotateTo::create(0.1f, 10), RotateTo::create(0.1f, -6),
                                      RotateTo::create(0.05f, 0)}));
    // The former notice goes first, so that quick presses do not stack them.
    removeChildByTag(kLockedNoticeTag, true);
    // Under the grid, above the bottom buttons: where it hides no layer or depth.
    const Vec2 at = convertToNodeSpace(Vec2(m_winSize.width / 2, kLockedNoticeY));
    if (Toast* notice = Toast::create(lockedNoticeText(layer), at, 1.5f)) addChild(notice, 2, kLockedNoticeTag);
}
