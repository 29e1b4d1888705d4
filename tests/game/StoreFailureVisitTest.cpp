// A visit played on a save folder whose writes start failing (as on a full disk) at each write
// of the visit in turn: the game plays on exactly as it would have, the player is told once,
// the file always holds a state the visit's own play wrote, and a start on that file finds
// nothing paid twice or lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "Dialog.h"
#include "UIGradeEvaluate.h"
#include "UITimeIsUpLayer.h"
#include "VisitFixture.h"
#include "support/StoreFile.h"

namespace {

using Rows = std::map<std::string, std::string>;

class StoreFailureVisitTest : public SaveFolderVisitFixture {
protected:
    Rows fileRows() const { return testsupport::storeFileRows(dir_ + "/cairnfolds.db"); }
    // The values of money and progress in the file. The rest (the round's clock limit, the
    // tutorial flag, artifacts written unchanged) may change between two frames' looks.
    Rows moneyAndProgress() const {
        Rows rows = fileRows();
        for (auto it = rows.begin(); it != rows.end();) {
            bool kept = false;
            for (const char* prefix : {"totalGold", "totalLightning", "virtualMoney", "goldBeforeSkills", "unlockSkill",
                                       "layerData:", "unLockMaxPalce", GameData::kUnpaidRoundKey})
                kept = kept || it->first.rfind(prefix, 0) == 0;
            it = kept ? std::next(it) : rows.erase(it);
        }
        return rows;
    }
    // With sampling on, the file is read after every frame and tap of the visit.
    void sample() {
        if (!sampling_) return;
        Rows now = moneyAndProgress();
        if (states_.empty() || states_.back() != now) states_.push_back(std::move(now));
    }
    void frames(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) {
            advanceFrames(1);
            sample();
        }
    }
    void press(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        tapNode(node);
        sample();
    }

    // Every kind of write a visit makes: a skill's hold, an unlock while a skill is held, a
    // skill put back, the start's lightning, the round's end and the grade's payout.
    void visit() {
        allColours(0, 1);
        enterPlace(0);
        UISkillChoice* skills = chooseLayer(1);
        ASSERT_NE(skills, nullptr);
        press(skills->getSkillButton(0));
        frames(0.3f);
        skills->createUnlockSkillLayer(skills->getSkillButton(2), 1);
        Dialog* unlock = findFirst<Dialog>(skills);
        ASSERT_NE(unlock, nullptr);
        press(unlock->getBtnPositive());
        frames(0.3f);
        press(skills->getSkillButton(2));
        frames(0.3f);
        press(skills->getSkillButton(0));
        frames(0.3f);
        press(skills->getStartBtn());
        frames(6);
        UIGaming2* field = gaming()->getPlayfield();
        ASSERT_NE(field, nullptr);
        GameData::shared()->setRemaindTime(1);
        frames(3);
        auto* timeUp = dynamic_cast<UITimeIsUpLayer*>(gaming()->getChildByTag(UIGaming::kTimeUpTag));
        ASSERT_NE(timeUp, nullptr);
        press(timeUp->getBackBtn());
        UIGradeEvaluate* grade = nullptr;
        for (int i = 0; i < 900 && !(grade && grade->isPaidOut() && grade->getBackBtn()->isVisible()); ++i) {
            frames(1.0f / 60);
            grade = findFirst<UIGradeEvaluate>();
        }
        ASSERT_TRUE(grade && grade->isPaidOut());
        frames(0.7f);
        press(grade->getBackBtn());
        frames(1);
        ASSERT_NE(depthChoice(), nullptr);
    }

    struct Outcome {
        int gold, lightning, stars, depth;
        bool unlocked;
        bool operator==(const Outcome& o) const {
            return gold == o.gold && lightning == o.lightning && stars == o.stars && depth == o.depth &&
                   unlocked == o.unlocked;
        }
    };
    Outcome outcome() const {
        GameData* d = GameData::shared();
        return {d->getTotalGold(), d->getTotalLightning(), d->getLevelObtainStar(0, 1), d->getLevelMaxDigDepth(0, 1),
                store().getIntegerForKey("unlockSkill2") == -1};
    }
    void prepareSave() {
        startOnSaveFolder();
        GameData* data = GameData::shared();
        data->setTotalGold(5000);
        data->setTotalLightning(9);
        data->setLayerData(0, 1, 0, 0);
        engine::seedRandom(7);
    }

    bool sampling_ = false;
    std::vector<Rows> states_;
};

TEST_F(StoreFailureVisitTest, AtEachWriteOfAVisitTheFileKeepsAStatePlayWrote) {
    prepareSave();
    sampling_ = true;
    sample();
    const long before = store().fileWriteCount();
    visit();
    if (HasFatalFailure()) return;
    sampling_ = false;
    const long writes = store().fileWriteCount() - before;
    const Outcome played = outcome();
    ASSERT_EQ(played.gold, 5000 - 1500 - 100) << "the unlock and skill 2 paid once, skill 0 given back";
    ASSERT_EQ(played.lightning, 9 - 5);
    ASSERT_GT(writes, 10);
    const Rows finalState = moneyAndProgress();
    // After a start on the file, each state the file passed through gives one of these.
    std::vector<Outcome> restarted;
    for (const Rows& state : states_) {
        std::system(("rm -f '" + dir_ + "'/cairnfolds.db*").c_str());
        store().close();
        ASSERT_TRUE(store().open(dir_));
        for (const auto& [key, value] : state) store().setStringForKey(key, value);
        store().setBoolForKey("isTeaching", false);
        startOnSaveFolder();
        restarted.push_back(outcome());
    }

    for (long n = 1; n <= writes; ++n) {
        SCOPED_TRACE("writes fail from the visit's write " + std::to_string(n) + " on");
        std::system(("rm -f '" + dir_ + "'/cairnfolds.db*").c_str());
        prepareSave();
        int told = 0;
        store().setWriteFailureListener([&](const std::string&) { ++told; });
        store().failWritesFrom(n);
        visit();
        if (HasFatalFailure()) return;
        EXPECT_EQ(outcome(), played) << "the game plays on as it would have";
        EXPECT_EQ(told, 1) << "the player is told once";
        const Rows onDisk = moneyAndProgress();
        EXPECT_NE(std::find(states_.begin(), states_.end(), onDisk), states_.end())
            << "the file holds a state the visit never wrote";

        // The program stopped here and started again on what the file holds.
        startOnSaveFolder();
        const Outcome after = outcome();
        EXPECT_NE(std::find(restarted.begin(), restarted.end(), after), restarted.end())
            << "restarted with gold " << after.gold << ", lightning " << after.lightning;
        EXPECT_GE(after.gold, played.gold) << "nothing paid twice";

        // A disk that refuses three writes and then has room again: everything lands.
        std::system(("rm -f '" + dir_ + "'/cairnfolds.db*").c_str());
        prepareSave();
        store().failWritesFrom(n, 3);
        visit();
        if (HasFatalFailure()) return;
        EXPECT_EQ(outcome(), played);
        // The close saves and flushes, which is the next write when the visit made none after.
        GameData::shared()->saveData();
        EXPECT_EQ(moneyAndProgress(), finalState) << "what was held back landed with the next write";
        EXPECT_FALSE(store().hasUnsavedChanges());
    }
}

}  // namespace
