// ParticleSystem: an emitter node built from a particle-designer list. It spawns particles at
// its position while active (for its duration, or for ever), moves them each frame through
// its scheduled update (gravity or radius mode) and draws each as a tinted, turned quad with
// the list's blend function. Random draws come from its own stream, seeded from the engine's.
#pragma once

#include <string>
#include <vector>

#include "engine/asset/ParticleDefinition.h"
#include "engine/asset/Texture.h"
#include "engine/base/Random.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"

namespace engine {

class ParticleSystem : public Node {
public:
    // A list file through FileUtils; its texture resolves next to it.
    static ParticleSystem* create(const std::string& plistFile);
    // A list already read; textureDir is where its texture file lives (empty: asset names).
    static ParticleSystem* createWithDictionary(const ValueMap& dict, const std::string& textureDir = "");
    // nullptr-returning create()s log one line naming the file and the fault.
    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const ValueMap& dict, const std::string& textureDir, const std::string& nameForMessages);

    // Starts emitting again from the beginning; living particles are dropped.
    void resetSystem();
    // Stops emitting; living particles finish their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    // Once inactive with no particle left, the system removes itself from its parent.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    unsigned getParticleCount() const { return unsigned(particles_.size()); }
    int getTotalParticles() const { return def_.maxParticles; }

    // Seconds; -1 emits for ever.
    void setDuration(float seconds) { def_.duration = seconds < 0 ? -1 : seconds; }
    float getDuration() const { return def_.duration; }
    void setStartColor(const RgbaColorF& c) { def_.startColor = c; }
    const RgbaColorF& getStartColor() const { return def_.startColor; }
    void setStartColorVar(const RgbaColorF& c) { def_.startColorVariance = c; }
    void setEndColor(const RgbaColorF& c) { def_.finishColor = c; }
    const RgbaColorF& getEndColor() const { return def_.finishColor; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    void setBlendFunc(const BlendFunc& b) { def_.blend = b; }
    const BlendFunc& getBlendFunc() const { return def_.blend; }
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* getTexture() const { return texture_.get(); }
    const ParticleDefinition& getDefinition() const { return def_; }
    // A fixed stream for tests and replays.
    void setRandomSeed(uint32_t seed) { random_.seed(seed); }

    void onEnter() override;
    void update(float dt) override;
    // The quads draw() would emit, one per living particle.
    std::vector<Quad> makeQuads(const AffineTransform& nodeToWorld) const;
    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 pos;     // relative to the emitter origin it was born at
        Vec2 origin;  // world position of the emitter at birth
        RgbaColorF color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float life = 0;
        // gravity mode
        Vec2 velocity;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, radius = 0, deltaRadius = 0, degreesPerSecond = 0;
    };
    float rnd();  // -1 .. 1
    void spawn();
    void step(Particle& p, float dt);
    void buildQuads(const AffineTransform& nodeToWorld, std::vector<Quad>& out) const;

    ParticleDefinition def_;
    RefPtr<Texture> texture_;
    Random random_;
    std::vector<Particle> particles_;
    std::vector<Quad> drawBuffer_;  // kept between frames to spare the allocation
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
};

}  // namespace engine
