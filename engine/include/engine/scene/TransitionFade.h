// TransitionFade: a scene that stands between the outgoing and the incoming scene. During the
// first half of its duration the old scene fades to black, during the second half the new
// one comes out of black; then the director swaps in the new scene. Touches and keys are off meanwhile.
#pragma once

#include "engine/scene/Scene.h"

namespace engine {

class TransitionFade : public Scene {
public:
    // Fades through black. A null scene gives nullptr (logged).
    static TransitionFade* create(float durationSeconds, Scene* scene);
    static TransitionFade* create(float durationSeconds, Scene* scene, const RgbColor& color);

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    float getElapsed() const { return elapsed_; }
    // 0 (clear) .. 255 (fully covered) right now.
    uint8_t getCoverOpacity() const;
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(RenderQueue& queue, const AffineTransform& parentToWorld) override;
    void sortForDrawing() override;

    // Director internals: advances the fade; sets isFinished() at the end.
    void step(float dt);
    // Director internals: called with the scene being replaced, before onEnter.
    void setOutScene(Scene* outgoing);

protected:
    TransitionFade() = default;
    ~TransitionFade() override;

private:
    // The scene the fade shows now: the old one in its first half, then the new one.
    Scene* shownScene() const;
    Scene* inScene_ = nullptr;   // retained
    Scene* outScene_ = nullptr;  // retained
    float duration_ = 0;
    float elapsed_ = 0;
    RgbColor color_ = RgbColor::BLACK;
    bool finished_ = false;
    bool inSceneEntered_ = false;
};

}  // namespace engine
