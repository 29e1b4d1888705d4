/*
 * Keeps the record of one treasure and draws its small picture. The type picks both the picture
 * and the fragment limit; adding stops at that limit, and completeness compares the list's length
 * with it.
 */
#include "TreasureGoods.h"

#include "Tool.h"
#include "engine/base/Integer.h"
#include "engine/scene/Sprite.h"

TreasureGoods::TreasureGoods() : m_fragments(engine::Array::create()) {}

TreasureGoods* TreasureGoods::create() {
    auto* goods = new TreasureGoods();
    if (!goods->init()) {
        goods->release();
        return nullptr;
    }
    goods->autorelease();
    return goods;
}

TreasureGoods* TreasureGoods::createWithType(int type) {
    TreasureGoods* goods = create();
    if (goods) goods->initWithType(type);
    return goods;
}

bool TreasureGoods::init() {
    if (!Node::init()) return false;
    setContentSize(engine::Size(65, 65));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

bool TreasureGoods::initWithType(int type) {
    // A missing frame or sprite is skipped, so the fragment record still works without a picture.
    if (engine::SpriteFrame* frame = Tool::getGoodsFrameForType(type)) {
        if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrame(frame)) {
            picture->setPosition(32, 32);
            addChild(picture);
        }
    }
    setDefaultMaxFragsNum(type);
    setGoodsType(type);
    return true;
}

// The list is never left empty-handed: a null stands for "no fragments".
void TreasureGoods::setFragments(engine::Array* fragments) {
    m_fragments = fragments ? fragments : engine::Array::create();
}

void TreasureGoods::setDefaultMaxFragsNum(int type) {
    int count = Tool::getGoodsFragmentCountForType(type);
    if (count > 0) m_maxFragmentsNum = count;
}

void TreasureGoods::addFragment(int index) {
    // At a limit of 5, the fifth call completes the treasure and a sixth adds nothing.
    if (getFragmentsNum() < m_maxFragmentsNum) m_fragments->addObject(engine::Integer::create(index));
}

// Needs no null check: the constructor creates the list and setFragments swaps a null for an empty
// one.
int TreasureGoods::getFragmentsNum() const { return int(m_fragments->count()); }

bool TreasureGoods::isCompleteItem() const { return getFragmentsNum() == m_maxFragmentsNum; }
