/*
 * Checks the game's saved state and its level tables against a small asset folder in the temp
 * directory and a key-value store. Most tests follow one path: put values in the store through the
 * setters or as raw text, restart so that GameData reads them again, then compare the getters, the
 * raw store and the captured log lines. A restart destroys the GameData singleton, so a pointer
 * taken before it must be replaced by the one it returns. Each test begins with a wiped store and
 * ends with a count of live objects that must match the count at its start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "GameData.h"
#include "TreasureGoods.h"
#include "engine/asset/FileUtils.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "extension/advance/UserRecord.h"
#include "extension/utils/Base64.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

// Keys count from 1 while the getters count from 0, so SmallLevel2 of BigLevel1 is read as (0, 1).
// That level names its colours in another order than the game lists them, and BigLevel2 has a star
// need but no levels, which gives the tests an absent level to ask for.
const char* kLevelData = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>BigLevel1</key><dict>
    <key>need_star_number</key><string>0</string>
    <key>SmallLevel1</key><dict>
      <key>time</key><string>95</string>
      <key>red</key><false/><key>green</key><false/><key>blue</key><false/>
      <key>yellow</key><false/><key>purple</key><false/>
    </dict>
    <key>SmallLevel2</key><dict>
      <key>time</key><string>0</string>
      <key>purple</key><true/><key>green</key><true/><key>red</key><true/>
    </dict>
  </dict>
  <key>BigLevel2</key><dict><key>need_star_number</key><string>30</string></dict>
</dict></plist>)";

// Written out as bomb1 only, so other particle files are missing for the tests that look at
// missing files.
const char* kParticle = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>maxParticles</key><integer>40</integer></dict></plist>)";

class GameDataTest : public ::testing::Test {
protected:
    // The asset folder is shared by the whole suite and not changed by it; what differs between
    // tests lives in the store and the singletons.
    static void SetUpTestSuite() {
        // The process id keeps two runs at the same time from writing into, or removing, each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("cairnfolds-gamedata-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "layer");
        fs::create_directories(dir_ / "particle");
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a test can read it.
        std::ofstream(dir_ / "layer/leveldata.plist") << kLevelData;
        std::ofstream(dir_ / "particle/bomb1.plist") << kParticle;
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    void SetUp() override {
        savedPaths_ = engine::FileUtils::shared().getSearchPaths();
        // This has to come before the restart below, because GameData loads its dictionaries
        // through the search paths when it is created.
        engine::FileUtils::shared().setSearchPaths({dir_.string()});
        sink_ = engine::addLogSink([this](const std::string& l) { log_.push_back(l); });
        // Objects still waiting in the pool would be counted as live now and be gone at the end,
        // so the pool is emptied before the count is taken.
        engine::AutoreleasePool::shared().drain();
        liveAtStart_ = engine::Ref::liveCount();
        restart(true);
    }
    // The singletons go before the sink, so lines logged while they are purged still reach a live
    // fixture. The sink holds this, and must be removed before the fixture dies. The pool is
    // drained last, so that autoreleased objects do not count as leaks.
    void TearDown() override {
        GameData::purgeShared();
        UserRecord::purge();
        KeyValueStore::purgeShared();
        engine::removeLogSink(sink_);
        engine::FileUtils::shared().setSearchPaths(savedPaths_);
        engine::AutoreleasePool::shared().drain();
        // Purging the game data gives back every artifact, list and dictionary it held.
        EXPECT_EQ(engine::Ref::liveCount(), liveAtStart_);
    }
    // A new start of the game; wipe forgets the save as a fresh install would.
    GameData* restart(bool wipe = false) {
        GameData::purgeShared();
        UserRecord::purge();
        if (wipe) KeyValueStore::purgeShared();
        return GameData::shared();
    }
    static KeyValueStore& store() { return KeyValueStore::shared(); }
    // Copies a list into plain ints to compare content and order at once. The cast is unchecked,
    // so the array must hold Integer objects only.
    static std::vector<int> ints(const engine::Array* a) {
        std::vector<int> out;
        for (const auto& o : *a) out.push_back(static_cast<engine::Integer*>(o.get())->getValue());
        return out;
    }
    // Plain substring search over the lines caught so far. Callers put the quotes around a key
    // into the search text, so that "layerData:013" is not found inside "layerData:0131".
    bool logged(const std::string& part) const {
        for (const auto& l : log_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    static fs::path dir_;
    std::vector<std::string> savedPaths_;
    std::vector<std::string> log_;
    int sink_ = -1;
    // The count of live objects before this test's GameData was made, which TearDown expects to
    // see again.
    std::size_t liveAtStart_ = 0;
};
fs::path GameDataTest::dir_;

TEST_F(GameDataTest, FreshInstallStartsWithTheDefaults) {
    GameData* d = GameData::shared();
    EXPECT_EQ(d->getTotalGold(), 10000);
    EXPECT_EQ(d->getVirtualMoney(), 100);
    EXPECT_EQ(d->getTotalLightning(), 50);
    EXPECT_EQ(d->getMaxTime(), 60);
    // 19 is the index of the last layer, not the number of layers: they run from 0 to 19, which is
    // why the loop below makes 20 rounds for each place.
    EXPECT_EQ(d->getTotalLayer(), 19);
    EXPECT_EQ(d->getTotalPlace(), 3);
    EXPECT_EQ(d->getUnlockMaxPlace(), 0);
    EXPECT_FALSE(d->getIsPassAllLayer());
    for (int p = 0; p < 4; ++p)
        for (int l = 0; l < 20; ++l) EXPECT_EQ(d->isLevelUnlocked(p, l), p == 0 && l == 0) << p << "/" << l;
    ASSERT_EQ(d->getTreasureGoodsAwarded()->count(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(d->getTreasureGoods(i)->getGoodsType(), i);
        EXPECT_EQ(d->getTreasureGoods(i)->getFragmentsNum(), 0);
    }
    // Creating GameData on an empty store has already written this marker, with no call to
    // saveData.
    EXPECT_EQ(store().getRaw("FirstPlay"), "false");
}

TEST_F(GameDataTest, CurrencySettersClampAndSaveWhatTheyStore) {
    GameData* d = GameData::shared();
    using Setter = void (GameData::*)(int);
    using Getter = int (GameData::*)() const;
    // A setter and getter pair with the key it saves under; given goes in, and stored is what both
    // the getter and the store must show.
    struct Case {
        Setter set;
        Getter get;
        const char* key;
        int given, stored;
    };
    // The rows take values below zero, on the upper limit, one past it and at the ends of int. The
    // lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {&GameData::setTotalGold, &GameData::getTotalGold, "totalGold", -5, 0},
        {&GameData::setTotalGold, &GameData::getTotalGold, "totalGold", 10000000, 9999999},
        {&GameData::setTotalGold, &GameData::getTotalGold, "totalGold", 2147483647, 9999999},
        {&GameData::setTotalGold, &GameData::getTotalGold, "totalGold", 9999999, 9999999},
        {&GameData::setVirtualMoney, &GameData::getVirtualMoney, "virtualMoney", 1000000, 999999},
        {&GameData::setVirtualMoney, &GameData::getVirtualMoney, "virtualMoney", -1, 0},
        {&GameData::setTotalLightning, &GameData::getTotalLightning, "totalLightning", 0, 0},
        {&GameData::setTotalLightning, &GameData::getTotalLightning, "totalLightning", -2147483647 - 1, 0},
        {&GameData::setTotalLightning, &GameData::getTotalLightning, "totalLightning", 10000000, 9999999},
        {&GameData::setTotalLightning, &GameData::getTotalLightning, "totalLightning", 37, 37},
    };
    for (const Case& c : cases) {
        (d->*c.set)(c.given);
        EXPECT_EQ((d->*c.get)(), c.stored) << c.key << " " << c.given;
        // The store must hold the clamped number: 10000000 gold is saved as "9999999", not as it
        // was given.
        EXPECT_EQ(store().getRaw(c.key), std::to_string(c.stored)) << c.key << " " << c.given;
    }
}

TEST_F(GameDataTest, RemainingTimeStaysWithinTheClock) {
    GameData* d = GameData::shared();
    // Raised first, because the remaining time is held to this maximum; with the default of 60 the
    // 300 below would end at 60 instead of 240.
    d->setMaxTime(240);
    EXPECT_EQ(store().getRaw("maxTime"), "240");
    d->setRemaindTime(300);
    EXPECT_EQ(d->getRemaindTime(), 240);
    d->setRemaindTime(-3);
    EXPECT_EQ(d->getRemaindTime(), 0);
    d->setRemaindTime(17);
    EXPECT_EQ(d->getRemaindTime(), 17);
}

TEST_F(GameDataTest, GuardedSettersIgnoreWhatIsOutOfRange) {
    GameData* d = GameData::shared();
    // Each row is place, layer and field with a single one out of range: just past the end (4
    // places, 20 layers, 2 fields) or just below zero.
    const int bad[][3] = {{4, 0, 0}, {0, 20, 0}, {0, 0, 2}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    for (auto& b : bad) {
        d->setLayerData(b[0], b[1], b[2], 1);
        // Nothing may appear in the store either, since a value saved there would outlive the
        // refusal in memory.
        EXPECT_FALSE(store().getRaw(GameData::layerDataKey(b[0], b[1], b[2])).has_value());
    }
    EXPECT_EQ(d->getLevelObtainStar(0, 0), 0);
    EXPECT_EQ(d->getLevelMaxDigDepth(0, 0), 0);

    // The table has fixed bounds even when the layer count is raised.
    d->setTotalLayer(40);
    d->setLayerData(0, 25, 0, 3);
    EXPECT_FALSE(store().getRaw(GameData::layerDataKey(0, 25, 0)).has_value());
    EXPECT_FALSE(d->isLevelUnlocked(0, 25));
    d->setTotalLayer(19);

    // An invalid place leaves the old one standing instead of moving to the nearest valid one: 4
    // does not become 3.
    d->setCurPlace(4);
    d->setCurPlace(-1);
    EXPECT_EQ(d->getCurPlace(), 0);
    d->setCurPlace(3);
    EXPECT_EQ(d->getCurPlace(), 3);
    d->setUnlockMaxPlace(4);
    EXPECT_FALSE(store().getRaw("unLockMaxPalce").has_value());
    d->setMaxLightning(-1);
    EXPECT_EQ(d->getMaxLightning(), 0);
    d->setCurLayer(-1);
    EXPECT_EQ(d->getCurLayer(), 0);
    // 19 is the highest layer that is stored as given; anything above it carries over into the
    // next place.
    d->setCurLayer(19);
    EXPECT_EQ(d->getCurLayer(), 19);
}

TEST_F(GameDataTest, LayerPastTheLastMovesOnToTheNextPlace) {
    GameData* d = GameData::shared();
    // One step on: 25 - 19 = 6, and the highest open place goes from 0 to 1.
    d->setCurLayer(25);
    EXPECT_EQ(d->getCurLayer(), 6);
    EXPECT_EQ(d->getUnlockMaxPlace(), 1);
    EXPECT_EQ(store().getRaw("unLockMaxPalce"), "1");

    d->setCurLayer(39);  // two steps on: 39 - 19 - 19
    EXPECT_EQ(d->getCurLayer(), 1);
    EXPECT_EQ(d->getUnlockMaxPlace(), 3);
    // 38 - 19 = 19 is already in range, so the walk stops there and does not go on to 0.
    d->setCurLayer(38);
    EXPECT_EQ(d->getCurLayer(), 19);
    // The test fixes only the range of the result, since what matters is that so large a value
    // returns promptly.
    d->setCurLayer(2147483647);  // settles at once, the unlocks stopping at the last place
    EXPECT_GE(d->getCurLayer(), 1);
    EXPECT_LE(d->getCurLayer(), 19);
    EXPECT_EQ(d->getUnlockMaxPlace(), 3);

    d->setTotalLayer(0);  // a walk that could never end is refused
    // With a layer count of 0 each step would subtract nothing, so the call must leave the current
    // layer as it was.
    const int before = d->getCurLayer();
    d->setCurLayer(5);
    EXPECT_EQ(d->getCurLayer(), before);
}

TEST_F(GameDataTest, ProgressIsSavedUnderItsKeyAndReloaded) {
    GameData* d = GameData::shared();
    EXPECT_EQ(d->getLevelObtainStar(2, 5), 0);
    EXPECT_FALSE(d->isLevelUnlocked(2, 5));
    // A level open with no stars and a locked level both report 0 stars. Saving a 0 is what opens
    // the level, so only isLevelUnlocked tells the two apart.
    d->setLayerData(2, 5, 0, 0);
    EXPECT_TRUE(d->isLevelUnlocked(2, 5));
    EXPECT_EQ(d->getLevelObtainStar(2, 5), 0);
    d->setLayerData(0, 13, 0, 3);
    d->setLayerData(0, 13, 1, 42);
    // The key is made of place, layer and field in a row: 0, 13 and 0 give "0130" for the stars,
    // and field 1 gives "0131" for the depth.
    EXPECT_EQ(store().getRaw("layerData:0130"), "3");
    EXPECT_EQ(store().getRaw("layerData:0131"), "42");

    // Every other saved field, each set away from its default, as the store holds it.
    struct Field {
        const char* key;
        void (GameData::*set)(int);
        int (GameData::*get)() const;
        int value;
    };
    const Field fields[] = {
        {"unLockMaxPalce", &GameData::setUnlockMaxPlace, &GameData::getUnlockMaxPlace, 2},
        {"virtualMoney", &GameData::setVirtualMoney, &GameData::getVirtualMoney, 777},
        {"totalGold", &GameData::setTotalGold, &GameData::getTotalGold, 1234},
        {"maxTime", &GameData::setMaxTime, &GameData::getMaxTime, 240},
        {"totalLightning", &GameData::setTotalLightning, &GameData::getTotalLightning, 37},
    };
    for (const Field& f : fields) {
        (d->*f.set)(f.value);
        EXPECT_EQ(store().getRaw(f.key), std::to_string(f.value)) << f.key;
    }
    d->setIsPassAllLayer(true);
    EXPECT_EQ(store().getRaw("passAllLayer"), "true");

    // The store is kept, so the values below can only come from what the setters saved. The old
    // pointer is replaced because its object is gone.
    d = restart();
    for (const Field& f : fields) EXPECT_EQ((d->*f.get)(), f.value) << f.key << " after a restart";
    EXPECT_TRUE(d->getIsPassAllLayer());
    EXPECT_TRUE(d->isLevelUnlocked(2, 5));
    EXPECT_EQ(d->getLevelObtainStar(0, 13), 3);
    EXPECT_EQ(d->getLevelMaxDigDepth(0, 13), 42);
    EXPECT_EQ(d->getObtainStarTotal(0), 3);
    // The same 3 stars of place 0 are counted when asking for place 3, so the total includes
    // earlier places.
    EXPECT_EQ(d->getObtainStarTotal(3), 3);
}

TEST_F(GameDataTest, ArtifactsAreSavedWithTheirIndexLastAndRebuilt) {
    // On a real save file: saving makes it durable, the write-ahead log folded into the file.
    const fs::path save = dir_ / "save";
    // A save left behind in this folder would be loaded by the restart and change the lists.
    fs::remove_all(save);
    // Opened before the restart, so that the new GameData reads from and writes to the file.
    ASSERT_TRUE(store().open(save.string()));
    GameData* d = restart();
    // Added out of numeric order on purpose: the list has to keep the order in which the fragments
    // were found.
    d->getTreasureGoods(3)->addFragment(2);
    d->getTreasureGoods(3)->addFragment(0);
    d->saveData();
    const fs::path wal = save / "cairnfolds.db-wal";
    // A log file that is absent and one of zero length both count as folded in.
    EXPECT_EQ(fs::exists(wal) ? fs::file_size(wal) : 0u, 0u) << "the log still holds writes";
    // The last number is the artifact itself: "2,0,3," is fragments 2 and 0 of artifact 3, and
    // artifact 0 without fragments is just "0,".
    EXPECT_EQ(base64Decode(*store().getRaw("goods_info3")), "2,0,3,");
    EXPECT_EQ(base64Decode(*store().getRaw("goods_info0")), "0,");

    d = restart();
    EXPECT_EQ(d->getTreasureGoods(3)->getGoodsType(), 3);
    EXPECT_EQ(ints(d->getTreasureGoods(3)->getFragments()), (std::vector<int>{2, 0}));
    EXPECT_EQ(d->getTreasureGoods(0)->getFragmentsNum(), 0);
}

// Saved values the game cannot have written: each is brought to what the game can produce,
// or, when it cannot be read at all, used as the default and left in the store as it is.
TEST_F(GameDataTest, SavedValuesAreRepairedOnLoadAndNamedInTheLog) {
    // The reader is a plain function pointer, which the lambdas below can become because they
    // capture nothing.
    struct Case {
        const char* key;
        std::string stored;
        int (*read)(GameData*);
        int expected;
    };
    // Too many stars come down to 3, a negative star value leaves the level locked, negative
    // depths and times become 0, and a number too large for int ends at the limit for its field.
    const Case cases[] = {
        {"layerData:000", "2147483647", [](GameData* d) { return d->getLevelObtainStar(0, 0); }, 3},
        {"layerData:010", "-7", [](GameData* d) { return int(d->isLevelUnlocked(0, 1)); }, 0},
        {"layerData:150", "4", [](GameData* d) { return d->getLevelObtainStar(1, 5); }, 3},
        {"layerData:0131", "-5", [](GameData* d) { return d->getLevelMaxDigDepth(0, 13); }, 0},
        {"totalLightning", "99999999999", [](GameData* d) { return d->getTotalLightning(); }, GameData::kMaxLightning},
        {"maxTime", "-60", [](GameData* d) { return d->getMaxTime(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Wiped for each case, so that damage from the previous one cannot produce the result or
        // the log line being checked.
        restart(true);
        // The lines so far are dropped, so that the key can only be found in lines from this case.
        log_.clear();
        store().setStringForKey(c.key, c.stored);
        GameData* d = restart();
        EXPECT_EQ(c.read(d), c.expected);
        EXPECT_TRUE(logged(std::string("\"") + c.key + "\"")) << "the repair names its key";
    }
    // The first level stays open whatever the save says; every level's stars fit the total.
    restart(true);
    store().setStringForKey("layerData:000", "-1");
    // Layers 1 to 19 are capped at 3 stars each, and layer 0 adds none although it is open: 19 * 3
    // = 57.
    for (int l = 1; l < 20; ++l) store().setIntegerForKey(GameData::layerDataKey(0, l, 0), 2147483647);
    GameData* d = restart();
    EXPECT_TRUE(d->isLevelUnlocked(0, 0));
    EXPECT_EQ(d->getObtainStarTotal(3), 57);
}

TEST_F(GameDataTest, UnreadableSavedValuesAreLeftInTheStoreUntilPlayChangesThem) {
    const std::string notBase64 = "%%not base64%%";
    // This text decodes as Base64, but its separators are wrong, so it fails one step later than
    // the other one.
    const std::string notAList = base64Encode("1;2;3");
    store().setStringForKey("totalGold", "lots");
    // The leading space alone makes the number unreadable; it is not skipped to read a 2.
    store().setStringForKey("layerData:020", " 2");
    store().setStringForKey("passAllLayer", "maybe");
    store().setStringForKey("goods_info4", notBase64);
    store().setStringForKey("goods_info6", notAList);
    GameData* d = restart();
    EXPECT_EQ(d->getTotalGold(), 10000);
    EXPECT_FALSE(d->isLevelUnlocked(0, 2));
    EXPECT_FALSE(d->getIsPassAllLayer());
    EXPECT_EQ(d->getTreasureGoods(4)->getFragmentsNum(), 0);
    for (const char* key : {"\"totalGold\"", "\"layerData:020\"", "\"passAllLayer\"", "\"goods_info4\"", "\"goods_info6\""})
        EXPECT_TRUE(logged(key)) << key;

    // Saving must not write the defaults now in use over text that could not be read, or the
    // original value would be lost.
    d->saveData();  // as the close does
    EXPECT_EQ(store().getRaw("totalGold"), "lots");
    EXPECT_EQ(store().getRaw("layerData:020"), " 2");
    EXPECT_EQ(store().getRaw("goods_info4"), notBase64);
    EXPECT_EQ(store().getRaw("goods_info6"), notAList);

    // The player's own play writes over them.
    d->setTotalGold(20);
    // The new list starts from the empty default, so it holds fragment 1 and the artifact's index
    // 4. Artifact 6 was not played and keeps its old text.
    d->getTreasureGoods(4)->addFragment(1);
    d->saveData();
    EXPECT_EQ(store().getRaw("totalGold"), "20");
    EXPECT_EQ(base64Decode(*store().getRaw("goods_info4")), "1,4,");
    EXPECT_EQ(store().getRaw("goods_info6"), notAList);
}

TEST_F(GameDataTest, FragmentListsHoldOnlyTheArtifactsOwnFragmentsOnce) {
    // The last 1 is the artifact's index. Of 0, 1, 2, 2, 1 the repeats are dropped, leaving three
    // different fragments, which makes it complete.
    store().setStringForKey("goods_info1", base64Encode("0,1,2,2,1,1,"));  // artifact 1 has 3
    // The last 5 is the index. Fragments run from 0 to 4 here, so 7 and -1 are dropped along with
    // the second 0, leaving 0 and 2.
    store().setStringForKey("goods_info5", base64Encode("7,0,0,-1,2,5,"));  // artifact 5 has 5
    store().setStringForKey("goods_info9", base64Encode("8,3,9,"));
    GameData* d = restart();
    EXPECT_EQ(ints(d->getTreasureGoods(1)->getFragments()), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(d->getTreasureGoods(1)->isCompleteItem()) << "a repeat must not keep it incomplete for ever";
    EXPECT_EQ(ints(d->getTreasureGoods(5)->getFragments()), (std::vector<int>{0, 2}));
    EXPECT_EQ(ints(d->getTreasureGoods(9)->getFragments()), (std::vector<int>{8, 3}));
    EXPECT_TRUE(logged("\"goods_info1\""));
    EXPECT_TRUE(logged("\"goods_info5\""));
    // A list that needs no repair must not be reported.
    EXPECT_FALSE(logged("\"goods_info9\""));
}

TEST_F(GameDataTest, DamagedSavesAreReportedAndKeptInRange) {
    store().setIntegerForKey("totalGold", -50);
    store().setIntegerForKey("unLockMaxPalce", 9);
    // The place in the store decides, not the index in the text: the artifact stays 2 and its
    // fragment 1 is kept.
    store().setStringForKey("goods_info2", base64Encode("1,7,"));  // names artifact 7
    GameData* d = restart();
    EXPECT_EQ(d->getTotalGold(), 0);
    EXPECT_EQ(d->getUnlockMaxPlace(), 3);
    EXPECT_TRUE(logged("\"totalGold\""));
    EXPECT_TRUE(logged("\"unLockMaxPalce\""));
    EXPECT_EQ(d->getTreasureGoods(2)->getGoodsType(), 2);
    EXPECT_EQ(ints(d->getTreasureGoods(2)->getFragments()), (std::vector<int>{1}));
    EXPECT_TRUE(logged("goods_info2"));
}

TEST_F(GameDataTest, LevelDataGivesTimesColoursAndStarNeeds) {
    GameData* d = GameData::shared();
    EXPECT_EQ(d->getLevelTime(0, 0), 95);
    EXPECT_EQ(d->getLevelTime(0, 1), 120);  // "0" means the default
    EXPECT_EQ(d->getLevelTime(3, 19), 120); // absent too
    EXPECT_EQ(d->getNeedStarNumber(1), 30);

    // The list is refilled in place, so a holder of this pointer sees the colours of the level
    // prepared last.
    engine::Array* held = d->getDiamondSpecies();
    d->prepareDiamondSpecies(0, 0);  // no colour allowed
    EXPECT_EQ(ints(d->getDiamondSpecies()), (std::vector<int>{0, 1, 2}));
    d->prepareDiamondSpecies(0, 1);  // fixed order red, blue, green, yellow, purple
    // The level allows purple, green and red in that order of the file; the fixed order turns this
    // into red 3, green 0, purple 4.
    EXPECT_EQ(ints(d->getDiamondSpecies()), (std::vector<int>{3, 0, 4}));
    EXPECT_EQ(d->getDiamondSpecies(), held);
    d->prepareDiamondSpecies(2, 2);  // no such level
    EXPECT_EQ(ints(d->getDiamondSpecies()), (std::vector<int>{0, 1, 2}));
}

TEST_F(GameDataTest, MissingFilesLeaveTheirEntriesOut) {
    GameData* d = GameData::shared();
    EXPECT_EQ(d->getParticleDictionary()->count(), 1u);
    EXPECT_EQ(d->getParticleDictionary()->valueForKey("bomb1")["maxParticles"].asInt(), 40);
    EXPECT_TRUE(logged("particle/bomb2.plist"));

    engine::FileUtils::shared().setSearchPaths({(dir_ / "nowhere").string()});
    // The dictionaries are loaded when GameData is created, so the changed search path takes
    // effect only through a restart.
    d = restart();
    EXPECT_EQ(d->getLevelDictionary()->count(), 0u);
    EXPECT_TRUE(logged("leveldata.plist"));
    // With no level dictionary at all the lookups still answer, using the same defaults as for a
    // level that is absent from it.
    EXPECT_EQ(d->getLevelTime(0, 0), 120);
    d->prepareDiamondSpecies(0, 0);
    EXPECT_EQ(ints(d->getDiamondSpecies()), (std::vector<int>{0, 1, 2}));
}

TEST_F(GameDataTest, FindsCollectAndDictionariesAreShared) {
    GameData* d = GameData::shared();
    engine::Array* find = engine::Array::create();
    find->addObject(engine::Integer::create(7));
    d->addUnknownGoodsData(find);
    ASSERT_EQ(d->getUnknownGoodsData()->count(), 1u);
    // The find goes in as one entry, the same array object, and its contents are not merged into
    // the collection.
    EXPECT_EQ(d->getUnknownGoodsData()->objectAtIndex(0), find);

    engine::Dictionary* levels = d->getLevelDictionary();
    unsigned before = levels->getReferenceCount();
    // Setting the object already held must neither release it, which could destroy it, nor retain
    // it twice, which would show up as a leak in TearDown.
    d->setLevelDictionary(levels);  // the same object: no change in ownership
    EXPECT_EQ(levels->getReferenceCount(), before);
}

}  // namespace
