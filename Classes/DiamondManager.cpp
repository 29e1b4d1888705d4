/*
 * Builds gems through Diamond and collects them in one list, held by a single instance that is
 * made on first use and made anew after a purge.
 */
#include "DiamondManager.h"

#include "Diamond.h"
#include "Tool.h"

DiamondManager* DiamondManager::m_pInstance = nullptr;

DiamondManager* DiamondManager::shared() {
    if (!m_pInstance) m_pInstance = new DiamondManager();
    return m_pInstance;
}

void DiamondManager::purgeShared() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

DiamondManager::DiamondManager() : m_arrDiamonds(engine::Array::create()) {}

Diamond* DiamondManager::addDiamond(int row, int col, int type, const engine::Vec2& startPosition,
                                    const engine::Vec2& /*endPosition*/) {
    // Both looks are passed in because setType() fetches no frames for code 0, the code a new gem
    // starts with.
    Diamond* gem = Diamond::createWithType(type, row, col, Tool::getFrameForDiamondType(type, false),
                                           Tool::getFrameForDiamondType(type, true));
    if (!gem) return nullptr;
    gem->setPosition(startPosition);
    m_arrDiamonds->addObject(gem);
    return gem;
}

void DiamondManager::emptyArrDiamonds() { m_arrDiamonds->removeAllObjects(); }
