/*
 * Plays one background track and a number of effects by file path: a path is decoded on first use
 * into a shared clip, which is then handed to the backend that makes the sound. The instance
 * methods hold the instance mutex while they touch the clip cache, the volumes or the backend, so
 * calls from several threads run one after another. shared() builds the process-wide engine on
 * first use from the current backend factory, and end() destroys it. A second mutex guards that
 * slot and the factory.
 */
#include "engine/audio/SoundEngine.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "engine/base/Log.h"

namespace engine {

// load() and takeHandle() take no lock themselves: the caller must hold mutex. It is not
// recursive, so one public method must not call another while holding it.
struct SoundEngine::Impl {
    // The host may report focus changes from its own thread.
    mutable std::mutex mutex;
    // Keyed by the path exactly as passed, so two spellings of one file are decoded and kept
    // twice.
    std::map<std::string, std::shared_ptr<const SoundClip>> clips;
    std::set<std::string> failed;  // logged once, then silent
    // The last track asked for, even if it failed to load; stopBackgroundMusic(true) finds the
    // clip to drop by it.
    std::string musicPath;
    unsigned nextHandle = 1;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;

    bool samples = true;  // whether the backend turns clips into sound

    // Looks in the cache, then among the known failures, and only then decodes. A path that failed
    // once gives null without another decode until unloadEffect() forgets it.
    std::shared_ptr<const SoundClip> load(const std::string& path) {
        if (auto it = clips.find(path); it != clips.end()) return it->second;
        if (failed.count(path)) return nullptr;
        std::string why;
        auto clip = decodeSoundFile(path, &why, samples);
        if (!clip) {
            failed.insert(path);
            engine::log("audio: cannot play %s; it stays silent", why.c_str());
            return nullptr;
        }
        clips.emplace(path, clip);
        return clip;
    }

    unsigned takeHandle() {
        unsigned h = nextHandle++;
        // The counter wraps after the largest unsigned value, so handles repeat after a full
        // cycle.
        if (nextHandle == 0) nextHandle = 1;  // 0 means "no sound"
        return h;
    }
};

namespace {
float clampVolume(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN gives 0
// Function-local statics are built on first use, so these accessors also work when called from
// another file's static initializer.
std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<SoundEngine>& sharedSlot() {
    static std::unique_ptr<SoundEngine> slot;
    return slot;
}
SoundEngine::BackendFactory& factorySlot() {
    static SoundEngine::BackendFactory factory = createDefaultSoundBackend;
    return factory;
}
}  // namespace

SoundEngine& SoundEngine::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) {
        // An empty factory, or one that returns null, leads to the silent backend. The factory
        // runs with sharedMutex() held, so it must not call shared(), end() or
        // setBackendFactory().
        auto backend = factorySlot() ? factorySlot()() : nullptr;
        slot = std::make_unique<SoundEngine>(backend ? std::move(backend) : createSilentSoundBackend());
    }
    return *slot;
}

void SoundEngine::end() {
    // Declared outside the locked block so that the engine is destroyed after the mutex is
    // released. References obtained from shared() dangle from then on, and the next shared()
    // builds a new engine.
    std::unique_ptr<SoundEngine> dying;
    {
        std::lock_guard<std::mutex> lock(sharedMutex());
        dying = std::move(sharedSlot());
    }
}

// An engine that already exists keeps its backend; the new factory is used when shared() next has
// to create one.
void SoundEngine::setBackendFactory(BackendFactory factory) {
    std::lock_guard<std::mutex> lock(sharedMutex());
    factorySlot() = std::move(factory);
}

SoundEngine::SoundEngine(std::unique_ptr<SoundBackend> backend)
    : impl_(std::make_unique<Impl>()), backend_(backend ? std::move(backend) : createSilentSoundBackend()) {
    impl_->samples = backend_->needsSamples();
}

SoundEngine::~SoundEngine() {
    // The guard ends with this body, before the members are destroyed, so the mutex is unlocked by
    // the time impl_ frees it.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    backend_->stopAllEffects();
    backend_->stopMusic();
}

void SoundEngine::preloadBackgroundMusic(const std::string& path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->load(path);
}

void SoundEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto clip = impl_->load(path);
    impl_->musicPath = path;
    // A missing track still replaces the old one: the caller asked for something else.
    if (!clip) {
        backend_->stopMusic();
        return;
    }
    backend_->playMusic(std::move(clip), loop);
}

void SoundEngine::stopBackgroundMusic(bool releaseData) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    backend_->stopMusic();
    // Drops the cache's reference only, also for an effect played from the same path. musicPath is
    // kept, so a call with true after a plain stop still releases the last track.
    if (releaseData) impl_->clips.erase(impl_->musicPath);
}

void SoundEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    backend_->pauseMusic();
}

void SoundEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    backend_->resumeMusic();
}

bool SoundEngine::isBackgroundMusicPlaying() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return backend_->isMusicPlaying();
}

void SoundEngine::preloadEffect(const std::string& path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->load(path);
}

unsigned SoundEngine::playEffect(const std::string& path, bool loop) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto clip = impl_->load(path);
    // A missing file uses up no handle, and the 0 returned can be passed to the pause, resume and
    // stop calls, which ignore it.
    if (!clip) return 0;
    unsigned handle = impl_->takeHandle();
    backend_->playEffect(handle, std::move(clip), loop);
    return handle;
}

void SoundEngine::pauseEffect(unsigned handle) {
    if (handle == 0) return;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    backend_->pauseEffect(handle);
}

void SoundEngine::resumeEffect(unsigned handle) {
    if (handle == 0) return;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    backend_->resumeEffect(handle);
}

void SoundEngine::stopEffect(unsigned handle) {
    if (handle == 0) return;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    backend_->stopEffect(handle);
}

void SoundEngine::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    backend_->pauseAllEffects();
}

void SoundEngine::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    backend_->resumeAllEffects();
}

void SoundEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    backend_->stopAllEffects();
}

void SoundEngine::unloadEffect(const std::string& path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Instances still playing keep their own reference to the clip.
    impl_->clips.erase(path);
    // Forgetting the failure lets a file that has appeared since be tried again.
    impl_->failed.erase(path);
}

void SoundEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The clamped value is both stored and sent on: 1.7 is reported by the getter, and passed to
    // the backend, as 1.
    impl_->musicVolume = clampVolume(volume);
    backend_->setMusicVolume(impl_->musicVolume);
}

float SoundEngine::getBackgroundMusicVolume() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->musicVolume;
}

void SoundEngine::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->effectsVolume = clampVolume(volume);
    backend_->setEffectsVolume(impl_->effectsVolume);
}

float SoundEngine::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->effectsVolume;
}

}  // namespace engine
