// GameData: the one model of the game. Holds the player's progress (stars and depth records
// of 4 places x 20 layers), the currencies, the twelve artifacts, the level and particle
// definitions and the values of the round in progress. Persisted values are written to
// their key the moment they change; saveData() writes the artifacts and flushes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Value.h"

class TreasureGoods;

class GameData {
public:
    static constexpr int kPlaceCount = 4;
    static constexpr int kLayerCount = 20;
    static constexpr int kMaxGold = 9999999;
    static constexpr int kMaxLightning = 9999999;
    static constexpr int kMaxVirtualMoney = 999999;
    static constexpr int kDefaultLevelTime = 120;
    static constexpr int kMaxStars = 3;
    static constexpr int kGoodsCount = 12;

    // The wall-clock second from which the next lightning is counted (LightningRefill.h).
    static constexpr const char* kLightningStampKey = "lightningRefillAt";
    // What the grade of a finished round will pay (gold, lightning), until it has paid it.
    static constexpr const char* kUnpaidRoundKey = "unpaidRound";

    static GameData* shared();
    // The instance, or nullptr before the first shared(): for the close, which must not build
    // the game data only to save it.
    static GameData* existing() { return m_pSingleInstance; }
    static void purgeShared();

    virtual int getTotalLayer() const { return m_totalLayer; }
    virtual void setTotalLayer(int v) { m_totalLayer = v; }
    virtual int getCurLayer() const { return m_curLayer; }
    // Past the last layer it moves on to the next place (unlocking it).
    virtual void setCurLayer(int layer);
    virtual int getTotalPlace() const { return m_totalPlace; }
    virtual void setTotalPlace(int v) { m_totalPlace = v; }
    virtual int getCurPlace() const { return m_curPlace; }
    virtual void setCurPlace(int place);
    virtual int getCurScore() const { return m_curScore; }
    virtual void setCurScore(int v) { m_curScore = v; }
    virtual int getTotalScore() const { return m_totalScore; }
    virtual void setTotalScore(int v) { m_totalScore = v; }
    virtual int getUnlockMaxPlace() const { return m_unlockMaxPlace; }
    virtual void setUnlockMaxPlace(int place);
    virtual bool getUnlockPlace() const { return m_unlockPlace; }
    virtual void setUnlockPlace(bool v) { m_unlockPlace = v; }
    virtual int getVirtualMoney() const { return m_virtualMoney; }
    virtual void setVirtualMoney(int v);
    virtual int getTotalGold() const { return m_totalGold; }
    virtual void setTotalGold(int v);
    virtual int getTotalDigGold() const { return m_totalDigGold; }
    virtual void setTotalDigGold(int v) { m_totalDigGold = v; }
    virtual int getTotalLightning() const { return m_totalLightning; }
    virtual void setTotalLightning(int v);
    virtual int getMaxLightning() const { return m_maxLightning; }
    virtual void setMaxLightning(int v);
    virtual int getTotalDigDiamond() const { return m_totalDigDiamond; }
    virtual void setTotalDigDiamond(int v) { m_totalDigDiamond = v; }
    // engine::Integer gem colours of the level being played.
    virtual engine::Array* getDiamondSpecies() const { return m_diamondSpecies.get(); }
    virtual void setDiamondSpecies(engine::Array* a) { m_diamondSpecies = a; }
    virtual engine::Dictionary* getLevelDictionary() const { return m_levelDictionary.get(); }
    virtual void setLevelDictionary(engine::Dictionary* d) { m_levelDictionary = d; }
    // Particle definitions (the contents of each particle list) by name.
    virtual engine::Dictionary* getParticleDictionary() const { return m_particleDictionary.get(); }
    virtual void setParticleDictionary(engine::Dictionary* d) { m_particleDictionary = d; }
    virtual int getRemaindTime() const { return m_remaindTime; }
    // Kept within 0..MaxTime.
    virtual void setRemaindTime(int seconds);
    virtual int getMaxTime() const { return m_maxTime; }
    virtual void setMaxTime(int seconds);
    virtual bool getIsDigUnknowGoods() const { return m_isDigUnknowGoods; }
    virtual void setIsDigUnknowGoods(bool v) { m_isDigUnknowGoods = v; }
    // One engine::Array per find of the round.
    virtual engine::Array* getUnknownGoodsData() const { return m_unknownGoodsData.get(); }
    virtual void setUnknownGoodsData(engine::Array* a) { m_unknownGoodsData = a; }
    virtual int getDigTimeStarNum() const { return m_digTimeStarNum; }
    virtual void setDigTimeStarNum(int v) { m_digTimeStarNum = v; }
    virtual int getLastDigDepth() const { return m_lastDigDepth; }
    virtual void setLastDigDepth(int v) { m_lastDigDepth = v; }
    virtual int getCurDigDepth() const { return m_curDigDepth; }
    virtual void setCurDigDepth(int v) { m_curDigDepth = v; }
    virtual bool getIsPassAllLayer() const { return m_isPassAllLayer; }
    virtual void setIsPassAllLayer(bool v);
    // The twelve TreasureGoods, index = artifact type.
    virtual engine::Array* getTreasureGoodsAwarded() const { return m_treasureGoods.get(); }
    virtual void setTreasureGoodsAwarded(engine::Array* a) { m_treasureGoods = a; }
    virtual int getPassStatus() const { return m_passStatus; }
    virtual void setPassStatus(int v) { m_passStatus = v; }
    virtual ~GameData();

