/*
 * Each test builds its own SoundMixer, starts effects or music from ramp clips, pulls frames
 * through left and compares them with the list that values builds in hundredths. A pull moves the
 * playing voices forward, so each one continues where the last ended and the order of the pulls is
 * part of what is tested. Because a ramp sample gives away its clip and frame, a sum such as 3 +
 * 14 shows exactly where both voices stand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/SoundEngine.h"

namespace {

using engine::SoundClip;
using engine::SoundMixer;

// Frame i holds (base + i) / 100 on the left and its negative on the right, so any sample
// tells which clip and which frame it came from.
std::shared_ptr<const SoundClip> ramp(int frames, int base = 1) {
    auto c = std::make_shared<SoundClip>();
    c->path = "ramp";
    for (int i = 0; i < frames; ++i) {
        c->samples.push_back((base + i) / 100.0f);
        c->samples.push_back(-(base + i) / 100.0f);
    }
    return c;
}

// Mixes the next frames and returns the left channel alone. The right side is checked here to be
// the mirror of the left, which holds for any sum of ramps and fails if channels are swapped or
// shifted by a sample.
std::vector<float> left(SoundMixer& m, size_t frames) {
    std::vector<float> out(frames * 2, 9.0f);  // mix must overwrite, not add to, the buffer
    m.mix(out.data(), frames);
    std::vector<float> l;
    for (size_t i = 0; i < frames; ++i) {
        EXPECT_FLOAT_EQ(out[i * 2 + 1], -out[i * 2]) << "frame " << i;
        l.push_back(out[i * 2]);
    }
    return l;
}

std::vector<float> values(std::initializer_list<int> hundredths) {
    std::vector<float> v;
    for (int h : hundredths) v.push_back(h / 100.0f);
    return v;
}

TEST(SoundMixer, OneShotPlaysAcrossBuffersThenEnds) {
    SoundMixer m;
    m.playEffect(7, ramp(5), false);
    EXPECT_EQ(left(m, 3), values({1, 2, 3}));
    EXPECT_TRUE(m.isEffectActive(7));
    EXPECT_EQ(left(m, 4), values({4, 5, 0, 0}));
    EXPECT_FALSE(m.isEffectActive(7));
    EXPECT_EQ(m.activeEffectCount(), 0u);
    EXPECT_EQ(left(m, 2), values({0, 0}));
}

TEST(SoundMixer, LoopWrapsInsideOneBuffer) {
    SoundMixer m;
    m.playEffect(1, ramp(3), true);
    // Eight frames of a three-frame clip wrap twice and stop after its second frame, so the next
    // pull has to begin with 3.
    EXPECT_EQ(left(m, 8), values({1, 2, 3, 1, 2, 3, 1, 2}));
    EXPECT_EQ(left(m, 2), values({3, 1}));
    EXPECT_TRUE(m.isEffectActive(1));
}

TEST(SoundMixer, PausedVoiceKeepsItsPlace) {
    SoundMixer m;
    m.playEffect(1, ramp(6), false);
    m.playEffect(2, ramp(6, 10), false);
    EXPECT_EQ(left(m, 2), values({1 + 10, 2 + 11}));
    m.setEffectPaused(1, true);
    // Voice 2 moves on alone from frame 2 to frame 4, while voice 1 waits at frame 2 and therefore
    // resumes with 3 beside 14.
    EXPECT_EQ(left(m, 2), values({12, 13}));
    m.setEffectPaused(1, false);
    EXPECT_EQ(left(m, 2), values({3 + 14, 4 + 15}));
    m.stopEffect(2);
    EXPECT_FALSE(m.isEffectActive(2));
    EXPECT_EQ(left(m, 3), values({5, 6, 0}));
}

TEST(SoundMixer, PauseAllAndStopAllReachEveryEffectButNotMusic) {
    SoundMixer m;
    m.playMusic(ramp(100, 50), true);
    m.playEffect(1, ramp(10), true);
    m.playEffect(2, ramp(10), true);
    m.setAllEffectsPaused(true);
    EXPECT_EQ(left(m, 1), values({50}));
    m.setAllEffectsPaused(false);
    // The music used a frame during the pause and is now at 51, but both effects still give their
    // first sample, 1.
    EXPECT_EQ(left(m, 1), values({51 + 1 + 1}));
    m.stopAllEffects();
    EXPECT_EQ(m.activeEffectCount(), 0u);
    EXPECT_EQ(left(m, 1), values({52}));
    EXPECT_TRUE(m.isMusicPlaying());
}

TEST(SoundMixer, SumIsClampedAndVolumesScale) {
    SoundMixer m;
    m.playEffect(1, ramp(1, 80), true);
    m.playEffect(2, ramp(1, 80), true);
    EXPECT_EQ(left(m, 1), values({100}));
    m.setEffectsVolume(0.25f);
    // Two voices of 0.80 at a quarter volume give 0.20 + 0.20 = 0.40. If the sum were clamped to
    // 1.00 before scaling, the result would be 0.25.
    EXPECT_EQ(left(m, 1), values({40}));
}

TEST(SoundMixer, MusicStateFollowsPauseStopAndEnd) {
    SoundMixer m;
    EXPECT_FALSE(m.isMusicPlaying());
    m.playMusic(ramp(4), false);
    EXPECT_TRUE(m.isMusicPlaying());
    m.setMusicPaused(true);
    EXPECT_FALSE(m.isMusicPlaying());
    // A paused track gives silence and uses up no frames, so the pull after resuming still starts
    // at 1.
    EXPECT_EQ(left(m, 1), values({0}));
    m.setMusicPaused(false);
    EXPECT_EQ(left(m, 4), values({1, 2, 3, 4}));
    EXPECT_FALSE(m.isMusicPlaying()) << "a track played to its end is over";
    m.playMusic(ramp(4), true);
    // Nine frames run past the end of the four-frame track twice, and looping must keep it
    // playing.
    left(m, 9);
    EXPECT_TRUE(m.isMusicPlaying());
    m.stopMusic();
    EXPECT_FALSE(m.isMusicPlaying());
    EXPECT_EQ(left(m, 1), values({0}));
}

}  // namespace
