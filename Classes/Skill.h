// Skill: a special tile that can be activated (it then waits in an open cell, showing its
// active look) and released by a tap. Its damage is the hit it deals to ground when released.
#pragma once

#include "SpecialTile.h"

class Skill : public SpecialTile {
public:
    static Skill* create();
    // Anchor at the centre, the shown sprite at (30, 30); resting and virtual cell (row, col).
    static Skill* createWithType(int row, int col, int type, int skillType);

    void setCurFrameIndex(int index) override { SpecialTile::setCurFrameIndex(index); }
    virtual bool getActivate() const { return m_activate; }
    // Builds the active look from the frames; an active skill shows its locked look again.
    virtual void setActivate(bool flag);
    virtual int getSkillType() const { return m_skillType; }
    // Also sets the damage, one more with the matching treasure complete.
    virtual void setSkillType(int skillType);

protected:
    Skill() = default;

private:
    bool initSkill(int row, int col, int type, int skillType);

    bool m_activate = false;
    int m_skillType = 0;
};
