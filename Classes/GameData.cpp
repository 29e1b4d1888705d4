/*
 * Keeps the player's progress, currencies, artifacts and level definitions in one shared object
 * and mirrors the persistent part to the record store. The first shared() builds the object and
 * loads it; after that the setters of persistent values bring most of them into range, change the
 * member and write its key together. Artifacts differ: they are gathered in memory and written by
 * saveData(), which then flushes the store. Lightning is tied to a time stamp, so its setter, the
 * refill and the payment of a round keep amount and stamp in step. A round's winnings wait in a
 * key of their own until they are paid.
 */
#include "GameData.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "LightningRefill.h"
#include "Tool.h"
#include "TreasureGoods.h"
#include "engine/asset/Plist.h"
#include "engine/base/Clock.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "extension/advance/UserRecord.h"

GameData* GameData::m_pSingleInstance = nullptr;
// m_unreadGoods has kGoodsCount entries but is indexed by loops up to TreasureGoods::kTypeCount,
// so the two counts must stay equal.
static_assert(GameData::kGoodsCount == TreasureGoods::kTypeCount);

namespace {

// The record store is looked up on every use rather than kept: the close sequence destroys
// it before the game data, and a kept pointer would then dangle.
UserRecord* record() { return UserRecord::shared(); }

// Each name serves twice in initParticleData: as the file name under particle/ and as the key in
// the particle dictionary.
constexpr const char* kParticleNames[] = {"bomb1",     "bomb2",     "bomb3",     "stone2",
                                          "stone6",    "dustParticle", "randomParticle", "liuxing",
                                          "shizi_v_2", "shizi_v_1", "shizi_h_2", "shizi_h_1"};

// Returned by reference from getPlaceInfo when there is no dictionary, so it has to outlive the
// call.
const engine::Value kNullValue;

// A saved text that is not a number is said once and left in the store as it is: only the
// player's own play writes the key again.
void reportUnreadable(const std::string& key, const char* usedInstead) {
    engine::log("GameData: saved value of \"%s\" cannot be read; it is left as it is and %s is used", key.c_str(),
                usedInstead);
}

// A saved value outside what the game can produce comes from a damaged or edited save; it is
// brought into range and reported rather than carried into the game.
int loadClamped(const std::string& key, int defaultValue, int low, int high) {
    int v = defaultValue;
    if (!record()->loadInt(key, v, defaultValue)) {
        reportUnreadable(key, std::to_string(defaultValue).c_str());
        return defaultValue;
    }
    // The corrected value is returned but not written back; the store keeps the old text until a
    // setter writes the key. With the range -1..3, a saved 7 is used as 3.
    int clamped = std::clamp(v, low, high);
    if (clamped != v)
        engine::log("GameData: saved value %d of \"%s\" is outside %d..%d; using %d", v, key.c_str(), low,
                    high, clamped);
    return clamped;
}

}  // namespace

GameData* GameData::shared() {
    if (!m_pSingleInstance) {
        // The pointer is set before initData runs, so a call to shared() during loading gets this
        // same object instead of starting a second load.
        m_pSingleInstance = new GameData();
        m_pSingleInstance->initData();
    }
    return m_pSingleInstance;
}

void GameData::purgeShared() {
    // Nothing is saved here: artifact changes since the last saveData() are lost, and the next
    // shared() loads everything again from the store.
    delete m_pSingleInstance;
    m_pSingleInstance = nullptr;
}

GameData::GameData()
    : m_diamondSpecies(engine::Array::create()),
      m_levelDictionary(engine::Dictionary::create()),
      m_particleDictionary(engine::Dictionary::create()),
      m_unknownGoodsData(engine::Array::create()),
      m_treasureGoods(engine::Array::create()) {
    record();
    // The state before loading: index 0 at -1 means locked, index 1 is a depth record of 0. The
    // first level is then opened, as initLayerData also guarantees for loaded data.
    for (auto& place : m_layerData)
        for (auto& level : place) {
            level[0] = -1;
            level[1] = 0;
        }
    m_layerData[0][0][0] = 0;
    std::fill(std::begin(m_unreadGoods), std::end(m_unreadGoods), -1);
}

