// ParticleQuad: a particle system made from the game's particle definitions; textures named
// inside a definition resolve in the "particle/" folder.
#pragma once

#include <string>

#include "engine/base/Value.h"
#include "engine/scene/ParticleSystem.h"

class ParticleQuad : public engine::ParticleSystem {
public:
    // A missing definition is a failed check and makes nothing; name is for messages.
    static ParticleQuad* create(const engine::ValueMap* definition, const std::string& name = "particle");
    static ParticleQuad* create(const std::string& plistFile);

protected:
    ParticleQuad() = default;
};
