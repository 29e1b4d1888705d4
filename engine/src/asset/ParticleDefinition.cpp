/*
 * Turns a dictionary of emitter settings into a ParticleDefinition and finds the texture that goes
 * with it. parseParticleDefinition pulls the numbers through Reader, then checks ranges and
 * converts the few values that are not plain floats. The two texture strings are copied
 * unexamined; loadParticleTexture looks at them later, trying files first and the embedded image
 * after that. Failures come back as nullopt or nullptr, with a message when the caller passed an
 * error pointer.
 */
#include "engine/asset/ParticleDefinition.h"

#include <cmath>

#include "asset/Base64.h"
#include "asset/TmxCodec.h"
#include "engine/asset/FileUtils.h"
#include "engine/asset/TextureCache.h"

namespace engine {

namespace {

// More than this many live particles is a broken file, not an effect.
constexpr int kMaxParticlesLimit = 100000;
// Embedded images are small sprites; a larger inflated size is a bomb.
constexpr std::size_t kMaxEmbeddedImageBytes = 16u << 20;

// Holds references to the caller's dictionary and name, so it must not outlive them. The error
// text stays empty until a key fails, and the parser relies on that to tell whose message to
// report.
struct Reader {
    const ValueMap& dict;
    const std::string& name;
    std::string error;

    bool number(const char* key, float& out) {
        auto it = dict.find(key);
        if (it == dict.end()) return true;  // absent keys keep their defaults
        // NAN is handed in as the default so that a value without a number fails the finite test
        // below instead of passing as 0. Infinities are refused by the same test.
        double v = it->second.asDouble(NAN);
        if (!std::isfinite(v)) {
            if (error.empty()) error = name + ": key \"" + key + "\" is not a finite number (\"" + it->second.asString() + "\")";
            return false;
        }
        out = float(v);
        return true;
    }