GameData::~GameData() = default;

std::string GameData::layerDataKey(int place, int layer, int index) {
    char key[48];
    // Place and index take one digit each, so the key stays unique although the layer takes one or
    // two: place 1, layer 12, index 0 gives "layerData:1120". A changed format, or ten places or
    // more, would break the match with saved progress.
    std::snprintf(key, sizeof key, "layerData:%d%d%d", place, layer, index);
    return key;
}

std::string GameData::goodsKey(int index) {
    char key[32];
    std::snprintf(key, sizeof key, "goods_info%d", index);
    return key;
}

void GameData::initData() {
    // The order matters: initLayerData loads the lightning amount, loadLightningStamp compares
    // that amount with the cap, and refillLightning needs both. Unpaid winnings are just read
    // here; payUnpaidRound pays them.
    initLayerData();
    initParticleData();
    loadTreasureGoods();
    loadLightningStamp();
    loadUnpaidWinnings();
    if (const int back = refillLightning(); back > 0)
        engine::log("GameData: %d lightning came back while the game was closed", back);
}

void GameData::loadLightningStamp() {
    const int64_t now = engine::Clock::wallSeconds();
    // Serves as the default that tells a missing stamp from a saved one, because no real clock
    // time has this value.
    constexpr int64_t kAbsent = INT64_MIN;
    if (!record()->loadInt64(kLightningStampKey, m_lightningStamp, kAbsent)) {
        reportUnreadable(kLightningStampKey, "the time of this start");
        m_lightningStamp = now;
    } else if (m_lightningStamp == kAbsent) {
        // A save from before lightning came back with time counts from its first start since.
        m_lightningStamp = now;
        // Saved at once so that the next start counts from this moment too. At or above the cap
        // there is nothing to count, and setTotalLightning writes the stamp when the amount drops
        // below it.
        if (m_totalLightning < lightningrefill::kRefillCap) record()->saveInt64(kLightningStampKey, now);
    }
}

void GameData::loadUnpaidWinnings() {
    engine::Array* saved = engine::Array::create();
    const bool readable = record()->loadIntegerArray(kUnpaidRoundKey, saved);
    m_unpaid = {};
    m_hasUnpaid = false;
    // An empty list is the normal state after a payment, as saveUnpaidWinnings writes one when
    // nothing is owed.
    if (saved->empty() && readable) return;
    const auto item = [saved](std::size_t i) { return saved->at<engine::Integer>(i)->getValue(); };
    // The count is tested before the items, so item() is not reached for a list of the wrong
    // length.
    if (!readable || saved->count() != 2 || item(0) < 0 || item(1) < 0) {
        // Left in the store as it is; the next round's end writes it again.
        reportUnreadable(kUnpaidRoundKey, "nothing unpaid");
        return;
    }
    m_unpaid = {item(0), item(1)};
    m_hasUnpaid = true;
}

void GameData::saveUnpaidWinnings() {
    engine::Array* list = engine::Array::create();
    // The order gold, then lightning is what loadUnpaidWinnings expects. Without unpaid winnings
    // the list stays empty, which overwrites the paid amounts in the store.
    if (m_hasUnpaid) {
        list->addObject(engine::Integer::create(m_unpaid.gold));
        list->addObject(engine::Integer::create(m_unpaid.lightning));
    }
    record()->saveIntegerArray(kUnpaidRoundKey, list);
}

void GameData::recordRoundWinnings(int gold, int lightning) {
    // The sum is made in long long so that it cannot overflow before it is capped: 9999990 unpaid
    // plus 50 gives 9999999. A negative amount counts as 0 and takes nothing from what is already
    // owed.
    m_unpaid.gold = int(std::clamp<long long>(static_cast<long long>(m_unpaid.gold) + std::max(gold, 0), 0, kMaxGold));
    m_unpaid.lightning =
        int(std::clamp<long long>(static_cast<long long>(m_unpaid.lightning) + std::max(lightning, 0), 0, kMaxLightning));
    m_hasUnpaid = true;
    saveUnpaidWinnings();
}

