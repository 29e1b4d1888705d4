// DiamondManager: the list of every gem of the running round.
#pragma once

#include "engine/base/Array.h"
#include "engine/base/Types.h"

class Diamond;

class DiamondManager {
public:
    static DiamondManager* shared();
    static void purgeShared();

    virtual engine::Array* getArrDiamonds() const { return m_arrDiamonds.get(); }
    virtual void setArrDiamonds(engine::Array* list) { m_arrDiamonds = list; }

    // A new gem of the colour at startPosition, appended to the list. endPosition is the caller's:
    // it adds the gem to the board and runs its fall.
    Diamond* addDiamond(int row, int col, int type, const engine::Vec2& startPosition, const engine::Vec2& endPosition);
    void emptyArrDiamonds();

    virtual ~DiamondManager() = default;

private:
    DiamondManager();
    engine::RefPtr<engine::Array> m_arrDiamonds;
    static DiamondManager* m_pInstance;
};
