#include "UILevelChoice_Depth.h"

#include <cstdio>

#include "Audio.h"
#include "GameData.h"
#include "GameWorld.h"
#include "Tool.h"
#include "UIGaming.h"
#include "UIGaming2.h"
#include "UILevelChoice.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

UILevelChoice_Depth* UILevelChoice_Depth::create() {
    auto* layer = new UILevelChoice_Depth();
    if (!layer->init()) {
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
    const int layers = data->getTotalLayer() + 1;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            const int k = (page * 5 + r) * 4 + c;
            if (k >= layers) continue;
            const Vec2 at(106 * c + 70, h - 196 - 100 * r);
            if (!data->isLevelUnlocked(place, k)) {
                Sprite* lock = Tool::createSprite("an_guanqia02.png");
                lock->setPosition(at);
                sheet->addChild(lock, 1);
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
        }
    }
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
    GameData::shared()->setCurLayer(button->getTag());
    gaming->showSkillLayer();
    removeFromParentAndCleanup(true);
}

void UILevelChoice_Depth::onBackPressed(Ref*) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    Audio::shared()->play(10);
    GameWorld* world = GameWorld::shared();
    world->replaceToScene(world->makeScene(UILevelChoice::create(GameData::shared()->getCurPlace())));
}
