// UIAbout: the about screen, the main-menu picture with a way back.
#pragma once

#include "engine/scene/Layer.h"

class SpriteButton;

class UIAbout : public engine::Layer {
public:
    static UIAbout* create();
    bool init() override;
    void onBackPressed(engine::Ref* sender);

private:
    UIAbout() = default;
    SpriteButton* m_pBackButton = nullptr;
};
