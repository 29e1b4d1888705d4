// XNode: a sprite that knows its grid cell: where it rests and where it is moving to. The base
// of every piece on the board (gems, special tiles, skills).
#pragma once

#include "engine/scene/Sprite.h"

class XNode : public engine::Sprite {
public:
    static XNode* create();
    bool init() override;

    virtual int getRow() const { return m_row; }
    virtual void setRow(int row) { m_row = row; }
    virtual int getCol() const { return m_col; }
    virtual void setCol(int col) { m_col = col; }
    virtual int getWidth() const { return m_width; }
    virtual void setWidth(int width) { m_width = width; }
    virtual int getHeight() const { return m_height; }
    virtual void setHeight(int height) { m_height = height; }
    virtual int getVirtualRow() const { return m_virtualRow; }
    virtual void setVirtualRow(int row) { m_virtualRow = row; }
    virtual int getVirtualCol() const { return m_virtualCol; }
    virtual void setVirtualCol(int col) { m_virtualCol = col; }
    virtual void setRowCol(int row, int col);
    virtual void setVirtualRowCol(int row, int col);
    virtual void setWidthHeight(int width, int height);
    virtual void setDamage(int damage) { m_damage = damage; }
    virtual int getDamage() const { return m_damage; }

    // x = column, y = row.
    engine::Vec2 getRowCol() const { return engine::Vec2(float(m_col), float(m_row)); }

protected:
    XNode() = default;

    int m_row = 0, m_col = 0;
    int m_width = 60, m_height = 60;
    int m_virtualRow = 0, m_virtualCol = 0;
    int m_damage = 0;
};
