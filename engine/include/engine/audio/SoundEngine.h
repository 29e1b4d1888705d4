// SoundEngine: background music (one track) and short effects (many instances at once).
// Files are decoded once into 44.1 kHz stereo clips and cached by path; what happens to
// them is up to the backend: a real SDL audio device, a silent one when there is no
// device, or a recording one that tests read back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decoded sound, 44.1 kHz interleaved stereo float samples.
struct SoundClip {
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    std::string path;
    std::vector<float> samples;
    size_t frames() const { return samples.size() / kChannels; }
};

// Reads a sound file (.wav, .caf, .mp3 in any letter case, anything the decoder knows) and
// converts it to a SoundClip. On failure returns null and puts into *error the path and why.
// With samples false only the file's header is read and checked, and the clip has no samples.
std::shared_ptr<const SoundClip> decodeSoundFile(const std::string& path, std::string* error = nullptr,
                                                 bool samples = true);

// What the sound engine asks of an output. Handles are chosen by the engine (never 0).
// Every call comes from the engine with its own lock held, so backends need not lock
// against each other's calls, only against their own audio thread.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual const char* name() const = 0;
    // False for a backend that never turns clips into sound (the silent one): it is handed clips
    // whose file was checked but not decoded, so a headless run decodes nothing.
    virtual bool needsSamples() const { return true; }

    virtual void playMusic(std::shared_ptr<const SoundClip> clip, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Started, not stopped, not paused and (unless looped) not yet played to its end.
    virtual bool isMusicPlaying() const = 0;

    virtual void playEffect(unsigned handle, std::shared_ptr<const SoundClip> clip, bool loop) = 0;
    virtual void pauseEffect(unsigned handle) = 0;
    virtual void resumeEffect(unsigned handle) = 0;
    virtual void stopEffect(unsigned handle) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;

    virtual void setMusicVolume(float volume) {}
    virtual void setEffectsVolume(float volume) {}
};

// Sums the voices of the music and the effects into a stereo float buffer. The device
// backend runs it from the audio thread; tests run it directly. Not thread-safe itself.
class SoundMixer {
public:
    void playMusic(std::shared_ptr<const SoundClip> clip, bool loop);
    void stopMusic();
    void setMusicPaused(bool paused);
    bool isMusicPlaying() const;

    void playEffect(unsigned handle, std::shared_ptr<const SoundClip> clip, bool loop);
    void setEffectPaused(unsigned handle, bool paused);
    void stopEffect(unsigned handle);
    void setAllEffectsPaused(bool paused);
    void stopAllEffects();
    // Effects not yet played to their end (paused ones included).
    size_t activeEffectCount() const;
    bool isEffectActive(unsigned handle) const;

    void setMusicVolume(float volume) { musicVolume_ = volume; }
    void setEffectsVolume(float volume) { effectsVolume_ = volume; }

    // Writes `frames` stereo frames to `out` (overwriting it), clamped to [-1, 1], and
    // drops effects that reached their end.
    void mix(float* out, size_t frames);

private:
    struct Voice {
        unsigned handle = 0;
        std::shared_ptr<const SoundClip> clip;
        size_t position = 0;  // in frames
        bool loop = false;
        bool paused = false;
        bool finished = false;
    };
    static void addVoice(Voice& voice, float* out, size_t frames, float volume);

    Voice music_;
    bool hasMusic_ = false;
    std::vector<Voice> effects_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

// Discards everything; used when no audio device can be opened.
std::unique_ptr<SoundBackend> createSilentSoundBackend();
// Opens the default SDL audio output; null with the reason in *error when it cannot.
std::unique_ptr<SoundBackend> createDeviceSoundBackend(std::string* error = nullptr);
// The device when one opens, otherwise the silent backend after one log line.
std::unique_ptr<SoundBackend> createDefaultSoundBackend();

// Remembers every call in order, and the state it leaves, for tests to read.
class RecordingSoundBackend : public SoundBackend {
public:
    enum class Op { PlayMusic, StopMusic, PauseMusic, ResumeMusic, PlayEffect, PauseEffect,
                    ResumeEffect, StopEffect, PauseAllEffects, ResumeAllEffects, StopAllEffects };
    struct Event {
        Event(Op o, unsigned h = 0, std::string p = {}, bool l = false) : op(o), handle(h), path(std::move(p)), loop(l) {}
        Op op;
        unsigned handle = 0;    // effects only
        std::string path;       // plays only
        bool loop = false;      // plays only
        bool operator==(const Event&) const = default;
    };
    struct EffectState {
        std::string path;
        bool loop = false;
        bool paused = false;
        bool stopped = false;
    };

    const char* name() const override { return "recording"; }
    void playMusic(std::shared_ptr<const SoundClip> clip, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void playEffect(unsigned handle, std::shared_ptr<const SoundClip> clip, bool loop) override;
    void pauseEffect(unsigned handle) override;
    void resumeEffect(unsigned handle) override;
    void stopEffect(unsigned handle) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

    const std::vector<Event>& events() const { return events_; }
    // State of the effect played with `handle`; null when no such play was recorded.
    const EffectState* effect(unsigned handle) const;
    const std::string& musicPath() const { return musicPath_; }
    bool musicLooped() const { return musicLoop_; }
    bool musicPaused() const { return musicPaused_; }
    void clear();

private:
    EffectState* findEffect(unsigned handle);
    void record(Op op, unsigned handle = 0, std::string path = {}, bool loop = false) {
        events_.push_back(Event{op, handle, std::move(path), loop});
    }
    std::vector<Event> events_;
    std::vector<std::pair<unsigned, EffectState>> effects_;
    std::string musicPath_;
    bool musicLoop_ = false;
    bool musicStarted_ = false;
    bool musicPaused_ = false;
};

// The game's one way to make sound: caches decoded clips by path, hands out effect handles,
// and forwards every call to its backend. Safe to call from any thread (the host may report a
// focus change from its own).
class SoundEngine {
public:
    using BackendFactory = std::function<std::unique_ptr<SoundBackend>()>;

    // The process-wide engine, made on first use with the backend factory's backend.
    static SoundEngine& shared();
    // Stops all sound, closes the backend and frees every clip; the next shared() starts anew.
    static void end();
    // The factory the next shared() instance uses (default: createDefaultSoundBackend).
    // Hosts call it before the first sound, headless runs and tests pick silent or recording.
    static void setBackendFactory(BackendFactory factory);

    explicit SoundEngine(std::unique_ptr<SoundBackend> backend);
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    SoundBackend& backend() { return *backend_; }

    // Paths are full file paths. A file that is missing or cannot be decoded is logged once
    // and then plays as silence (effects get handle 0).
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    void preloadEffect(const std::string& path);
    unsigned playEffect(const std::string& path, bool loop = false);
    void pauseEffect(unsigned handle);
    void resumeEffect(unsigned handle);
    void stopEffect(unsigned handle);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void unloadEffect(const std::string& path);

    // 0 (mute) to 1 (as recorded); values outside are clamped.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<SoundBackend> backend_;
};

}  // namespace engine
