/*
 * Creates the tutorial state on first use and restores its saved on/off flag. Each switch-on
 * rebuilds the step lists through init, while a switch-off writes false to the user record.
 */
#include "TeachingTool.h"

#include "extension/advance/UserRecord.h"

using namespace engine;

TeachingTool* TeachingTool::m_pSingleInstance = nullptr;

TeachingTool* TeachingTool::shared() {
    if (!m_pSingleInstance) {
        m_pSingleInstance = new TeachingTool();
        m_pSingleInstance->init();
        bool on = true;
        UserRecord::shared()->loadBool(kTeachingKey, on, true);
        // Only true goes through the setter, because passing false would write the record again.
        if (on) m_pSingleInstance->setOpenModelOfTeaching(true);
    }
    return m_pSingleInstance;
}

void TeachingTool::purgeShared() {
    delete m_pSingleInstance;
    m_pSingleInstance = nullptr;
}

bool TeachingTool::init() {
    m_teachingPos = Array::create();
    for (int i = 0; i < kStepLists; ++i) m_teachingPos->addObject(Array::create());
    m_teachingIndex = 0;
    return true;
}

void TeachingTool::setOpenModelOfTeaching(bool on) {
    m_openModelOfTeaching = on;
    if (on)
        init();
    else
        UserRecord::shared()->saveBool(kTeachingKey, false);
}
