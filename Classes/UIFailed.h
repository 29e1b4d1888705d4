// UIFailed: after giving up at time-up, the failure sound and a short pause before the
// round's results. It draws nothing.
#pragma once

#include "engine/scene/Layer.h"

class UIFailed : public engine::Layer {
public:
    static UIFailed* create();
    bool init() override;
    void onFailedActionFinished();

protected:
    UIFailed() = default;
};
