/*
 * Mixes one music voice and a list of effect voices into interleaved stereo float samples. The
 * play, pause and stop calls edit the voices; mix() reads them, moves their positions forward and
 * marks those that ran out as finished. No lock is taken here, so callers on different threads
 * must take turns.
 */
#include <algorithm>

#include "engine/audio/SoundEngine.h"

namespace engine {

void SoundMixer::playMusic(std::shared_ptr<const SoundClip> clip, bool loop) {
    // A fresh voice clears the position and the paused and finished marks left by the previous
    // track.
    music_ = Voice{};
    music_.clip = std::move(clip);
    music_.loop = loop;
    hasMusic_ = music_.clip != nullptr;
}

void SoundMixer::stopMusic() {
    music_ = Voice{};
    hasMusic_ = false;
}

void SoundMixer::setMusicPaused(bool paused) {
    if (hasMusic_) music_.paused = paused;
}

bool SoundMixer::isMusicPlaying() const { return hasMusic_ && !music_.paused && !music_.finished; }

void SoundMixer::playEffect(unsigned handle, std::shared_ptr<const SoundClip> clip, bool loop) {
    // Finished voices are dropped here, on the caller's thread, so that the audio thread
    // never frees a clip.
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(), [](const Voice& v) { return v.finished; }),
                   effects_.end());
    if (!clip) return;
    Voice v;
    v.handle = handle;
    v.clip = std::move(clip);
    v.loop = loop;
    effects_.push_back(std::move(v));
}

void SoundMixer::setEffectPaused(unsigned handle, bool paused) {
    for (auto& v : effects_)
        if (v.handle == handle) v.paused = paused;
}

void SoundMixer::stopEffect(unsigned handle) {
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(), [&](const Voice& v) { return v.handle == handle; }),
                   effects_.end());
}

void SoundMixer::setAllEffectsPaused(bool paused) {
    for (auto& v : effects_) v.paused = paused;
}

void SoundMixer::stopAllEffects() { effects_.clear(); }

size_t SoundMixer::activeEffectCount() const {
    return static_cast<size_t>(std::count_if(effects_.begin(), effects_.end(), [](const Voice& v) { return !v.finished; }));
}

// False for an unknown handle as well as for a finished effect.
bool SoundMixer::isEffectActive(unsigned handle) const {
    for (auto& v : effects_)
        if (v.handle == handle) return !v.finished;
    return false;
}

// Adds to out instead of overwriting it; position counts frames of two floats. A looped clip of 3
// frames fills 8 frames as 3, 3 and 2 and stops at position 2. Without loop it writes 3 frames, is
// marked finished, and leaves the other 5 as they were.
void SoundMixer::addVoice(Voice& voice, float* out, size_t frames, float volume) {
    if (voice.paused || voice.finished || !voice.clip) return;
    const size_t length = voice.clip->frames();
    // A looped clip without frames would never advance, and the loop below would not end.
    if (length == 0) {
        voice.finished = true;
        return;
    }
    const float* src = voice.clip->samples.data();
    size_t written = 0;
    while (written < frames) {
        if (voice.position >= length) {
            if (!voice.loop) {
                voice.finished = true;
                return;
            }
            voice.position = 0;
        }
        size_t n = std::min(frames - written, length - voice.position);
        const float* s = src + voice.position * 2;
        float* d = out + written * 2;
        for (size_t i = 0; i < n * 2; ++i) d[i] += s[i] * volume;
        voice.position += n;
        written += n;
    }
    // A clip that ends exactly with the buffer is finished now, not one mix() later.
    if (voice.position >= length && !voice.loop) voice.finished = true;
}

void SoundMixer::mix(float* out, size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    if (hasMusic_) addVoice(music_, out, frames, musicVolume_);
    for (auto& v : effects_) addVoice(v, out, frames, effectsVolume_);
    // Clamping waits for the full sum: two voices at 0.8 give 1.6, written as 1.0.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
