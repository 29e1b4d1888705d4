// ParticleDefinition: an emitter as a particle-designer property list describes it, read into
// plain numbers with no scene-graph dependency, plus the lookup of its texture (a file next
// to the list, or an image embedded in it).
#pragma once

#include <optional>
#include <string>

#include "engine/asset/Texture.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {

struct ParticleDefinition {
    enum class Mode { Gravity, Radius };
    Mode mode = Mode::Gravity;

    int maxParticles = 0;
    float lifespan = 0, lifespanVariance = 0;  // seconds
    float duration = -1;                       // seconds; -1 emits for ever
    float angle = 0, angleVariance = 0;        // degrees, counter-clockwise from +x
    Vec2 sourcePositionVariance;               // points

    float startSize = 0, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  // -1 keeps the start size
    RgbaColorF startColor, startColorVariance{0, 0, 0, 0};
    RgbaColorF finishColor, finishColorVariance{0, 0, 0, 0};
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    bool rotationIsDir = false;
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    // Gravity mode; points per second (squared).
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;

    // Radius mode; points and degrees per second.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    std::string textureFileName;
    std::string textureImageData;  // base64 as stored

    // Particles born per second: maxParticles spread over one life. 0 when lives are empty.
    float emissionRate() const { return lifespan > 0 ? float(maxParticles) / lifespan : 0; }
};

// Reads a definition from its dictionary. Nothing, with "name: what was wrong" in *error,
// when a number is not finite or a key the emitter cannot do without is missing or out of range.
std::optional<ParticleDefinition> parseParticleDefinition(const ValueMap& dict, const std::string& nameForMessages,
                                                          std::string* error = nullptr);

// The definition's texture: textureFileName looked up in baseDir (the list's folder) and then
// through FileUtils, else the embedded image (base64 of a gzip- or zlib-compressed or plain
// image file; decoded anew on each call, autoreleased). nullptr with a reason when neither
// gives a picture.
Texture* loadParticleTexture(const ParticleDefinition& def, const std::string& baseDir,
                               const std::string& nameForMessages, std::string* error = nullptr);

}  // namespace engine
