/*
 * Builds a tile in two phases and keeps its look as a list of frames, one of which a child sprite
 * displays. Creation sets the type, value and cell but gives no frames, so nothing is shown until
 * addSpriteFrameFromArray fills the list and selects its first entry.
 */
#include "SpecialTile.h"

#include "GameData.h"
#include "TreasureGoods.h"

SpecialTile* SpecialTile::createWithType(int row, int col, int type) {
    auto* tile = new SpecialTile();
    if (!tile->init() || !tile->initTile(row, col, type)) {
        tile->release();
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

bool SpecialTile::initTile(int row, int col, int type) {
    m_showSprite = engine::Sprite::create();
    if (!m_showSprite) return false;
    setType(type);
    setContentSize(engine::Size(60, 60));
    setAnchorPoint(engine::Vec2(0, 0));
    addChild(m_showSprite.get(), 1);
    m_showSprite->setPosition(0, 0);
    setRowCol(row, col);
    setVirtualRowCol(row, col);
    return true;
}

void SpecialTile::setType(int type) {
    m_type = type;
    if (type == 2) {
        m_tileValue = 60;
        TreasureGoods* cauldron = GameData::shared()->getTreasureGoods(4);
        // The bonus is looked up only here, so completing the cauldron later does not raise the
        // value of a tile that already has its type.
        if (cauldron && cauldron->isCompleteItem()) m_tileValue = 60 + int(60 * 0.5);
    } else if (type == 1 || type == 3 || type == 4 || type == 5) {
        m_tileValue = 0;
    }
}

void SpecialTile::setCurFrameIndex(int index) {
    if (m_frames.empty()) return;
    // As unsigned, a negative index becomes huge, so with three frames both -1 and 3 select 2.
    m_curFrameIndex = unsigned(index) < m_frames.size() ? index : int(m_frames.size()) - 1;
    if (engine::SpriteFrame* frame = m_frames[std::size_t(m_curFrameIndex)].get()) m_showSprite->setDisplayFrame(frame);
}

void SpecialTile::addSpriteFrameFromArray(const std::vector<engine::SpriteFrame*>& frames) {
    for (engine::SpriteFrame* f : frames) m_frames.emplace_back(f);
    setCurFrameIndex(0);
}

engine::SpriteFrame* SpecialTile::getSpriteFrame(int index) const {
    return unsigned(index) < m_frames.size() ? m_frames[std::size_t(index)].get() : nullptr;
}