GameData::Winnings GameData::payRoundWinnings() {
    // Copied first, because the member is cleared below while the caller still gets the amounts
    // that were paid.
    const Winnings paid = m_hasUnpaid ? m_unpaid : Winnings{};
    // Time below the cap counts up to the payment, before the reward may lift it above.
    refillLightning();
    // The batch holds the new totals and the cleared unpaid key together. Written apart, a stop
    // between them could pay the round again at the next start or lose it.
    UserRecord::Batch batch;
    if (m_hasUnpaid) {
        setTotalGold(m_totalGold + paid.gold);
        setTotalLightning(m_totalLightning + paid.lightning);
    }
    m_unpaid = {};
    m_hasUnpaid = false;
    saveUnpaidWinnings();
    return paid;
}

void GameData::payUnpaidRound() {
    if (!m_hasUnpaid) return;
    const Winnings paid = payRoundWinnings();
    // Flushes the payment at once instead of waiting for the next regular save.
    saveData();
    engine::log("GameData: a round that ended before its results were shown is paid now: %d gold, %d lightning",
                paid.gold, paid.lightning);
}

int GameData::refillLightning() {
    using namespace lightningrefill;
    const State before{m_totalLightning, m_lightningStamp};
    const State after = refill(before, engine::Clock::wallSeconds());
    // At or above the cap nothing is counted, and the stamp is written when lightning drops.
    if (before.lightning >= kRefillCap) {
        // Kept in memory without a save; the amount does not change, so the result is 0.
        m_lightningStamp = after.stamp;
        return 0;
    }
    // Skips the write when nothing moved, which matters because the counters call this repeatedly.
    // A stamp that changes without a gain is still saved.
    if (after.lightning == before.lightning && after.stamp == before.stamp) return 0;
    // Amount and stamp go out together. If the amount alone were stored, the next start would
    // count the same stretch of time a second time.
    UserRecord::Batch batch;
    m_totalLightning = after.lightning;
    record()->saveInt("totalLightning", m_totalLightning);
    m_lightningStamp = after.stamp;
    record()->saveInt64(kLightningStampKey, m_lightningStamp);
    return after.lightning - before.lightning;
}

int GameData::lightningWait() const {
    const int64_t wait =
        lightningrefill::secondsToNext({m_totalLightning, m_lightningStamp}, engine::Clock::wallSeconds());
    // Limits a long wait to what an int holds; the -1 for "no wait applies" passes through
    // unchanged.
    return int(std::min<int64_t>(wait, INT_MAX));
}

int GameData::lightningWaitFor(int amount) const {
    const int64_t wait =
        lightningrefill::secondsUntil({m_totalLightning, m_lightningStamp}, amount, engine::Clock::wallSeconds());
    return int(std::min<int64_t>(wait, INT_MAX));
}

