// UIMainMenu: the title screen. Plays the title animation (five carved letters dropping one by
// one onto a shuddering board), then offers start, the music switch, exit and a fold-out menu
// with help and about. The Back key asks the host to quit, as the exit button does.
#pragma once

#include <array>

#include "engine/base/Array.h"
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
}
class SpriteButton;

class UIMainMenu : public engine::Layer {
public:
    static constexpr int kTitleCount = 5;
    static constexpr int kMenuFoldedTag = 1;
    static constexpr int kMenuOpenTag = 2;
    static constexpr int kMenuIconTag = 100;

    static UIMainMenu* create();
    bool init() override;
    void keyBackClicked() override;

    void showTitle();
    void onTitleMoveFinished();
    void onTitleBgMoveFinished();
    void showMenu();

    void onMenuPressed(engine::Ref* sender);
    void onStartPressed(engine::Ref* sender);
    void onHelpPressed(engine::Ref* sender);
    void onAboutPressed(engine::Ref* sender);
    void onExitPressed(engine::Ref* sender);

    engine::Array* getMenuButtons() const { return m_pMenuButtons.get(); }
    // The start button, once the title has built up; nothing before.
    SpriteButton* getStartButton() const { return m_pStartButton; }
    int getTitleIndex() const { return m_titleIndex; }

private:
    UIMainMenu() = default;

    SpriteButton* m_pExitButton = nullptr;
    SpriteButton* m_pStartButton = nullptr;
    std::array<engine::Vec2, kTitleCount> m_titlePositions{
        {{51, 104}, {140, 114}, {228, 165}, {324, 118}, {404, 91}}};
    engine::Size m_size;
    engine::Sprite* m_pTitleBg = nullptr;
    int m_titleIndex = 0;
    engine::RefPtr<engine::Array> m_pMenuButtons;
};
