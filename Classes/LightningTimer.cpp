/*
 * Polls the game data on a schedule: each refresh first has the lightning that is due paid out,
 * then reads the remaining wait and shows or hides the node by it. The two factories differ in
 * look, counter and amount. An amount of 0 selects the wait for the next lightning, a larger one
 * the wait for that total.
 */
#include "LightningTimer.h"

#include "GameData.h"
#include "Tool.h"

using namespace engine;

namespace {
constexpr float kRefreshSeconds = 0.25f;
constexpr float kGap = 4;  // between the caption and the reading
// Small under a counter, as large as the caption on a notice.
constexpr LightningTimer::Look kUnderCounter{"zi_sdhf.png", "shuzi_13x17.png", 13, 17};
constexpr LightningTimer::Look kOnNotice{"zi_sdzg.png", "shuzi_20x30.png", 20, 30};
}  // namespace

LightningTimer* LightningTimer::create(DigitLabel* counter, int amount, const Look& look) {
    auto* timer = new LightningTimer();
    if (!timer->initWith(counter, amount, look)) {
        // Gives back the reference from new when the init fails; on success autorelease takes it
        // over.
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

LightningTimer* LightningTimer::createForNext(DigitLabel* counter) { return create(counter, 0, kUnderCounter); }

LightningTimer* LightningTimer::createForAmount(int amount) { return create(nullptr, amount, kOnNotice); }

bool LightningTimer::initWith(DigitLabel* counter, int amount, const Look& look) {
    if (!Node::init()) return false;
    m_counter = counter;
    m_amount = amount;
    m_caption = Tool::createSprite(look.caption);
    // Anchored at the left middle, so the x positions set in refresh are left edges.
    m_caption->setAnchorPoint(Vec2(0, 0.5f));
    addChild(m_caption);
    m_wait = Tool::createDigitLabel("0:00", look.digits, look.glyphWidth, look.glyphHeight, '0');
    if (!m_wait) return false;
    m_wait->setAnchorPoint(Vec2(0, 0.5f));
    addChild(m_wait);
    schedule(&LightningTimer::refresh, kRefreshSeconds);
    // Run once now, so the placeholder "0:00" is not shown until the first scheduled tick.
    refresh();
    return true;
}

void LightningTimer::refresh(float) {
    // A frame after the close has no game data, and must not make one.
    GameData* data = GameData::existing();
    if (!data) return;
    if (data->refillLightning() > 0 && m_counter) m_counter->setString(Tool::createString(data->getTotalLightning()));
    const int wait = m_amount > 0 ? data->lightningWaitFor(m_amount) : data->lightningWait();
    setVisible(wait > 0);
    if (wait <= 0) return;
    const std::string text = Tool::createStringTime(wait);
    // The reading changes once a second but is polled four times, so most ticks stop here without
    // a new layout.
    if (m_wait->getString() == text) return;
    m_wait->setString(text);
    // The caption and the reading centred together on this node's position.
    const float captionWidth = m_caption->getContentSize().width;
    // With a caption 60 wide and a reading 52 wide, left is -58 and the reading runs from 6 to 58.
    const float left = -(captionWidth + kGap + m_wait->getContentSize().width) / 2;
    m_caption->setPosition(left, 0);
    m_wait->setPosition(left + captionWidth + kGap, 0);
}

std::string LightningTimer::getWaitText() const { return isVisible() ? m_wait->getString() : std::string(); }