    void initData();
    void initLayerData();
    void initParticleData();
    // Writes the artifacts and flushes every value written since the last flush.
    void saveData();

    // Lightning that came back with time since the last call, saved with its new time stamp.
    // Called at loading, by the counters, and before lightning is spent or paid.
    int refillLightning();
    // Seconds to the next lightning that time brings, or -1 at or above the refill's cap.
    int lightningWait() const;
    // Seconds until waiting brings the lightning to `amount`: 0 when it is there, -1 never.
    int lightningWaitFor(int amount) const;

    // A round's winnings between its end and its grade. Recording adds to what is unpaid and
    // saves at once (inside the caller's batch, with the round's record); paying adds it to gold
    // and lightning and clears it in one transaction, so nothing is paid twice.
    struct Winnings {
        int gold = 0;
        int lightning = 0;
    };
    void recordRoundWinnings(int gold, int lightning);
    bool hasUnpaidWinnings() const { return m_hasUnpaid; }
    Winnings payRoundWinnings();
    // At start-up: the winnings of a round whose grade never came (the program was stopped) are
    // paid now, once, and said in the log.
    void payUnpaidRound();

    // index 0: stars (-1 while locked); index 1: depth record. Out of range: nothing.
    void setLayerData(int place, int layer, int index, int value);
    bool isLevelUnlocked(int place, int layer) const;
    int getLevelObtainStar(int place, int layer) const;
    int getLevelMaxDigDepth(int place, int layer) const;
    // Stars over every layer of places 0..lastPlace.
    int getObtainStarTotal(int lastPlace) const;
    void addUnknownGoodsData(engine::Array* find);

    // The artifact of a type, or nullptr.
    TreasureGoods* getTreasureGoods(int type) const;

    // Level definitions; absent entries give null values and the defaults below.
    const engine::Value& getPlaceInfo(int place) const;
    const engine::Value& getLevelInfo(int place, int layer) const;
    // Stars needed over the unlocked places to unlock this place.
    int getNeedStarNumber(int place) const;
    // Seconds on the clock at the start of the round; 120 when the level gives none.
    int getLevelTime(int place, int layer) const;
    // Refills DiamondSpecies from the level's colour flags: red, blue, green, yellow, purple
    // in that order, or green, blue, yellow when the level allows none.
    void prepareDiamondSpecies(int place, int layer);

    static std::string layerDataKey(int place, int layer, int index);
    static std::string goodsKey(int index);

private:
    GameData();
    bool inTable(int place, int layer) const;
    void loadTreasureGoods();
    void loadLightningStamp();
    void loadUnpaidWinnings();
    void saveUnpaidWinnings();

    int m_totalLayer = 19;
    int m_curLayer = 0;
    int m_totalPlace = 3;
    int m_curPlace = 0;
    int m_curScore = 0;
    int m_totalScore = 0;
    int m_unlockMaxPlace = 0;
    bool m_unlockPlace = false;
    int m_virtualMoney = 100;
    int m_totalGold = 10000;
    int m_totalDigGold = 0;
    int m_totalLightning = 50;
    int64_t m_lightningStamp = 0;
    Winnings m_unpaid;
    bool m_hasUnpaid = false;
    int m_maxLightning = 0;
    int m_totalDigDiamond = 0;
    engine::RefPtr<engine::Array> m_diamondSpecies;
    engine::RefPtr<engine::Dictionary> m_levelDictionary;
    engine::RefPtr<engine::Dictionary> m_particleDictionary;
    int m_remaindTime = 60;
    int m_maxTime = 60;
    bool m_isDigUnknowGoods = true;
    engine::RefPtr<engine::Array> m_unknownGoodsData;
    int m_digTimeStarNum = 3;
    int m_lastDigDepth = 0;
    int m_curDigDepth = 0;
    bool m_isPassAllLayer = false;
    engine::RefPtr<engine::Array> m_treasureGoods;
    int m_passStatus = 0;

    int m_layerData[kPlaceCount][kLayerCount][2];
    // Per artifact: -1, or the fragment count it had when its saved text could not be read
    // (saveData leaves such a key alone while the count is unchanged).
    int m_unreadGoods[kGoodsCount];

    static GameData* m_pSingleInstance;
};
