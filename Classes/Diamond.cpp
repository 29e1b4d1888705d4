/*
 * Builds gems and keeps their looks and skill charge in step with the colour code.
 * createWithType() hands over the frames and the cell, then lets setType() settle the rest.
 */
#include "Diamond.h"

#include "Tool.h"

Diamond* Diamond::createWithType(int type, int row, int col, engine::SpriteFrame* normalFrame,
                                 engine::SpriteFrame* highlightFrame) {
    auto* gem = new Diamond();
    if (!gem->init()) {
        gem->release();
        return nullptr;
    }
    gem->autorelease();
    gem->setDamage(1);
    gem->setRowCol(-1, -1);
    gem->setVirtualRowCol(row, col);
    gem->setNormalFrame(normalFrame);
    gem->setHighlightFrame(highlightFrame);
    if (normalFrame) gem->setDisplayFrame(normalFrame);
    // A new gem already has code 0, so for type 0 this sets only the skill and its charge of 80;
    // the frames given above stay.
    gem->setType(type);
    return gem;
}

void Diamond::setType(int type) {
    if (type != m_type) {
        setNormalFrame(Tool::getFrameForDiamondType(type, false));
        setHighlightFrame(Tool::getFrameForDiamondType(type, true));
        // Comes after both frame setters, because it shows the stored normal frame at once.
        setSelected(false);
        m_type = type;
    }
    setSkillType(type);
}

void Diamond::setSelected(bool selected) {
    m_selected = selected;
    engine::SpriteFrame* frame = selected ? m_highlightFrame.get() : m_normalFrame.get();
    if (frame) setDisplayFrame(frame);
}

void Diamond::setSkillType(int code) {
    static constexpr int kNeed[5] = {80, 50, 50, 80, 80};
    if (code < 0 || code > 4) return;
    m_skillType = code;
    m_maxStoreValue = kNeed[code];
}
