/*
 * Turns sound ids into files and passes them to the sound engine, subject to two switches that are
 * saved under their own keys. loadMusic settles the switches from the saved values or the host's
 * answer, then preloads the sounds. Playing an effect stores its handle, which a later pause of
 * the same id uses.
 */
#include "Audio.h"

#include "JniMethods.h"
#include "Tool.h"
#include "engine/audio/SoundEngine.h"
#include "engine/store/KeyValueStore.h"
#include "extension/advance/UserRecord.h"

Audio* Audio::m_pInstance = nullptr;

namespace {

// The index is the sound id: 0 is the music and 1 to 17 are the effects. Play, preload and
// fileForId index it directly, so reordering entries changes which sound an id plays.
constexpr const char* kFiles[18] = {
    "sound/background.mp3", "sound/1.MP3",  "sound/2.MP3",  "sound/3.MP3",
    "sound/4.MP3",          "sound/5.MP3",  "sound/6.MP3",  "sound/7.MP3",
    "sound/8.MP3",          "sound/9.MP3",  "sound/10.MP3", "sound/11.MP3",
    "sound/12.MP3",         "sound/13.MP3", "sound/add_score_1.mp3", "sound/game_win.mp3",
    "sound/unlock_something.mp3", "sound/tower_up.caf",
};

constexpr const char* kMusicKey = "isSoundBg";
constexpr const char* kEffectsKey = "isSoundEff";

engine::SoundEngine& sound() { return engine::SoundEngine::shared(); }

// One saved switch is enough to keep the host's answer out; the other then loads with its default,
// on.
bool hasSavedSwitch() {
    auto& store = engine::KeyValueStore::shared();
    return store.getRaw(kMusicKey).has_value() || store.getRaw(kEffectsKey).has_value();
}

}  // namespace

Audio* Audio::shared() {
    if (!m_pInstance) m_pInstance = new Audio();
    return m_pInstance;
}

// Deleting the object also ends the sound engine through the destructor. A later shared() builds a
// new object with both switches on until they are loaded again.
void Audio::purgeShared() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

Audio::~Audio() { end(); }

void Audio::end() { engine::SoundEngine::end(); }

const char* Audio::fileForId(int id) { return id >= 0 && id <= kEffectCount ? kFiles[id] : ""; }

std::string Audio::getFullPath(const std::string& name) const { return Tool::getFullPath(name); }

void Audio::initMusicEnable() {
    UserRecord* record = UserRecord::shared();
    record->loadBool(kMusicKey, m_soundBg, true);
    record->loadBool(kEffectsKey, m_soundEff, true);
    m_flagsLoaded = true;
}

void Audio::loadMusic() {
    bool hostSaysOn = JniMethods::isMusicEnable();
    if (!m_flagsLoaded && hasSavedSwitch()) initMusicEnable();
    // The host's answer sets both switches but is not saved here, so it does not count as the
    // player's choice at the next start.
    if (!m_flagsLoaded) {
        m_soundEff = hostSaysOn;
        m_soundBg = hostSaysOn;
    }
    for (int id = 1; id <= 13; ++id) sound().preloadEffect(getFullPath(kFiles[id]));
    sound().preloadBackgroundMusic(getFullPath(kFiles[kMusicId]));
    for (int id = 14; id <= kEffectCount; ++id) sound().preloadEffect(getFullPath(kFiles[id]));
    sound().preloadEffect(getFullPath(kClockTickFile));
}

void Audio::playClockTick() {
    if (m_soundEff) sound().playEffect(getFullPath(kClockTickFile), false);
}

void Audio::play(int id) { play(id, false); }

void Audio::play(int id, bool loop) {
    if (!m_soundEff) return;
    if (id == kMusicId) {
        sound().playBackgroundMusic(getFullPath(kFiles[kMusicId]), loop);
    } else if (id >= 1 && id <= kEffectCount) {
        // Effect ids start at 1 and slots at 0, so id 17 uses slot 16. A second play overwrites
        // the handle of the first.
        m_effectHandles[id - 1] = sound().playEffect(getFullPath(kFiles[id]), loop);
    }
}

void Audio::pause(int id) {
    if (id == kMusicId) {
        sound().pauseBackgroundMusic();
    } else if (id >= 1 && id <= kEffectCount) {
        // Handles start at zero, so an effect that was never played is skipped.
        if (unsigned handle = m_effectHandles[id - 1]) sound().pauseEffect(handle);
    }
}

void Audio::setSoundBg(bool flag) {
    m_soundBg = flag;
    UserRecord::shared()->saveBool(kMusicKey, flag);
}

void Audio::setSoundEff(bool flag) {
    m_soundEff = flag;
    UserRecord::shared()->saveBool(kEffectsKey, flag);
}
