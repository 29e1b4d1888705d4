/*
 * Checks how the game's sound switches, effect ids and saved settings behave, with a recording
 * backend in place of real audio output. Short silent files stand in for the sounds, and a host
 * method registered in the Java bridge stands in for the phone's own sound setting. Each test
 * drives the Audio singleton, then reads the recorder's events or the raw store. Purging only
 * Audio acts as a restart, because the store keeps what was saved.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Audio.h"
#include "JniMethods.h"
#include "engine/asset/FileUtils.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/store/KeyValueStore.h"
#include "extension/advance/UserRecord.h"

namespace {

namespace fs = std::filesystem;
using engine::RecordingSoundBackend;
using engine::SoundEngine;

// A short silent 16-bit WAV, whatever name it is given: the decoder reads the content.
void writeWav(const fs::path& path) {
    // 441 samples at 44100 Hz last 10 ms and take 882 bytes, so the RIFF size field is 36 + 882 =
    // 918. The byte rate 88200 is 44100 samples of 2 bytes. Integers go out in the machine's own
    // byte order, which must be little-endian for a valid WAV.
    fs::create_directories(path.parent_path());
    const uint32_t samples = 441, dataBytes = samples * 2;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4); u32(36 + dataBytes); f.write("WAVE", 4);
    f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(44100); u32(88200); u16(2); u16(16);
    f.write("data", 4); u32(dataBytes);
    std::string silence(dataBytes, '\0');
    f.write(silence.data(), dataBytes);
}

class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("cairnfolds-audio-" + std::to_string(::getpid()));
        // The bound is inclusive: id 0 is the background music and the effects follow it.
        for (int id = 0; id <= Audio::kEffectCount; ++id) writeWav(dir_ / Audio::fileForId(id));
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    void SetUp() override {
        savedPaths_ = engine::FileUtils::shared().getSearchPaths();
        engine::FileUtils::shared().setSearchPaths({dir_.string()});
        // Installed before the engine is ended, so that the engine the test then uses is built
        // with a recorder.
        SoundEngine::setBackendFactory([] { return std::make_unique<RecordingSoundBackend>(); });
        SoundEngine::end();
        // Store, record and Audio are dropped together; a switch left from an earlier test would
        // otherwise decide what loadMusic gives here.
        engine::KeyValueStore::purgeShared();
        UserRecord::purge();
        Audio::purgeShared();
        engine::JavaBridge::clearRegistry();
    }
    void TearDown() override {
        Audio::purgeShared();
        UserRecord::purge();
        engine::KeyValueStore::purgeShared();
        engine::JavaBridge::clearRegistry();
        SoundEngine::setBackendFactory(nullptr);
        engine::FileUtils::shared().setSearchPaths(savedPaths_);
    }
    static RecordingSoundBackend& recorder() {
        // The cast is unchecked and holds only while the backend came from the factory set in
        // SetUp.
        return static_cast<RecordingSoundBackend&>(SoundEngine::shared().backend());
    }
    static void hostAnswers(bool on) {
        // Registering again replaces the earlier answer, which lets one test change the host's
        // mind between two starts.
        engine::JavaBridge::registerStaticMethod(JniMethods::kHostClass, "isMusicEnable", "()Z",
                                                 std::function<bool()>([on] { return on; }));
    }

    static fs::path dir_;
    std::vector<std::string> savedPaths_;
};
fs::path AudioTest::dir_;

TEST_F(AudioTest, EffectsOffSilencesEverySoundTheMusicIncluded) {
    Audio* audio = Audio::shared();
    audio->setSoundEff(false);
    // The music switch is still on, so the silence below comes from the effects switch alone.
    ASSERT_TRUE(audio->IsSoundBg());
    audio->play(0, true);
    audio->play(8);
    EXPECT_TRUE(recorder().events().empty());

    audio->setSoundEff(true);
    audio->play(0, true);
    EXPECT_EQ(recorder().musicPath(), (dir_ / "sound/background.mp3").string());
    EXPECT_TRUE(recorder().musicLooped());
}

TEST_F(AudioTest, PauseReachesOnlyTheLastPlayOfAnEffect) {
    Audio* audio = Audio::shared();
    audio->play(8);
    audio->play(8);
    ASSERT_EQ(recorder().events().size(), 2u);
    // Events are in play order, so the second handle belongs to the latest play, the one pause
    // must reach.
    unsigned first = recorder().events()[0].handle, second = recorder().events()[1].handle;
    ASSERT_NE(first, 0u);
    ASSERT_NE(first, second);
    audio->pause(8);
    EXPECT_FALSE(recorder().effect(first)->paused);
    EXPECT_TRUE(recorder().effect(second)->paused);
    EXPECT_EQ(recorder().effect(second)->path, (dir_ / "sound/8.MP3").string());
}

TEST_F(AudioTest, IdsOutsideTheTableAndUnplayedEffectsAreIgnored) {
    Audio* audio = Audio::shared();
    // One below the table, the first id past its end, and one far beyond.
    for (int id : {-1, 18, 1000}) {
        audio->play(id, true);
        audio->pause(id);
    }
    audio->pause(3);  // never played: nothing to pause
    EXPECT_TRUE(recorder().events().empty());
    // The last valid id; a count of one also proves the calls above left no event.
    audio->play(17, true);
    ASSERT_EQ(recorder().events().size(), 1u);
    EXPECT_EQ(recorder().events()[0].path, (dir_ / "sound/tower_up.caf").string());
    EXPECT_TRUE(recorder().events()[0].loop);
}

TEST_F(AudioTest, SwitchesAreSavedWithoutBeingReadBack) {
    Audio* audio = Audio::shared();
    audio->setSoundBg(false);
    EXPECT_EQ(engine::KeyValueStore::shared().getRaw("isSoundBg"), "false");
    // Each setter writes its own key only.
    EXPECT_FALSE(engine::KeyValueStore::shared().getRaw("isSoundEff").has_value());
    Audio::purgeShared();
    EXPECT_TRUE(Audio::shared()->IsSoundBg());  // a new instance starts on until loaded
}

TEST_F(AudioTest, HostDecidesOnlyUntilTheSwitchIsSaved) {
    hostAnswers(false);
    Audio::shared()->loadMusic();
    EXPECT_FALSE(Audio::shared()->IsSoundBg());
    EXPECT_FALSE(Audio::shared()->isSoundEff());
    // The host's answer is applied but not saved, so it is asked again at the next start.
    EXPECT_FALSE(engine::KeyValueStore::shared().getRaw("isSoundBg").has_value());

    // The player turns sound on; at the next start the host's "off" no longer decides.
    Audio::shared()->setSoundBg(true);
    Audio::shared()->setSoundEff(true);
    Audio::purgeShared();
    Audio::shared()->loadMusic();
    EXPECT_TRUE(Audio::shared()->IsSoundBg());
    EXPECT_TRUE(Audio::shared()->isSoundEff());

    // And a saved "off" holds against a host that says on.
    Audio::shared()->setSoundBg(false);
    Audio::shared()->setSoundEff(false);
    Audio::purgeShared();
    // The host now says on, so an "off" after loading can only come from the store.
    hostAnswers(true);
    Audio::shared()->loadMusic();
    EXPECT_FALSE(Audio::shared()->IsSoundBg());
    EXPECT_FALSE(Audio::shared()->isSoundEff());
}

TEST_F(AudioTest, HostWithoutTheQuestionLeavesSoundOn) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local list and must be removed before the test returns.
    int sink = engine::addLogSink([&](const std::string& l) { lines.push_back(l); });
    Audio::shared()->loadMusic();
    engine::removeLogSink(sink);
    EXPECT_TRUE(Audio::shared()->IsSoundBg());
    EXPECT_TRUE(Audio::shared()->isSoundEff());
    // The whole line must match, not just a part of it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "jni::函数不存在isMusicEnable()"), lines.end());
}

}  // namespace
