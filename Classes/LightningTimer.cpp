#include "LightningTimer.h"

#include "GameData.h"
#include "Tool.h"

using namespace engine;

namespace {
constexpr float kRefreshSeconds = 0.25f;
constexpr float kGap = 4;  // between the caption and the reading
}  // namespace

LightningTimer* LightningTimer::createForNext(DigitLabel* counter) {
    auto* timer = new LightningTimer();
    if (!timer->initWith(counter, 0, "zi_sdhf.png")) {
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

LightningTimer* LightningTimer::createForAmount(int amount) {
    auto* timer = new LightningTimer();
    if (!timer->initWith(nullptr, amount, "zi_sdzg.png")) {
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool LightningTimer::initWith(DigitLabel* counter, int amount, const char* caption) {
    if (!Node::init()) return false;
    m_counter = counter;
    m_amount = amount;
    m_caption = Tool::createSprite(caption);
    m_caption->setAnchorPoint(Vec2(1, 0.5f));
    m_caption->setPosition(-kGap / 2, 0);
    addChild(m_caption);
    m_wait = Tool::createDigitLabel("0:00", "shuzi_13x17.png", 13, 17, '0');
    if (!m_wait) return false;
    m_wait->setAnchorPoint(Vec2(0, 0.5f));
    m_wait->setPosition(kGap / 2, 0);
    addChild(m_wait);
    schedule(&LightningTimer::refresh, kRefreshSeconds);
    refresh();
    return true;
}

void LightningTimer::refresh(float) {
    GameData* data = GameData::shared();
    if (data->refillLightning() > 0 && m_counter) m_counter->setString(Tool::createString(data->getTotalLightning()));
    const int wait = m_amount > 0 ? data->lightningWaitFor(m_amount) : data->lightningWait();
    setVisible(wait > 0);
    if (wait <= 0) return;
    const std::string text = Tool::createStringTime(wait);
    if (m_wait->getString() != text) m_wait->setString(text);
}

std::string LightningTimer::getWaitText() const { return isVisible() ? m_wait->getString() : std::string(); }
