// UIPass: a dug-through layer announced over a dimmed screen for two seconds, then the
// round's results.
#pragma once

#include "engine/scene/Layer.h"

class UIPass : public engine::Layer {
public:
    static UIPass* create();
    bool init() override;
    void onPassActionFinished();

protected:
    UIPass() = default;

private:
    engine::Size m_winSize;
};
