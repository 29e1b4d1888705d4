// TeachingTool: the tutorial's state. Whether the guided first round is on (saved, so that it
// runs once), the step the player is on and the pieces each remaining step asks for.
#pragma once

#include "engine/base/Array.h"

class TeachingTool {
public:
    static constexpr const char* kTeachingKey = "isTeaching";
    static constexpr int kStepLists = 3;

    // Created on first use, on when "isTeaching" is absent or true.
    static TeachingTool* shared();
    static void purgeShared();

    virtual ~TeachingTool() = default;
    virtual int getTeachingIndex() const { return m_teachingIndex; }
    virtual void setTeachingIndex(int index) { m_teachingIndex = index; }
    // Back to the first step with three empty step lists.
    virtual bool init();

    // Switching off is saved for good; switching on starts the steps again.
    void setOpenModelOfTeaching(bool on);
    bool isOpenModelOfTeaching() const { return m_openModelOfTeaching; }
    // Lists of pieces, the current step's first.
    engine::Array* getTeachingPos() const { return m_teachingPos.get(); }

private:
    TeachingTool() = default;

    int m_teachingIndex = 0;
    engine::RefPtr<engine::Array> m_teachingPos;
    bool m_openModelOfTeaching = false;

    static TeachingTool* m_pSingleInstance;
};