void GameData::initLayerData() {
    for (int p = 0; p < kPlaceCount; ++p)
        for (int l = 0; l < kLayerCount; ++l) {
            // Stars 0..3, or -1 while locked; the first level is always open.
            const bool first = p == 0 && l == 0;
            // The first level has 0 as its default and its lower bound, so even a saved -1 cannot
            // lock it. Other levels accept -1..3.
            m_layerData[p][l][0] = loadClamped(layerDataKey(p, l, 0), first ? 0 : -1, first ? 0 : -1, kMaxStars);
            m_layerData[p][l][1] = loadClamped(layerDataKey(p, l, 1), 0, 0, INT_MAX);
        }
    // These are the highest valid indices, 19 and 3, not counts. They must be set before the next
    // step, which uses m_totalPlace as the upper bound for the unlocked place.
    m_totalLayer = kLayerCount - 1;
    m_totalPlace = kPlaceCount - 1;

    m_unlockMaxPlace = loadClamped("unLockMaxPalce", 0, 0, m_totalPlace);
    m_virtualMoney = loadClamped("virtualMoney", 100, 0, kMaxVirtualMoney);
    m_totalGold = loadClamped("totalGold", 10000, 0, kMaxGold);
    m_maxTime = loadClamped("maxTime", 60, 0, INT_MAX);
    if (!record()->loadBool("passAllLayer", m_isPassAllLayer, false)) reportUnreadable("passAllLayer", "false");
    m_totalLightning = loadClamped("totalLightning", 50, 0, kMaxLightning);

    const std::string path = Tool::getFullPath("layer/leveldata.plist");
    std::string error;
    std::optional<engine::Value> root = engine::readPlistFile(path, &error);
    if (!root) {
        engine::log("GameData: no level data (%s); levels use their defaults", error.c_str());
        // An empty dictionary replaces any earlier one, so lookups find no entry and getLevelTime
        // and prepareDiamondSpecies fall back to their defaults.
        setLevelDictionary(engine::Dictionary::create());
    } else if (root->getType() != engine::Value::Type::Map) {
        engine::log("GameData: level data %s is not a dictionary; levels use their defaults", path.c_str());
        setLevelDictionary(engine::Dictionary::create());
    } else {
        setLevelDictionary(engine::Dictionary::createWithValueMap(root->asValueMap()));
    }
}

void GameData::initParticleData() {
    if (!m_particleDictionary) m_particleDictionary = engine::Dictionary::create();
    for (const char* name : kParticleNames) {
        std::string error;
        std::optional<engine::Value> list =
            engine::readPlistFile(Tool::getFullPath(std::string("particle/") + name + ".plist"), &error);
        if (!list) {
            engine::log("GameData: particle \"%s\" left out (%s)", name, error.c_str());
            // One missing or broken list leaves out just that name; the others are still loaded.
            continue;
        }
        m_particleDictionary->setValue(name, std::move(*list));
    }
}

void GameData::loadTreasureGoods() {
    m_treasureGoods = engine::Array::create();
    for (int i = 0; i < TreasureGoods::kTypeCount; ++i) {
        engine::Array* saved = engine::Array::create();
        m_unreadGoods[i] = -1;
        if (!record()->loadIntegerArray(goodsKey(i), saved)) {
            // Kept out of every save until the player's own play adds to this artifact.
            reportUnreadable(goodsKey(i), "an artifact without fragments");
            saved->removeAllObjects();
            // Zero is the number of fragments the artifact now starts with. saveData compares
            // against it and leaves the key alone until the count differs.
            m_unreadGoods[i] = 0;
        }
        int type = i;
        if (!saved->empty()) {
            // The last entry is the artifact's own index, the rest are fragments: for artifact 3,
            // the list 0, 2, 3 means fragments 0 and 2.
            type = saved->at<engine::Integer>(saved->count() - 1)->getValue();
            saved->removeLastObject();
            // Every save closes the list with its own index; anything else is damage.
            if (type != i) {
                engine::log("GameData: \"%s\" names artifact %d; kept as artifact %d", goodsKey(i).c_str(),
                            type, i);
                // The key decides, since getTreasureGoods uses the type as the position in
                // m_treasureGoods.
                type = i;
            }
        }
        TreasureGoods* goods = TreasureGoods::createWithType(type);
        // Only fragments the artifact has, each once, and no more than it needs: anything else
        // would make it incomplete for ever (addFragment never gets past a full list).
        std::vector<bool> held(std::size_t(std::max(goods->getMaxFragmentsNum(), 0)), false);
        int dropped = 0;
        for (const auto& item : *saved) {
            const int fragment = static_cast<engine::Integer*>(item.get())->getValue();
            // For an artifact of four fragments, saved entries 0, 2, 2, 9 keep 0 and 2 and drop
            // two: the second 2 is a repeat and 9 is past the end. The range is tested before held
            // is indexed.
            if (fragment < 0 || fragment >= int(held.size()) || held[std::size_t(fragment)]) {
                ++dropped;
                continue;
            }
            held[std::size_t(fragment)] = true;
            goods->getFragments()->addObject(engine::Integer::create(fragment));
        }
        if (dropped > 0)
            engine::log("GameData: \"%s\" held %d fragment entries that artifact %d does not have or repeats; "
                        "dropped", goodsKey(i).c_str(), dropped, i);
        m_treasureGoods->addObject(goods);
    }
}

