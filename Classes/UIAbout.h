// UIAbout: the about screen: the main-menu picture, a card with the game's name, version,
// licence and credits, and a way back.
#pragma once

#include <string>

#include "engine/scene/Layer.h"

class SpriteButton;

class UIAbout : public engine::Layer {
public:
    static UIAbout* create();
    bool init() override;
    void onBackPressed(engine::Ref* sender);
    // "Version 0.1.0": the version the program reports.
    static std::string versionText();
    static constexpr int kCardTag = 10;

private:
    UIAbout() = default;
    SpriteButton* m_pBackButton = nullptr;
};