    bool color(const char* prefix, RgbaColorF& out) {
        // The prefix "startColor" reads startColorRed, startColorGreen, startColorBlue and
        // startColorAlpha. The chain stops at the first bad channel, so earlier channels may
        // already be written when it returns false.
        std::string p = prefix;
        return number((p + "Red").c_str(), out.r) && number((p + "Green").c_str(), out.g) &&
               number((p + "Blue").c_str(), out.b) && number((p + "Alpha").c_str(), out.a);
    }
};

}  // namespace

std::optional<ParticleDefinition> parseParticleDefinition(const ValueMap& dict, const std::string& name,
                                                          std::string* error) {
    ParticleDefinition d;
    Reader r{dict, name, {}};
    // A message recorded by the reader wins over the text passed in, which is why the call after
    // the long chain of reads can pass an empty string.
    auto failed = [&](std::string why) {
        if (error) *error = r.error.empty() ? name + ": " + why : r.error;
        return std::nullopt;
    };
    if (!dict.count("maxParticles")) return failed("no \"maxParticles\" (not a particle list?)");

    // These have no float field in the definition, so they are read into locals and converted
    // after the checks. The blend locals start from the definition's own defaults, which keeps
    // those when the keys are absent.
    float emitterType = 0, maxParticles = 0, rotationIsDir = 0, blendSrc = float(d.blend.src),
          blendDst = float(d.blend.dst);
    bool ok = r.number("emitterType", emitterType) && r.number("maxParticles", maxParticles) &&
              r.number("particleLifespan", d.lifespan) && r.number("particleLifespanVariance", d.lifespanVariance) &&
              r.number("duration", d.duration) && r.number("angle", d.angle) &&
              r.number("angleVariance", d.angleVariance) &&
              r.number("sourcePositionVariancex", d.sourcePositionVariance.x) &&
              r.number("sourcePositionVariancey", d.sourcePositionVariance.y) &&
              r.number("startParticleSize", d.startSize) &&
              r.number("startParticleSizeVariance", d.startSizeVariance) &&
              r.number("finishParticleSize", d.finishSize) &&
              r.number("finishParticleSizeVariance", d.finishSizeVariance) && r.color("startColor", d.startColor) &&
              r.color("startColorVariance", d.startColorVariance) && r.color("finishColor", d.finishColor) &&
              r.color("finishColorVariance", d.finishColorVariance) && r.number("rotationStart", d.rotationStart) &&
              r.number("rotationStartVariance", d.rotationStartVariance) && r.number("rotationEnd", d.rotationEnd) &&
              r.number("rotationEndVariance", d.rotationEndVariance) && r.number("rotationIsDir", rotationIsDir) &&
              r.number("blendFuncSource", blendSrc) && r.number("blendFuncDestination", blendDst) &&
              r.number("gravityx", d.gravity.x) && r.number("gravityy", d.gravity.y) && r.number("speed", d.speed) &&
              r.number("speedVariance", d.speedVariance) && r.number("radialAcceleration", d.radialAccel) &&
              r.number("radialAccelVariance", d.radialAccelVariance) &&
              r.number("tangentialAcceleration", d.tangentialAccel) &&
              r.number("tangentialAccelVariance", d.tangentialAccelVariance) && r.number("maxRadius", d.maxRadius) &&
              r.number("maxRadiusVariance", d.maxRadiusVariance) && r.number("minRadius", d.minRadius) &&
              r.number("minRadiusVariance", d.minRadiusVariance) && r.number("rotatePerSecond", d.rotatePerSecond) &&
              r.number("rotatePerSecondVariance", d.rotatePerSecondVariance);
    if (!ok) return failed("");

    if (emitterType != 0 && emitterType != 1)
        return failed("\"emitterType\" is " + std::to_string(int(emitterType)) + ", expected 0 or 1");
    d.mode = emitterType == 1 ? ParticleDefinition::Mode::Radius : ParticleDefinition::Mode::Gravity;
    // The range is tested while the value is still a float, because converting a float that does
    // not fit an int is undefined. Both ends are allowed: 0 and 100000 pass, 100001 fails.
    if (maxParticles < 0 || maxParticles > kMaxParticlesLimit)
        return failed("\"maxParticles\" " + std::to_string(maxParticles) + " is out of range 0.." +
                      std::to_string(kMaxParticlesLimit));
    d.maxParticles = int(maxParticles);
    d.lifespan = std::max(0.0f, d.lifespan);
    // Any negative duration means "for ever"; the editor writes -1.
    if (d.duration < 0) d.duration = -1;
    d.rotationIsDir = rotationIsDir != 0;
    // Factors outside 0..65535 become 0 rather than an error, so 70000 gives 0 while 1 stays 1.
    // The test comes before the cast, since casting a negative or oversized float to an unsigned
    // integer is undefined.
    auto factor = [](float v) { return v < 0 || v > 0xFFFF ? 0u : uint32_t(v); };
    d.blend = BlendFunc{factor(blendSrc), factor(blendDst)};
    d.textureFileName = dict.count("textureFileName") ? dict.at("textureFileName").asString() : "";
    d.textureImageData = dict.count("textureImageData") ? dict.at("textureImageData").asString() : "";
    return d;
}

Texture* loadParticleTexture(const ParticleDefinition& def, const std::string& baseDir, const std::string& name,
                               std::string* error) {
    FileUtils& files = FileUtils::shared();
    if (!def.textureFileName.empty()) {
        const std::string& file = def.textureFileName;
        std::string why;
        // The list is outside input: its name may not reach a file outside the assets folder.
        const std::string root = files.assetsFolderOf(baseDir, baseDir);
        // The name is checked once from baseDir and once from the root because the loop below
        // tries it both beside the list and on its own. A refusal ends the load here, without
        // falling back to the embedded image.
        if (!pathInside(root, baseDir, file, &why) || !pathInside(root, root, file, &why)) {
            if (error) *error = name + ": texture refused: " + why;
            return nullptr;
        }
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // kept. "img/star.png" gives "star.png".
        std::string base = file.substr(file.find_last_of('/') + 1);
        // An empty baseDir stays empty; adding a slash to it would turn a relative name into an
        // absolute path.
        std::string dir = baseDir.empty() || baseDir.back() == '/' ? baseDir : baseDir + "/";
        // Beside the list first (the editor stores names relative to it), then as an asset name.
        for (const std::string& candidate : {dir + file, dir + base, file}) {
            if (candidate.empty() || !files.isFileExist(candidate)) continue;
            // A file that exists but does not load is not final: the next candidate is tried, and
            // then the embedded image.
            if (Texture* t = TextureCache::shared().addImage(candidate)) return t;
        }
    }
    if (def.textureImageData.empty()) {
        if (error)
            *error = name + ": texture \"" + def.textureFileName + "\" not found beside it" +
                     (baseDir.empty() ? "" : " in " + baseDir) + " and no embedded image";
        return nullptr;
    }

    auto bytes = base64::decode(def.textureImageData);
    if (!bytes || bytes->empty()) {
        if (error) *error = name + ": \"textureImageData\" is not base64";
        return nullptr;
    }
    std::vector<uint8_t> image;
    bool gzip = bytes->size() >= 2 && (*bytes)[0] == 0x1F && (*bytes)[1] == 0x8B;
    // The first two bytes of a zlib stream, read as one big-endian number, are a multiple of 31.
    // For 0x78 0x9C that is 30876 = 31 * 996. The test keeps other data that merely starts with
    // 0x78 from being inflated.
    bool zlib = bytes->size() >= 2 && (*bytes)[0] == 0x78 && ((uint32_t((*bytes)[0]) << 8 | (*bytes)[1]) % 31 == 0);
    if (gzip || zlib) {
        std::string why;
        auto inflated = detail::inflateAuto(*bytes, kMaxEmbeddedImageBytes, &why);
        if (!inflated) {
            if (error) *error = name + ": \"textureImageData\": " + why;
            return nullptr;
        }
        image = std::move(*inflated);
    } else {
        // Data with neither header is taken to be the image file itself, so both branches leave
        // the bytes to decode in the same buffer.
        image = std::move(*bytes);
    }
    std::string why;
    Texture* t = decodeImage(image.data(), image.size(), name + " (embedded image)", &why);
    if (!t) {
        if (error) *error = why;
        return nullptr;
    }
    return t;
}

}  // namespace engine