void GameData::saveData() {
    for (int i = 0; i < TreasureGoods::kTypeCount; ++i) {
        TreasureGoods* goods = getTreasureGoods(i);
        if (!goods) continue;
        // The stored text was unreadable and no fragment has been added since, so writing now
        // would replace it with an empty artifact.
        if (m_unreadGoods[i] >= 0 && goods->getFragmentsNum() == m_unreadGoods[i]) continue;
        m_unreadGoods[i] = -1;
        // The closing index goes onto a new list; added to the artifact's own list it would count
        // as a fragment.
        engine::Array* list = engine::Array::createWithArray(goods->getFragments());
        list->addObject(engine::Integer::create(i));
        record()->saveIntegerArray(goodsKey(i), list);
    }
    record()->over();
}

TreasureGoods* GameData::getTreasureGoods(int type) const {
    // A negative type must be stopped before the cast to size_t, which would turn it into a huge
    // index.
    if (type < 0 || !m_treasureGoods) return nullptr;
    return m_treasureGoods->at<TreasureGoods>(std::size_t(type));
}

void GameData::setCurLayer(int layer) {
    if (layer < 0) return;
    if (layer <= m_totalLayer) {
        m_curLayer = layer;
        return;
    }
    // Without a positive layer count the walk onward would never end.
    if (m_totalLayer <= 0) return;
    // Each step past the last layer unlocks the next place and goes TotalLayer layers back.
    // Counted rather than walked: a huge value must not recurse or loop for long, and unlocks
    // past the last place are ignored anyway.
    const int steps = (layer - 1) / m_totalLayer;
    for (int i = 0; i < std::min(steps, m_totalPlace + 2); ++i) setUnlockMaxPlace(m_unlockMaxPlace + 1);
    m_curLayer = layer - steps * m_totalLayer;
}

void GameData::setCurPlace(int place) {
    if (place >= 0 && place <= m_totalPlace) m_curPlace = place;
}

void GameData::setUnlockMaxPlace(int place) {
    // Ignoring values past the last place is what lets setCurLayer ask for more unlocks than there
    // are places. A lower place than the present one is accepted and saved.
    if (place < 0 || place > m_totalPlace) return;
    m_unlockMaxPlace = place;
    record()->saveInt("unLockMaxPalce", place);
}

void GameData::setVirtualMoney(int v) {
    m_virtualMoney = v <= 0 ? 0 : std::min(v, kMaxVirtualMoney);
    record()->saveInt("virtualMoney", m_virtualMoney);
}

void GameData::setTotalGold(int v) {
    m_totalGold = std::clamp(v, 0, kMaxGold);
    record()->saveInt("totalGold", m_totalGold);
}

void GameData::setTotalLightning(int v) {
    const int before = m_totalLightning;
    m_totalLightning = v <= 0 ? 0 : std::min(v, kMaxLightning);
    // Dropping below the refill's cap starts its count, saved together with the new amount.
    UserRecord::Batch batch;
    record()->saveInt("totalLightning", m_totalLightning);
    // The stamp restarts only when the amount crosses the cap downwards. Spending while already
    // below it keeps the running stamp, so time already waited is not lost.
    if (before >= lightningrefill::kRefillCap && m_totalLightning < lightningrefill::kRefillCap) {
        m_lightningStamp = engine::Clock::wallSeconds();
        record()->saveInt64(kLightningStampKey, m_lightningStamp);
    }
}

void GameData::setMaxLightning(int v) {
    if (v >= 0) m_maxLightning = v;
}

void GameData::setRemaindTime(int seconds) {
    m_remaindTime = seconds;
    if (m_remaindTime < 0) m_remaindTime = 0;
    // Set the maximum first: with m_maxTime at 60, a request for 120 seconds is cut to 60.
    if (m_remaindTime > m_maxTime) m_remaindTime = m_maxTime;
}

