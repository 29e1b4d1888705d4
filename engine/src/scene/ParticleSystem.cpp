/*
 * Runs a particle emitter as a scene node. A definition read from a plist or a dictionary gives
 * the base values and variances, spawn draws one particle from them, step moves and tints it, and
 * update decides which particles die and how many are born. Both factories end in
 * initWithDictionary, which fills def_ and seeds the random source before the emitter is reset.
 * Each particle keeps a world origin and a local offset, and buildQuads joins the two when quads
 * are made. onEnter asks for the updates that drive all this.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/asset/FileUtils.h"
#include "engine/asset/Plist.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Rounds to the nearest byte instead of cutting off: 0.5 becomes 127.5 and then 128.
uint8_t channel(float v) { return uint8_t(std::lround(clamp01(v) * 255)); }

// Gives "fx" for "fx/fire.plist", and an empty string when the path has no slash.
std::string dirOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// On success the new object goes to the autorelease pool, so a caller that wants to keep it must
// retain it. On failure the reference from new is released here and null comes back.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plistFile)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dict, const std::string& textureDir) {
    auto* system = new ParticleSystem();
    if (!system->initWithDictionary(dict, textureDir, textureDir.empty() ? "particle list" : textureDir + "/<list>")) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const std::string path = FileUtils::shared().fullPathForFilename(plistFile);
    std::string error;
    std::optional<Value> root = readPlistFile(path, &error);
    if (!root) {
        log("particle list not loaded: %s", error.c_str());
        return false;
    }
    if (root->getType() != Value::Type::Map) {
        log("particle list not loaded: %s: the root is not a dictionary", path.c_str());
        return false;
    }
    return initWithDictionary(root->asValueMap(), dirOf(path), path);
}

bool ParticleSystem::initWithDictionary(const ValueMap& dict, const std::string& textureDir,
                                        const std::string& name) {
    if (!Node::init()) return false;
    std::string error;
    std::optional<ParticleDefinition> def = parseParticleDefinition(dict, name, &error);
    if (!def) {
        log("particle list not loaded: %s", error.c_str());
        return false;
    }
    // def_ has to be in place first, because the texture is looked up from it and the emission
    // rate is computed from it.
    def_ = std::move(*def);
    texture_ = loadParticleTexture(def_, textureDir, name, &error);
    // Without a picture the particles still run (and draw as plain tinted squares).
    if (!texture_) log("particle texture not loaded: %s", error.c_str());
    emissionRate_ = def_.emissionRate();
    // The cap keeps a very large maxParticles from claiming all its memory up front. It is not a
    // limit on births, as the vector still grows past 4096.
    particles_.reserve(std::size_t(std::min(def_.maxParticles, 4096)));
    random_.seed(engine::random());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    resetSystem();
    return true;
}

// Starts the effect again from time zero and drops the living particles at once. The random source
// is not reseeded, so a second run continues the sequence and looks different from the first.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Ends only the births. Particles already alive stay in the list and play out through update.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = def_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Stretches a fraction from 0..1 to -1..1, so 0.25 gives -0.5. Multiplied by a variance, it
// spreads a value to both sides of its base.
float ParticleSystem::rnd() { return random_.nextFraction() * 2 - 1; }

void ParticleSystem::spawn() {
    Particle p;
    // A large variance can push the life below zero: 1 + 2 * -0.75 is -0.5, which becomes 0, and
    // such a particle is dropped further down.
    p.life = std::max(0.0f, def_.lifespan + def_.lifespanVariance * rnd());
    // Every draw happens in a fixed order whatever the outcome, so runs replay exactly.
    const Vec2 spread(def_.sourcePositionVariance.x * rnd(), def_.sourcePositionVariance.y * rnd());
    // Inside braces the language evaluates from left to right, so red, green, blue and alpha take
    // their random numbers in that order.
    RgbaColorF c0{clamp01(def_.startColor.r + def_.startColorVariance.r * rnd()),
               clamp01(def_.startColor.g + def_.startColorVariance.g * rnd()),
               clamp01(def_.startColor.b + def_.startColorVariance.b * rnd()),
               clamp01(def_.startColor.a + def_.startColorVariance.a * rnd())};
    RgbaColorF c1{clamp01(def_.finishColor.r + def_.finishColorVariance.r * rnd()),
               clamp01(def_.finishColor.g + def_.finishColorVariance.g * rnd()),
               clamp01(def_.finishColor.b + def_.finishColorVariance.b * rnd()),
               clamp01(def_.finishColor.a + def_.finishColorVariance.a * rnd())};
    const float s0 = std::max(0.0f, def_.startSize + def_.startSizeVariance * rnd());
    const float s1r = std::max(0.0f, def_.finishSize + def_.finishSizeVariance * rnd());
    // A finish size of -1 means the particle keeps its start size. s1r was drawn anyway, so the
    // sequence of random numbers does not depend on this setting.
    const float s1 = def_.finishSize == -1 ? s0 : s1r;
    const float rot0 = def_.rotationStart + def_.rotationStartVariance * rnd();
    const float rot1 = def_.rotationEnd + def_.rotationEndVariance * rnd();
    const float angle = (def_.angle + def_.angleVariance * rnd()) * kDegToRad;
    const float speed = def_.speed + def_.speedVariance * rnd();
    const float radial = def_.radialAccel + def_.radialAccelVariance * rnd();
    const float tangential = def_.tangentialAccel + def_.tangentialAccelVariance * rnd();
    const float r0 = def_.maxRadius + def_.maxRadiusVariance * rnd();
    const float r1 = def_.minRadius + def_.minRadiusVariance * rnd();
    const float spin = def_.rotatePerSecond + def_.rotatePerSecondVariance * rnd();
    // The check waits until all draws are done, so a dropped particle uses up as many random
    // numbers as a living one. It also keeps the division below away from zero.
    if (p.life <= 0) return;

    // Turns each start-to-finish difference into a change per second: a size going from 10 to 30
    // over 2 seconds gets a deltaSize of 10.
    const float inv = 1 / p.life;
    // The node's world position is stored at birth, so a particle in flight keeps its starting
    // point when the emitter moves on.
    p.origin = convertToWorldSpace(Vec2());
    p.color = c0;
    p.deltaColor = {(c1.r - c0.r) * inv, (c1.g - c0.g) * inv, (c1.b - c0.b) * inv, (c1.a - c0.a) * inv};
    p.size = s0;
    p.deltaSize = (s1 - s0) * inv;
    p.rotation = rot0;
    p.deltaRotation = (rot1 - rot0) * inv;
    if (def_.mode == ParticleDefinition::Mode::Gravity) {
        p.pos = spread;
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = radial;
        p.tangentialAccel = tangential;
        // Node rotation turns clockwise, so heading along +y (counter-clockwise 90) is -90.
        if (def_.rotationIsDir) p.rotation = -std::atan2(p.velocity.y, p.velocity.x) / kDegToRad;
    } else {
        p.angle = angle;
        p.radius = r0;
        p.deltaRadius = (r1 - r0) * inv;
        // The field holds radians per second in spite of its name, which lets step add it to the
        // angle directly.
        p.degreesPerSecond = spin * kDegToRad;
        p.pos = Vec2(std::cos(angle), std::sin(angle)) * r0;
    }
    particles_.push_back(p);
}

void ParticleSystem::step(Particle& p, float dt) {
    if (def_.mode == ParticleDefinition::Mode::Gravity) {
        const float len = p.pos.length();
        // A particle exactly at its origin has no outward direction. The zero vector avoids
        // dividing by zero and leaves gravity as the only pull.
        const Vec2 n = len > 0 ? p.pos / len : Vec2();
        // The outward direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
        const Vec2 tangent(-n.y, n.x);
        const Vec2 acc = n * p.radialAccel + tangent * p.tangentialAccel + def_.gravity;
        // Velocity changes before position, so this step's acceleration already counts in the
        // move. Swapping the two lines would change every path.
        p.velocity += acc * dt;
        p.pos += p.velocity * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // The position is rebuilt from angle and radius each time, not accumulated. A radius that
        // falls below zero puts the particle on the opposite side of the origin.
        p.pos = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    p.color = {clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
               clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt)};
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    // Written as !(dt > 0) so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // Living particles age first; those born this frame show their birth state.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The last particle fills the gap, which makes removal cheap but does not keep the
            // birth order. The index stays put so that the moved particle is aged in this same
            // pass.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        step(p, dt);
        ++i;
    }

    if (active_ && emissionRate_ > 0) {
        // At 10 births a second the interval is 0.1, so a frame of 0.25 seconds gives two births
        // and carries 0.05 over to the next frame.
        const float interval = 1 / emissionRate_;
        emitCounter_ += dt;
        while (int(particles_.size()) < def_.maxParticles && emitCounter_ >= interval) {
            spawn();
            // The interval is paid even when spawn drops a particle with no life, so the loop
            // still comes to an end.
            emitCounter_ -= interval;
        }
        // A full system does not save births up for later.
        if (int(particles_.size()) >= def_.maxParticles) emitCounter_ = std::min(emitCounter_, interval);
    }
    if (active_) {
        elapsed_ += dt;
        // A negative duration runs until stopSystem is called. A duration of zero still gets the
        // births of one update, because this test comes after them.
        if (def_.duration >= 0 && elapsed_ >= def_.duration) stopSystem();
    }

    // This stays the last step of update, since the removal may take away the reference that kept
    // the node alive.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        // The parent may hold the last reference; keep this alive until the frame ends.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

std::vector<Quad> ParticleSystem::makeQuads(const AffineTransform& m) const {
    std::vector<Quad> quads;
    buildQuads(m, quads);
    return quads;
}

void ParticleSystem::buildQuads(const AffineTransform& m, std::vector<Quad>& quads) const {
    quads.clear();
    quads.reserve(particles_.size());
    // The translation is left out because p.origin is already a world position, and adding it
    // again would shift the particles twice. Scale and rotation still apply to the offset and the
    // corners.
    const AffineTransform linear{m.a, m.b, m.c, m.d, 0, 0};
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        const Vec2 centre = p.origin + linear.apply(p.pos);
        const float half = p.size / 2;
        const float rad = -p.rotation * kDegToRad;  // clockwise
        const float cs = std::cos(rad), sn = std::sin(rad);
        auto corner = [&](float x, float y) {
            return centre + linear.apply(Vec2(x * cs - y * sn, x * sn + y * cs));
        };
        const RgbaColor c{channel(p.color.r), channel(p.color.g), channel(p.color.b), channel(p.color.a)};
        Quad q;
        q.tl.position = corner(-half, half);
        q.bl.position = corner(-half, -half);
        q.tr.position = corner(half, half);
        q.br.position = corner(half, -half);
        q.tl.u = q.bl.u = 0;
        q.tr.u = q.br.u = 1;
        q.tl.v = q.tr.v = 0;
        q.bl.v = q.br.v = 1;
        q.tl.color = q.bl.color = q.tr.color = q.br.color = c;
        quads.push_back(q);
    }
}

void ParticleSystem::draw(RenderQueue& queue, const AffineTransform& nodeToWorld) {
    // The buffer is a member so that its memory is reused from frame to frame, as buildQuads
    // clears it without giving up its capacity.
    buildQuads(nodeToWorld, drawBuffer_);
    if (!drawBuffer_.empty()) queue.drawQuads(texture_.get(), def_.blend, drawBuffer_.data(), drawBuffer_.size());
}

}  // namespace engine
