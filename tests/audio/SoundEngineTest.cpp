/*
 * Drives SoundEngine through its public calls and checks what reaches the backend below it. The
 * fixture tests use a recording backend, so they need no audio device and can compare exact event
 * lists and the state of each effect. Another test replaces the backend factory to follow the life
 * of the shared engine. The device tests select an SDL driver through the environment, once with a
 * name that cannot work and once with the disk driver, whose output file is then measured.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "SoundTestSupport.h"
#include "engine/audio/SoundEngine.h"

namespace {

using engine::RecordingSoundBackend;
using engine::SoundEngine;
using Op = RecordingSoundBackend::Op;
using Event = RecordingSoundBackend::Event;

// The engine owns the backend, and rec_ only looks into it, so rec_ is valid no longer than
// engine_.
class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = soundtest::tempDir();
        music_ = dir_ + "/background.wav";
        click_ = dir_ + "/8.wav";
        ASSERT_TRUE(soundtest::writeTone(music_, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.2));
        ASSERT_TRUE(soundtest::writeTone(click_, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.05));
        auto rec = std::make_unique<RecordingSoundBackend>();
        // The pointer is taken before the move, which leaves rec empty.
        rec_ = rec.get();
        engine_ = std::make_unique<SoundEngine>(std::move(rec));
    }
    void TearDown() override {
        engine_.reset();
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    std::string dir_, music_, click_;
    RecordingSoundBackend* rec_ = nullptr;
    std::unique_ptr<SoundEngine> engine_;
};

TEST_F(SoundEngineTest, MusicCallsReachTheBackendInOrder) {
    engine_->preloadBackgroundMusic(music_);
    EXPECT_TRUE(rec_->events().empty()) << "preloading plays nothing";
    engine_->playBackgroundMusic(music_, true);
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    engine_->pauseBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    engine_->resumeBackgroundMusic();
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    engine_->stopBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    engine_->playBackgroundMusic(music_);
    // The whole list is compared, so an extra, missing or reordered call fails. Music events carry
    // handle 0, and the last play has loop false because the argument was left out.
    EXPECT_EQ(rec_->events(), (std::vector<Event>{{Op::PlayMusic, 0, music_, true},
                                                  {Op::PauseMusic},
                                                  {Op::ResumeMusic},
                                                  {Op::StopMusic},
                                                  {Op::PlayMusic, 0, music_, false}}));
}

TEST_F(SoundEngineTest, EachEffectPlayGetsItsOwnHandle) {
    unsigned first = engine_->playEffect(click_);
    unsigned second = engine_->playEffect(click_, true);
    // 0 is what a failed play returns, so a real instance must have another handle.
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(first, second);
    engine_->pauseEffect(second);
    ASSERT_TRUE(rec_->effect(first) && rec_->effect(second));
    EXPECT_FALSE(rec_->effect(first)->paused) << "pausing one instance leaves the other";
    EXPECT_TRUE(rec_->effect(second)->paused);
    EXPECT_TRUE(rec_->effect(second)->loop);
    EXPECT_FALSE(rec_->effect(first)->loop);
    engine_->resumeEffect(second);
    EXPECT_FALSE(rec_->effect(second)->paused);

    engine_->pauseAllEffects();
    EXPECT_TRUE(rec_->effect(first)->paused && rec_->effect(second)->paused);
    engine_->resumeAllEffects();
    EXPECT_FALSE(rec_->effect(first)->paused || rec_->effect(second)->paused);
    engine_->stopEffect(first);
    // The recorder still has to find an effect after it was stopped, since its state is read
    // through the handle here.
    EXPECT_TRUE(rec_->effect(first)->stopped);
    engine_->stopAllEffects();
    EXPECT_TRUE(rec_->effect(second)->stopped);
}

// Each path is tried three times, one preload and two plays, yet only one log line may name it.
// The engine therefore has to remember a failure between calls.
TEST_F(SoundEngineTest, UnplayableFilesAreLoggedOnceAndStaySilent) {
    soundtest::LogCapture log;
    std::string broken = dir_ + "/13.MP3";
    soundtest::writeBytes(broken, std::string(500, '\x7f'));
    const std::string missing = dir_ + "/nothere.caf";
    for (const std::string& path : {broken, missing}) {
        SCOPED_TRACE(path);
        engine_->preloadEffect(path);
        EXPECT_EQ(engine_->playEffect(path), 0u);
        EXPECT_EQ(engine_->playEffect(path, true), 0u);
        EXPECT_EQ(log.count(path), 1) << "one line names the file";
    }
    // Callers may pass on the 0 from a failed play without checking it. The event list at the end
    // shows that none of these three calls, nor the failed plays, left an event.
    engine_->pauseEffect(0);
    engine_->resumeEffect(0);
    engine_->stopEffect(0);
    engine_->playBackgroundMusic(music_, true);
    engine_->playBackgroundMusic(missing, true);
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying()) << "a missing track replaces the old one";
    EXPECT_EQ(rec_->events(), (std::vector<Event>{{Op::PlayMusic, 0, music_, true}, {Op::StopMusic}}));
}

// A backend that never turns clips into sound (as the silent one) keeps what it is handed.
class SampleFreeBackend : public RecordingSoundBackend {
public:
    explicit SampleFreeBackend(bool wantsSamples) : wantsSamples_(wantsSamples) {}
    // The engine's choice between decoding and only checking a file hangs on this answer, so the
    // test sets it through the constructor.
    bool needsSamples() const override { return wantsSamples_; }
    void playEffect(unsigned handle, std::shared_ptr<const engine::SoundClip> clip, bool loop) override {
        // Holding the shared pointer keeps the clip alive for the test to inspect after the play
        // call.
        clips.push_back(clip);
        RecordingSoundBackend::playEffect(handle, clip, loop);
    }
    std::vector<std::shared_ptr<const engine::SoundClip>> clips;

private:
    bool wantsSamples_;
};

TEST_F(SoundEngineTest, ABackendThatPlaysNothingGetsCheckedFilesUndecoded) {
    for (bool wantsSamples : {true, false}) {
        SCOPED_TRACE(wantsSamples ? "a backend that plays" : "a backend that plays nothing");
        soundtest::LogCapture log;
        auto backend = std::make_unique<SampleFreeBackend>(wantsSamples);
        SampleFreeBackend* b = backend.get();
        SoundEngine sound(std::move(backend));
        sound.preloadEffect(click_);
        EXPECT_NE(sound.playEffect(click_), 0u);
        // One clip after a preload and a play shows that preloading hands nothing to the backend.
        ASSERT_EQ(b->clips.size(), 1u);
        EXPECT_EQ(b->clips[0]->path, click_);
        // With wantsSamples false the clip still has its path but no samples; with true it has
        // both.
        EXPECT_EQ(b->clips[0]->samples.empty(), !wantsSamples);
        // A file that cannot be played is found out all the same.
        const std::string broken = dir_ + "/13.MP3";
        soundtest::writeBytes(broken, std::string(500, '\x7f'));
        EXPECT_EQ(sound.playEffect(broken), 0u);
        EXPECT_EQ(sound.playEffect(dir_ + "/nothere.caf"), 0u);
        EXPECT_EQ(log.count(broken), 1);
        EXPECT_EQ(log.count("nothere.caf"), 1);
    }
}

TEST_F(SoundEngineTest, VolumesAreClamped) {
    // NaN compares false with every number, so a clamp made of plain comparisons can let it
    // through. The expected result is 0, as for -1.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {NAN, 0.0f}};
    for (auto [in, out] : cases) {
        engine_->setEffectsVolume(in);
        engine_->setBackgroundMusicVolume(in);
        EXPECT_EQ(engine_->getEffectsVolume(), out) << in;
        EXPECT_EQ(engine_->getBackgroundMusicVolume(), out) << in;
    }
}

TEST(SoundEngineShared, EndMakesTheNextSharedEngineFresh) {
    int made = 0;
    RecordingSoundBackend* last = nullptr;
    // The lambda refers to this test's locals, so the default factory must be back in place before
    // the test returns.
    SoundEngine::setBackendFactory([&] {
        ++made;
        auto b = std::make_unique<RecordingSoundBackend>();
        last = b.get();
        return b;
    });
    // Drops a shared engine left by an earlier test, so that the next shared() call has to use the
    // new factory and made counts from a known state.
    SoundEngine::end();
    SoundEngine& first = SoundEngine::shared();
    EXPECT_EQ(&SoundEngine::shared(), &first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(&first.backend(), last);
    SoundEngine::end();
    SoundEngine::shared();
    EXPECT_EQ(made, 2);
    SoundEngine::end();
    SoundEngine::setBackendFactory([] { return std::unique_ptr<engine::SoundBackend>(); });
    EXPECT_STREQ(SoundEngine::shared().backend().name(), "silent") << "no backend means silence";
    // The silent engine is ended before the default factory returns, or later users of shared()
    // would still get it.
    SoundEngine::end();
    SoundEngine::setBackendFactory(engine::createDefaultSoundBackend);
}

// SDL picks the driver from SDL_AUDIODRIVER when its audio starts.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* name) {
        // The old value is copied because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    // An empty old_ means there is no value to put back, so the variable is removed. As a
    // destructor this also runs when an assertion leaves the test early.
    ~ScopedAudioDriver() {
        if (old_.empty()) unsetenv("SDL_AUDIODRIVER");
        else setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};

TEST(SoundDevice, NoDeviceFallsBackToSilenceWithOneLine) {
    ScopedAudioDriver driver("no-such-driver");
    soundtest::LogCapture log;
    std::string why;
    // The direct call reports its reason through why and logs nothing. The single line counted
    // below comes from the default factory, and it is counted before the missing files are played,
    // since those can log lines of their own.
    EXPECT_EQ(engine::createDeviceSoundBackend(&why), nullptr);
    EXPECT_FALSE(why.empty());
    auto backend = engine::createDefaultSoundBackend();
    ASSERT_TRUE(backend);
    EXPECT_STREQ(backend->name(), "silent");
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.count("audio:"), 1);

    SoundEngine engine(std::move(backend));
    engine.playBackgroundMusic("/nowhere/background.mp3", true);
    EXPECT_EQ(engine.playEffect("/nowhere/8.MP3"), 0u);
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
}

// SDL's disk driver writes what the device plays to a file: the sound really got mixed out.
TEST(SoundDevice, PlaysThroughTheSdlDevice) {
    std::string dir = soundtest::tempDir();
    std::string tone = dir + "/tone.wav", out = dir + "/out.raw";
    ASSERT_TRUE(soundtest::writeTone(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.1));
    ScopedAudioDriver driver("disk");
    // Set before the backend is created, because SDL reads the name when it opens the disk device.
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
        // The inner scope destroys the engine, and the backend it owns, before the output file is
        // read.
        std::string why;
        auto backend = engine::createDeviceSoundBackend(&why);
        if (!backend) GTEST_SKIP() << "SDL has no disk audio driver: " << why;
        EXPECT_STREQ(backend->name(), "device");
        SoundEngine engine(std::move(backend));
        engine.playBackgroundMusic(tone, false);
        EXPECT_TRUE(engine.isBackgroundMusicPlaying());
        // The device plays in real time; give a 0.1 s track a generous while to end.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The deadline turns a track that never ends into a failure of the next check instead of a
        // hang.
        while (engine.isBackgroundMusicPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(engine.isBackgroundMusicPlaying()) << "a one-shot track ends by itself";
    }
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(out, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string raw = ss.str();
    // The raw bytes are read as floats; the division drops an incomplete last sample, and memcpy
    // avoids reading floats from a misaligned buffer.
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    float peak = 0;
    size_t loud = 0;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
        if (std::fabs(s) > 0.1f) ++loud;
    }
    EXPECT_NEAR(peak, 0.5f, 0.01f) << "the tone reached the device at its own level";
    // About 0.1 s of sine in both channels: 8820 samples, ~80% of them above 0.1.
    EXPECT_GT(loud, 6000u);
    // 0.1 s at 44.1 kHz is 4410 frames, or 8820 samples over two channels. A 0.5 sine exceeds 0.1
    // for roughly 87% of its period, about 7700 samples. A track played twice would give some
    // 15400 and break this bound.
    EXPECT_LT(loud, 8820u);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
