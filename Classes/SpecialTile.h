// SpecialTile: a piece embedded in the ground (stone, gold, star, iron, fragment; skills derive
// from it). Its looks are a list of frames, shown through a child sprite.
#pragma once

#include <vector>

#include "XNode.h"

class SpecialTile : public XNode {
public:
    // Content 60 x 60, anchor (0, 0), the shown sprite at the origin so the frame centres on
    // the tile's position; resting cell (row, col). The caller places it and gives it frames.
    static SpecialTile* createWithType(int row, int col, int type);

    virtual int getType() const { return m_type; }
    // Gold is worth 60 a hit point, 90 with the bronze cauldron complete.
    virtual void setType(int type);
    virtual int getHP() const { return m_hp; }
    virtual void setHP(int hp) { m_hp = hp; }
    virtual engine::Sprite* getShowSprite() const { return m_showSprite.get(); }
    virtual void setShowSprite(engine::Sprite* sprite) { m_showSprite = sprite; }
    virtual int getTileValue() const { return m_tileValue; }
    virtual void setTileValue(int value) { m_tileValue = value; }
    // An index outside the list (negative included) shows the last frame.
    virtual void setCurFrameIndex(int index);

    int getCurFrameIndex() const { return m_curFrameIndex; }
    // Null entries keep their place, so indices keep their meaning; they show nothing.
    void addSpriteFrameFromArray(const std::vector<engine::SpriteFrame*>& frames);
    void removeAllSpriteFrame() { m_frames.clear(); }
    int getSpriteFramesCount() const { return int(m_frames.size()); }
    engine::SpriteFrame* getSpriteFrame(int index) const;

protected:
    SpecialTile() = default;
    bool initTile(int row, int col, int type);

    int m_type = 0;
    int m_hp = 0;
    engine::RefPtr<engine::Sprite> m_showSprite;
    int m_tileValue = 0;
    int m_curFrameIndex = 0;
    std::vector<engine::RefPtr<engine::SpriteFrame>> m_frames;
};