void GameData::setMaxTime(int seconds) {
    m_maxTime = seconds;
    record()->saveInt("maxTime", seconds);
}

void GameData::setIsPassAllLayer(bool v) {
    m_isPassAllLayer = v;
    record()->saveBool("passAllLayer", v);
}

bool GameData::inTable(int place, int layer) const {
    return place >= 0 && place < kPlaceCount && layer >= 0 && layer < kLayerCount;
}

void GameData::setLayerData(int place, int layer, int index, int value) {
    if (place < 0 || place > m_totalPlace || layer < 0 || layer > m_totalLayer || index < 0 || index > 1)
        return;
    // TotalPlace and TotalLayer are plain properties; the table itself has fixed bounds.
    if (!inTable(place, layer)) return;
    m_layerData[place][layer][index] = value;
    record()->saveInt(layerDataKey(place, layer, index), value);
}

bool GameData::isLevelUnlocked(int place, int layer) const {
    return inTable(place, layer) && m_layerData[place][layer][0] != -1;
}

int GameData::getLevelObtainStar(int place, int layer) const {
    // A locked level is stored as -1 and must count as 0, or it would reduce the sum in
    // getObtainStarTotal.
    return inTable(place, layer) ? std::max(0, m_layerData[place][layer][0]) : 0;
}

int GameData::getLevelMaxDigDepth(int place, int layer) const {
    return inTable(place, layer) ? m_layerData[place][layer][1] : 0;
}

int GameData::getObtainStarTotal(int lastPlace) const {
    long long total = 0;
    // A lastPlace beyond the table is cut to the last place; a negative one skips the loop and
    // gives 0.
    for (int p = 0; p <= std::min(lastPlace, kPlaceCount - 1); ++p)
        for (int l = 0; l < kLayerCount; ++l) total += getLevelObtainStar(p, l);
    return int(std::min<long long>(total, INT_MAX));
}

void GameData::addUnknownGoodsData(engine::Array* find) {
    if (!m_unknownGoodsData) m_unknownGoodsData = engine::Array::create();
    m_unknownGoodsData->addObject(find);
}

const engine::Value& GameData::getPlaceInfo(int place) const {
    if (!m_levelDictionary) return kNullValue;
    // Keys in the level data count from 1, so place 0 is "BigLevel1"; getLevelInfo does the same
    // with "SmallLevel1" for layer 0.
    return m_levelDictionary->valueForKey("BigLevel" + std::to_string(place + 1));
}

const engine::Value& GameData::getLevelInfo(int place, int layer) const {
    return getPlaceInfo(place)["SmallLevel" + std::to_string(layer + 1)];
}

int GameData::getNeedStarNumber(int place) const { return getPlaceInfo(place)["need_star_number"].asInt(0); }

int GameData::getLevelTime(int place, int layer) const {
    int time = getLevelInfo(place, layer)["time"].asInt(0);
    // Zero stands for a missing entry, so a level that states 0 also gets the default of 120
    // seconds.
    return time == 0 ? kDefaultLevelTime : time;
}

void GameData::prepareDiamondSpecies(int place, int layer) {
    // The table's order is the order of the resulting list, not that of the codes: a level with
    // green and red set gives 3, then 0.
    static constexpr std::pair<const char*, int> kFlags[] = {
        {"red", 3}, {"blue", 1}, {"green", 0}, {"yellow", 2}, {"purple", 4}};
    const engine::Value& level = getLevelInfo(place, layer);
    engine::Array* species = engine::Array::create();
    for (auto [flag, colour] : kFlags)
        if (level[flag].asBool(false)) species->addObject(engine::Integer::create(colour));
    if (species->empty())
        for (int colour : {0, 1, 2}) species->addObject(engine::Integer::create(colour));
    // Refilled in place: screens may hold the array they got earlier.
    if (!m_diamondSpecies) m_diamondSpecies = engine::Array::create();
    m_diamondSpecies->removeAllObjects();
    m_diamondSpecies->addObjectsFromArray(species);
}
