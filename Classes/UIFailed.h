// UIFailed: after giving up at time-up, the failure sound and a short pause before the
// round's results, with a caption saying that the time ran out.
#pragma once

#include "engine/scene/Layer.h"

class UIFailed : public engine::Layer {
public:
    static constexpr int kTagCaption = 1;
    static UIFailed* create();
    bool init() override;
    void onFailedActionFinished();

protected:
    UIFailed() = default;
};
