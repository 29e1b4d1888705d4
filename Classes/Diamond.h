// Diamond: a gem of the board. Its colour code picks its two looks (normal and highlighted) and
// the skill its removal charges.
#pragma once

#include "XNode.h"
#include "engine/input/TouchDispatcher.h"

class Diamond : public XNode, public engine::TouchDelegate {
public:
    // Resting cell (-1, -1) until its first fall ends; virtual cell (row, col); damage 1.
    static Diamond* createWithType(int type, int row, int col, engine::SpriteFrame* normalFrame,
                                   engine::SpriteFrame* highlightFrame);

    void setRowCol(int row, int col) override { XNode::setRowCol(row, col); }
    void setDamage(int damage) override { XNode::setDamage(damage); }
    int getDamage() const override { return XNode::getDamage(); }

    virtual int getType() const { return m_type; }
    // A new code changes both looks and clears the highlight; any code re-applies its skill.
    virtual void setType(int type);
    virtual bool getSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    virtual engine::SpriteFrame* getNormalFrame() const { return m_normalFrame.get(); }
    virtual void setNormalFrame(engine::SpriteFrame* frame) { m_normalFrame = frame; }
    virtual engine::SpriteFrame* getHighlightFrame() const { return m_highlightFrame.get(); }
    virtual void setHighlightFrame(engine::SpriteFrame* frame) { m_highlightFrame = frame; }
    virtual engine::Sprite* getShowSprite() const { return m_showSprite.get(); }
    virtual void setShowSprite(engine::Sprite* sprite) { m_showSprite = sprite; }
    virtual int getSkillType() const { return m_skillType; }
    // Codes 0..4 tie the gem to that skill and its charge; other codes change nothing.
    virtual void setSkillType(int code);
    virtual int getSearchDir() const { return m_searchDir; }
    virtual void setSearchDir(int dir) { m_searchDir = dir; }
    virtual int getAirStoreValue() const { return m_airStoreValue; }
    virtual void setAirStoreValue(int v) { m_airStoreValue = v; }
    virtual int getMaxStoreValue() const { return m_maxStoreValue; }
    virtual void setMaxStoreValue(int v) { m_maxStoreValue = v; }
    virtual int getScore() const { return m_score; }
    virtual void setScore(int v) { m_score = v; }

protected:
    Diamond() = default;

private:
    int m_type = 0;
    bool m_selected = false;
    engine::RefPtr<engine::SpriteFrame> m_normalFrame, m_highlightFrame;
    engine::RefPtr<engine::Sprite> m_showSprite;
    int m_skillType = 0;
    int m_searchDir = 0;
    int m_airStoreValue = 1;
    int m_maxStoreValue = 100;
    int m_score = 1;
};
