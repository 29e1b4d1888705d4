/*
 * Makes autoreleased particle systems from a definition in memory or from a plist file; a system
 * whose init fails is released and the caller gets nullptr.
 */
#include "ParticleQuad.h"

#include "Tool.h"
#include "engine/base/FailedCheck.h"

ParticleQuad* ParticleQuad::create(const engine::ValueMap* definition, const std::string& name) {
    if (!definition) {
        engine::reportFailedCheck("Classes/ParticleQuad", "create", __LINE__);
        return nullptr;
    }
    auto* system = new ParticleQuad();
    // Textures named inside a definition sit beside its list in "particle/".
    std::string dir = Tool::getFullPath("particle/" + name + ".plist");
    // Keeps the last slash: "a/particle/x.plist" leaves "a/particle/". With no slash, npos + 1
    // wraps to 0 and the directory becomes empty.
    dir.erase(dir.find_last_of('/') + 1);
    if (!system->initWithDictionary(*definition, dir, name)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleQuad* ParticleQuad::create(const std::string& plistFile) {
    auto* system = new ParticleQuad();
    if (!system->initWithFile(plistFile)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}
