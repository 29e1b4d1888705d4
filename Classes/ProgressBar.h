// ProgressBar: a horizontal gauge, a frame picture with a bar picture over it that shows from
// its left edge up to a percentage of its width. The value is read back from the shown
// percentage, so it follows a running progress action.
#pragma once

#include "engine/asset/SpriteFrame.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressView.h"
#include "engine/scene/Sprite.h"

class ProgressBar : public engine::Node {
public:
    // nullptr when a frame is missing.
    static ProgressBar* create(float maxValue, engine::SpriteFrame* background, engine::SpriteFrame* bar);
    // The bar moved by offset inside the frame.
    static ProgressBar* create(float maxValue, engine::SpriteFrame* background, engine::SpriteFrame* bar,
                               const engine::Vec2& offset);

    virtual engine::Sprite* getBackgound() const { return m_background.get(); }
    virtual void setBackgound(engine::Sprite* sprite) { m_background = sprite; }
    virtual engine::ProgressView* getProgressBg() const { return m_bar.get(); }
    virtual void setProgressBg(engine::ProgressView* bar) { m_bar = bar; }
    // The shown percentage in units of the maximum.
    virtual float getValue() const;
    // Clamped to 0..maximum.
    virtual void setValue(float value);
    virtual float getMaxValue() const { return m_maxValue; }
    // Zero or below empties the bar; a positive maximum leaves the shown bar until setValue.
    virtual void setMaxValue(float maxValue);
    bool init() override { return true; }
    virtual bool init(float maxValue, engine::SpriteFrame* background, engine::SpriteFrame* bar);

    void setProgressOffset(const engine::Vec2& offset);
    void setPercentage(float percentage);
    float getPercentage() const;
    void setType(engine::ProgressView::Type type);
    void setMidpoint(const engine::Vec2& midpoint);
    void setBarChangeRate(const engine::Vec2& rate);
    void runActionForProgress(engine::Action* action);

protected:
    ProgressBar() = default;

private:
    engine::RefPtr<engine::Sprite> m_background;
    engine::RefPtr<engine::ProgressView> m_bar;
    float m_value = 100.0f;
    float m_maxValue = 100.0f;
};
