// Toast: a short in-game notice, a text or a picture that fades in at a point, stays for a
// while, fades out and removes itself. Takes no touches. Text sits on a dark box that grows
// with it; a picture set with setBackground replaces the box.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/Sprite.h"

namespace engine {
class TimedAction;
}

class Toast : public engine::Layer {
public:
    static constexpr int kBoxTag = 99;
    static constexpr float kFadeSeconds = 0.15f;

    static Toast* create();
    static Toast* create(const std::string& text, const engine::Vec2& position, float durationSeconds);

    virtual engine::Sprite* getBackground() const { return m_background; }
    // Replaces the dark box (and any earlier picture) and shows the notice again.
    virtual void setBackground(engine::Sprite* sprite);
    virtual float getDuration() const { return m_duration; }
    virtual void setDuration(float seconds) { m_duration = seconds; }
    bool init() override;
    virtual void init(const std::string& text, const engine::Vec2& position, float durationSeconds);

    // Fade in, wait the duration, fade out, then remove the toast.
    void show();
    void onFadeToFinished(engine::Node* node);

    void setToastPos(float x, float y);
    engine::Vec2 getToastPos() const;

    engine::LayerColor* getContainer() const { return m_container; }
    // Null once a picture replaced it.
    engine::LayerColor* getBox() const;
    engine::TextLabel* getLabel() const { return m_label; }

protected:
    Toast() = default;

private:
    void fade(engine::Node* node, engine::TimedAction* sequence);

    engine::Sprite* m_background = nullptr;  // children of the container, owned by the tree
    float m_duration = 1.0f;
    engine::LayerColor* m_container = nullptr;
    engine::TextLabel* m_label = nullptr;
};
