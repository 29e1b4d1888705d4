// Particle effects of the game: each emitter's settings as the plist carries them, shared by
// the writer and the preview.
#pragma once

#include <string>
#include <vector>

namespace assetdata {

struct Rgba { float r = 1, g = 1, b = 1, a = 1; };

// Gravity-mode emitter settings; units as in the particle plist (points, seconds, degrees).
struct Emitter {
    std::string name;      // file is "particle/<name>.plist"
    std::string texture;   // file name beside the plist
    bool additive = false;
    int maxParticles = 50;
    float life = 1, lifeVar = 0;
    float duration = 0.1f;  // -1: for ever
    float angle = 90, angleVar = 0;
    float posVarX = 0, posVarY = 0;
    float startSize = 20, startSizeVar = 0, endSize = 20, endSizeVar = 0;
    Rgba startColour, startColourVar{0, 0, 0, 0}, endColour, endColourVar{0, 0, 0, 0};
    float rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    float gravityX = 0, gravityY = 0;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    // How the preview shows it: the area around the emitter, in points.
    float previewWidth = 300, previewHeight = 300;
    // For effects the game moves: the emitter travels this far (points) in previewMoveSeconds.
    float previewMoveX = 0, previewMoveY = 0, previewMoveSeconds = 0;
};

const std::vector<Emitter>& particleEmitters();

}  // namespace assetdata
