/*
 * Provides three sound outputs behind one interface: one that plays nothing, one that plays
 * through an SDL device, and one that notes each playback call and keeps the resulting state for
 * inspection. With the device, calls change a mixer under the device lock while SDL's audio thread
 * pulls finished frames from that same mixer. The default factory tries the device first and falls
 * back to silence. The recording output produces no sound and has no clock, so its state moves
 * only when a method is called.
 */
#include <SDL.h>

#include "engine/audio/SoundEngine.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

class SilentBackend : public SoundBackend {
public:
    const char* name() const override { return "silent"; }
    // Nothing here looks at the clips it is given, so they can come without sample data, as
    // decodeSoundFile returns them when samples is false.
    bool needsSamples() const override { return false; }
    void playMusic(std::shared_ptr<const SoundClip>, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return false; }
    void playEffect(unsigned, std::shared_ptr<const SoundClip>, bool) override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
};

// Plays through SDL: the audio thread pulls from the mixer, every change to the mixer is
// made with the device locked.
class DeviceBackend : public SoundBackend {
public:
    // The device has to close first: its callback uses mixer_, which is destroyed only after this
    // body ends. The subsystem is shut down only if open started it, so audio set up elsewhere in
    // the process keeps running.
    ~DeviceBackend() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the audio thread
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Has to succeed before any playback method is used, because those lock device_. After a
    // failure the destructor undoes whatever was already started.
    bool open(std::string* error) {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                if (error) *error = std::string("SDL audio cannot start: ") + SDL_GetError();
                return false;
            }
            ownsSubsystem_ = true;
        }
        SDL_AudioSpec want{};
        want.freq = SoundClip::kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = SoundClip::kChannels;
        want.samples = 1024;
        want.callback = &DeviceBackend::pull;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware wants.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            if (error) *error = std::string("no audio device: ") + SDL_GetError();
            return false;
        }
        // SDL opens devices paused; the callback starts to deliver mixed sound only after this
        // call.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    const char* name() const override { return "device"; }
    void playMusic(std::shared_ptr<const SoundClip> clip, bool loop) override {
        Locked l(device_);
        mixer_.playMusic(std::move(clip), loop);
    }
    void stopMusic() override { Locked l(device_); mixer_.stopMusic(); }
    void pauseMusic() override { Locked l(device_); mixer_.setMusicPaused(true); }
    void resumeMusic() override { Locked l(device_); mixer_.setMusicPaused(false); }
    bool isMusicPlaying() const override { Locked l(device_); return mixer_.isMusicPlaying(); }
    void playEffect(unsigned handle, std::shared_ptr<const SoundClip> clip, bool loop) override {
        Locked l(device_);
        mixer_.playEffect(handle, std::move(clip), loop);
    }
    void pauseEffect(unsigned handle) override { Locked l(device_); mixer_.setEffectPaused(handle, true); }
    void resumeEffect(unsigned handle) override { Locked l(device_); mixer_.setEffectPaused(handle, false); }
    void stopEffect(unsigned handle) override { Locked l(device_); mixer_.stopEffect(handle); }
    void pauseAllEffects() override { Locked l(device_); mixer_.setAllEffectsPaused(true); }
    void resumeAllEffects() override { Locked l(device_); mixer_.setAllEffectsPaused(false); }
    void stopAllEffects() override { Locked l(device_); mixer_.stopAllEffects(); }
    void setMusicVolume(float v) override { Locked l(device_); mixer_.setMusicVolume(v); }
    void setEffectsVolume(float v) override { Locked l(device_); mixer_.setEffectsVolume(v); }

private:
    // Runs on the audio thread. It takes no lock itself because SDL already holds the device lock
    // around the callback. A frame is counted as two floats, so kChannels has to be 2: a request
    // for 1024 frames arrives as 8192 bytes, and 8192 / 8 gives 1024 again.
    static void pull(void* self, Uint8* stream, int bytes) {
        static_cast<DeviceBackend*>(self)->mixer_.mix(reinterpret_cast<float*>(stream),
                                                      static_cast<size_t>(bytes) / (sizeof(float) * 2));
    }
    // Holds the device lock for the enclosing scope. In isMusicPlaying the result is read before
    // the lock is released, so even queries never overlap with pull.
    struct Locked {
        SDL_AudioDeviceID d;
        explicit Locked(SDL_AudioDeviceID id) : d(id) { SDL_LockAudioDevice(d); }
        ~Locked() { SDL_UnlockAudioDevice(d); }
    };
    SDL_AudioDeviceID device_ = 0;
    bool ownsSubsystem_ = false;
    SoundMixer mixer_;
};

}  // namespace

