// GameWorld: the scene manager. Holds at most one of the two long-lived scenes (the main menu
// and the game scene), wraps screen layers into scenes, swaps scenes with a half-second fade,
// runs the one-time load and the orderly close, follows window focus with the sound, and makes
// the music switch that several screens place in a corner.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine
class SpriteButton;

class GameWorld : public engine::Ref {
public:
    static constexpr int kMusicIconTag = 88;

    static GameWorld* shared();
    static void purgeShared();

    void createMainMenu();
    void releaseMainMenu();
    engine::Scene* getMainMenu() const { return m_pMainMenu; }
    void createGaming();
    void releaseGaming();
    engine::Scene* getGaming() const { return m_pGaming; }

    // A new scene holding only the layer; nullptr (and the failed-check box) without one.
    engine::Scene* makeScene(engine::Layer* layer);
    void replaceToScene(engine::Scene* scene);

    // Reads the assets every start needs (the sheets, the whole pictures, the first loading's
    // pictures, the level data): one entry per file that is missing or cannot be read
    // ("name (reason)"), none when all are fine.
    static std::vector<std::string> checkCoreAssets();
    void loadingData();
    void destroyGame();
    // Drops every game singleton in the close order (this one last); the engine and the
    // store stay. A restart of the program, or the end of a test, begins here.
    static void purgeGameSingletons();

    // Window focus: lost pauses all sound; regained resumes it only with the music on.
    void onPause();
    void onResume();
    // A desktop window lost its focus or was minimised: a round in play pauses as its pause
    // button would (the phone's focus entry only pauses the sound).
    void pauseRoundForWindow();

    SpriteButton* showMusic(const engine::Vec2& position, engine::Node* parent);
    void onSettingPressed(engine::Ref* button);

    // Keeps the saved music switch over the host's answer at the next load.
    void initMusicEnable();

private:
    GameWorld() = default;
    ~GameWorld() override;

    engine::Scene* m_pMainMenu = nullptr;
    engine::Scene* m_pGaming = nullptr;

    static GameWorld* m_pSingleInstance;
};
