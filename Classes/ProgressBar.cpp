/*
 * Stacks a fill view over a frame sprite and turns values into percentages of a maximum. The
 * fill's percentage is the state that is shown and read back: setValue writes it, and getValue
 * derives the value from it again. The other setters pass straight to the fill, so they need a
 * gauge that came through the three-argument init, which creates it.
 */
#include "ProgressBar.h"

#include "engine/action/Action.h"

ProgressBar* ProgressBar::create(float maxValue, engine::SpriteFrame* background, engine::SpriteFrame* bar) {
    auto* gauge = new ProgressBar();
    if (!gauge->init(maxValue, background, bar)) {
        gauge->release();
        return nullptr;
    }
    gauge->autorelease();
    return gauge;
}

ProgressBar* ProgressBar::create(float maxValue, engine::SpriteFrame* background, engine::SpriteFrame* bar,
                                 const engine::Vec2& offset) {
    ProgressBar* gauge = create(maxValue, background, bar);
    if (gauge) gauge->setProgressOffset(offset);
    return gauge;
}

bool ProgressBar::init(float maxValue, engine::SpriteFrame* background, engine::SpriteFrame* bar) {
    // Names Node::init because the class's own init() without arguments merely returns true and
    // would skip the base set-up.
    if (!Node::init() || !background || !bar) return false;
    m_maxValue = maxValue;
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrame(background);
    engine::ProgressView* fill = engine::ProgressView::create(engine::Sprite::createWithSpriteFrame(bar));
    if (!frame || !fill) return false;
    setBackgound(frame);
    setProgressBg(fill);
    fill->setType(engine::ProgressView::Type::Bar);
    // Midpoint x 0 pins the fill to its left edge, and the rate (1, 0) below lets the width change
    // while the height stays full.
    fill->setMidpoint(engine::Vec2(0, 0.5f));
    fill->setBarChangeRate(engine::Vec2(1, 0));

    engine::Size size = frame->getContentSize();
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    frame->setPosition(size.width / 2, size.height / 2);
    fill->setPosition(size.width / 2, size.height / 2);
    // The frame goes in first so that the fill, added after it at the same order, is drawn on top.
    addChild(frame);
    addChild(fill);
    return true;
}

// Adds to the present position, so repeated calls add up instead of replacing one another.
void ProgressBar::setProgressOffset(const engine::Vec2& offset) {
    m_bar->setPosition(m_bar->getPosition() + offset);
}

float ProgressBar::getValue() const { return m_bar->getPercentage() * m_maxValue / 100.0f; }

// With a maximum of 40, a value of 30 shows 75 percent, and 50 is first cut to 40 and shows 100.
void ProgressBar::setValue(float value) {
    if (value < 0) value = 0;
    if (value > m_maxValue) value = m_maxValue;
    m_value = value;
    // An empty maximum can only show an empty bar (and must not divide by zero).
    m_bar->setPercentage(m_maxValue > 0 ? m_value / m_maxValue * 100.0f : 0.0f);
}

void ProgressBar::setMaxValue(float maxValue) {
    if (maxValue == m_maxValue) return;
    if (maxValue <= 0) {
        m_maxValue = 0;
        m_bar->setPercentage(0);
        return;
    }
    // The shown percentage stays, so the value read back scales with the maximum: 50 of 100 reads
    // as 100 once the maximum is 200, until setValue is called.
    m_maxValue = maxValue;
}

void ProgressBar::setPercentage(float percentage) { m_bar->setPercentage(percentage); }

float ProgressBar::getPercentage() const { return m_bar->getPercentage(); }

void ProgressBar::setType(engine::ProgressView::Type type) { m_bar->setType(type); }

void ProgressBar::setMidpoint(const engine::Vec2& midpoint) { m_bar->setMidpoint(midpoint); }

void ProgressBar::setBarChangeRate(const engine::Vec2& rate) { m_bar->setBarChangeRate(rate); }

void ProgressBar::runActionForProgress(engine::Action* action) { m_bar->runAction(action); }