std::unique_ptr<SoundBackend> createSilentSoundBackend() { return std::make_unique<SilentBackend>(); }

// Returns null when the device cannot be opened; the half-opened backend is destroyed on the way
// out, which releases the subsystem if it was started here.
std::unique_ptr<SoundBackend> createDeviceSoundBackend(std::string* error) {
    auto backend = std::make_unique<DeviceBackend>();
    if (!backend->open(error)) return nullptr;
    return backend;
}

// Never returns null, so a machine without audio still gets a working backend and the reason goes
// to the log.
std::unique_ptr<SoundBackend> createDefaultSoundBackend() {
    std::string why;
    if (auto device = createDeviceSoundBackend(&why)) return device;
    engine::log("audio: %s; the game goes on without sound", why.c_str());
    return createSilentSoundBackend();
}

// ---------------------------------------------------------------------------------------

void RecordingSoundBackend::playMusic(std::shared_ptr<const SoundClip> clip, bool loop) {
    // A null clip is recorded as an empty path rather than rejected.
    musicPath_ = clip ? clip->path : std::string();
    musicLoop_ = loop;
    musicStarted_ = true;
    // New music starts unpaused even if the previous music was paused.
    musicPaused_ = false;
    record(Op::PlayMusic, 0, musicPath_, loop);
}
void RecordingSoundBackend::stopMusic() {
    // The path and loop flag stay as they were, so the last music can still be looked up after it
    // stops.
    musicStarted_ = false;
    musicPaused_ = false;
    record(Op::StopMusic);
}
void RecordingSoundBackend::pauseMusic() {
    // Pausing with no music started leaves the flag false, though the call is still recorded.
    musicPaused_ = musicStarted_;
    record(Op::PauseMusic);
}
void RecordingSoundBackend::resumeMusic() {
    musicPaused_ = false;
    record(Op::ResumeMusic);
}
// Without a clock, music that does not loop also counts as playing until it is stopped, paused or
// cleared.
bool RecordingSoundBackend::isMusicPlaying() const { return musicStarted_ && !musicPaused_; }

void RecordingSoundBackend::playEffect(unsigned handle, std::shared_ptr<const SoundClip> clip, bool loop) {
    std::string path = clip ? clip->path : std::string();
    // Entries are appended without looking for the same handle, and findEffect returns the first
    // match, so handles need to be distinct between calls to clear.
    effects_.push_back({handle, EffectState{path, loop, false, false}});
    record(Op::PlayEffect, handle, path, loop);
}

RecordingSoundBackend::EffectState* RecordingSoundBackend::findEffect(unsigned handle) {
    for (auto& [h, state] : effects_)
        if (h == handle) return &state;
    return nullptr;
}

const RecordingSoundBackend::EffectState* RecordingSoundBackend::effect(unsigned handle) const {
    // The cast only lets the const query share the lookup; findEffect itself changes nothing.
    return const_cast<RecordingSoundBackend*>(this)->findEffect(handle);
}

void RecordingSoundBackend::pauseEffect(unsigned handle) {
    // A stopped effect is not marked paused, and an unknown handle changes no state; the call is
    // recorded in both cases.
    if (auto* e = findEffect(handle); e && !e->stopped) e->paused = true;
    record(Op::PauseEffect, handle);
}
void RecordingSoundBackend::resumeEffect(unsigned handle) {
    if (auto* e = findEffect(handle)) e->paused = false;
    record(Op::ResumeEffect, handle);
}
void RecordingSoundBackend::stopEffect(unsigned handle) {
    // The entry stays in effects_, so effect() can still report a stopped sound. Resuming it later
    // clears only paused, never stopped.
    if (auto* e = findEffect(handle)) e->stopped = true;
    record(Op::StopEffect, handle);
}
void RecordingSoundBackend::pauseAllEffects() {
    for (auto& [h, e] : effects_)
        if (!e.stopped) e.paused = true;
    // One event stands for the whole call, however many effects it touched.
    record(Op::PauseAllEffects);
}
void RecordingSoundBackend::resumeAllEffects() {
    for (auto& [h, e] : effects_) e.paused = false;
    record(Op::ResumeAllEffects);
}
void RecordingSoundBackend::stopAllEffects() {
    for (auto& [h, e] : effects_) e.stopped = true;
    record(Op::StopAllEffects);
}

// Drops the effect entries too, so pointers obtained earlier from effect() must not be used
// afterwards.
void RecordingSoundBackend::clear() {
    events_.clear();
    effects_.clear();
    musicPath_.clear();
    musicLoop_ = musicStarted_ = musicPaused_ = false;
}

}  // namespace engine
