// Audio: the game's only door to the sound engine. Maps sound ids (0 the looping background
// music, 1..17 short effects) to their files, plays them while sound is switched on, keeps
// the handle of each effect's last play, and holds the music and effects switches.
#pragma once

#include <array>
#include <string>

class Audio {
public:
    static constexpr int kMusicId = 0;
    static constexpr int kEffectCount = 17;

    static Audio* shared();
    static void purgeShared();

    virtual ~Audio();

    // Ends the engine's sound engine.
    void end();
    // Once, at the first loading: settles the switches and preloads every sound. A switch the
    // player saved holds; only when none was saved does the host's answer decide.
    void loadMusic();
    // Reads the saved switches (on when absent) and keeps them over the host's answer.
    void initMusicEnable();

    void play(int id);
    // Nothing while effects are off, the music included; ids outside 0..17 are ignored.
    void play(int id, bool loop);
    // The music, or the last play of an effect.
    void pause(int id);
    // The clock's tick in a round's last seconds (an effect beside the numbered ones): nothing
    // while effects are off.
    void playClockTick();
    static constexpr const char* kClockTickFile = "sound/tick.mp3";

    bool IsSoundBg() const { return m_soundBg; }
    bool isSoundEff() const { return m_soundEff; }
    // Both save their switch at once (without flushing).
    void setSoundBg(bool flag);
    void setSoundEff(bool flag);

    std::string getFullPath(const std::string& name) const;
    // The relative file of a sound id, empty outside 0..17.
    static const char* fileForId(int id);

private:
    Audio() = default;

    bool m_soundBg = true;
    bool m_soundEff = true;
    bool m_flagsLoaded = false;
    std::array<unsigned, kEffectCount> m_effectHandles{};

    static Audio* m_pInstance;
};
