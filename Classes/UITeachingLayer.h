// UITeachingLayer: the tutorial's introduction. The explorer slides in, eight lines of
// explanation fade in one after another (a touch hurries them), then the first round starts
// straight away, without depth or skill choice.
#pragma once

#include "engine/scene/Layer.h"

class UITeachingLayer : public engine::Layer {
public:
    // The "tap to continue" prompt, shown once every line is up.
    static constexpr int kPromptTag = 30;
    static UITeachingLayer* create();
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    // Keys: Activate is a touch anywhere, as on the phone.
    bool onInputAction(engine::InputAction action) override;

    // Shows the next line, or once all eight are up waits the end delay and starts the round.
    void introduce();
    // Builds the game scene, starts its playfield at once and switches to it (only once).
    void onActionDown();

    float getStepDuration() const { return m_fStepDuration; }
    int getLineIndex() const { return m_nLineIndex; }
    bool isFinished() const { return m_bFinished; }

private:
    UITeachingLayer() = default;

    float m_fStepDuration = 0.6f;
    float m_fEndDelay = 3.0f;
    int m_nLineIndex = -1;
    bool m_bFinished = false;
    bool m_bLeaving = false;
};
