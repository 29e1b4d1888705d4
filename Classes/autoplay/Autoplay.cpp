#include "autoplay/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <typeinfo>

#include "Dialog.h"
#include "GameData.h"
#include "Skill.h"
#include "Slide.h"
#include "TeachingTool.h"
#include "UIFailed.h"
#include "UIGaming.h"
#include "UIGaming2.h"
#include "UIGradeEvaluate.h"
#include "UILevelChoice.h"
#include "UILevelChoice_Depth.h"
#include "UIMainMenu.h"
#include "UIPass.h"
#include "UIPause.h"
#include "UISkillChoice.h"
#include "UITeachingLayer.h"
#include "UITimeIsUpLayer.h"
#include "UIUnknownGoodsTesting.h"
#include "Diamond.h"
#include "engine/app/Director.h"
#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "extension/advance/SpriteButton.h"

using namespace engine;

namespace autoplay {

namespace {

constexpr double kScreenPause = 0.6;   // a screen's slide or pop after a tap
constexpr double kBoardPause = 2.0 / 60;
constexpr double kHandOverWait = 15;   // for the screens after a round's end
constexpr double kBusyLimit = 30;      // game seconds a board may go on moving

// The screens that are up, found in one walk of the visible scene. The playfield's own subtree
// (the map, every gem and tile) holds none of them and is not walked: it is most of the scene.
struct Screens {
    UIGaming* gaming = nullptr;
    Dialog* dialog = nullptr;
    UITimeIsUpLayer* timeUp = nullptr;
    UIUnknownGoodsTesting* appraisal = nullptr;
    UIGradeEvaluate* grade = nullptr;
    bool passOrFailed = false;
    UILevelChoice_Depth* depth = nullptr;
    UILevelChoice* levelChoice = nullptr;
    UIMainMenu* menu = nullptr;
    UITeachingLayer* intro = nullptr;
};

// Screens are told apart by their exact type: none of them is derived from, and a comparison of
// type names is far cheaper than a cast that searches the class tree of every button.
template <class T>
void keepFirst(T*& slot, Node* n, const std::type_info& type) {
    if (!slot && type == typeid(T)) slot = static_cast<T*>(n);
}

void look(Node* n, Screens& s) {
    if (!n || !n->isVisible()) return;
    const std::type_info& type = typeid(*n);
    if (type == typeid(UIGaming2)) {
        // The playfield's own dialogs (the tutorial's last word) sit right under it; the rest of
        // it (the map, every gem and tile) holds no screen and is most of the scene.
        for (Node* c : n->getChildren())
            if (c->isVisible()) keepFirst(s.dialog, c, typeid(*c));
        return;
    }
    keepFirst(s.gaming, n, type);
    keepFirst(s.dialog, n, type);
    keepFirst(s.timeUp, n, type);
    keepFirst(s.appraisal, n, type);
    keepFirst(s.grade, n, type);
    keepFirst(s.depth, n, type);
    keepFirst(s.levelChoice, n, type);
    keepFirst(s.menu, n, type);
    keepFirst(s.intro, n, type);
    s.passOrFailed = s.passOrFailed || type == typeid(UIPass) || type == typeid(UIFailed);
    for (Node* c : n->getChildren()) look(c, s);
}

bool tappable(const SpriteButton* b) { return b && b->getEnable() && b->isVisible() && b->isAllParentVisible(); }

Vec2 centreOf(const Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string RoundReport::json() const {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"round\": %d, \"level\": \"%d-%d\", \"strategy\": %s, \"end\": %s, \"won\": %s, \"stars\": %d, "
                  "\"seconds_left\": %d, \"depth\": %d, \"skills_released\": %d, \"taps\": %d, \"seconds\": %.2f, "
                  "\"score\": %d, \"gold\": %d, \"seconds_bought\": %d, \"lightning\": %d, \"seconds_waited\": %.0f}",
                  round, place + 1, layer + 1, jsonText(strategy).c_str(), jsonText(end).c_str(), won ? "true" : "false",
                  stars, secondsLeft, depth, skillsReleased, taps, seconds, score, gold, secondsBought, lightning,
                  secondsWaited);
    return buf;
}

std::string RoundReport::text() const {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "round %d, level %d-%d, %s: %s; stars %d, %d s left, depth %d, skills %d, taps %d, %.1f s, score %d, gold %d, "
                  "%d s bought, lightning %d",
                  round, place + 1, layer + 1, strategy.c_str(), end.c_str(), stars, secondsLeft, depth, skillsReleased,
                  taps, seconds, score, gold, secondsBought, lightning);
    std::string line = buf;
    if (secondsWaited > 0) line += " (after " + std::to_string(int(secondsWaited)) + " s waiting for it)";
    return line;
}

std::unique_ptr<Autoplay> Autoplay::create(const Config& config, std::string* error) {
    std::unique_ptr<Strategy> strategy = makeStrategy(config.strategy);
    if (!strategy) {
        if (error) {
            *error = "no strategy '" + config.strategy + "' (one of:";
            for (const std::string& n : strategyNames()) *error += " " + n;
            *error += ")";
        }
        return nullptr;
    }
    return std::unique_ptr<Autoplay>(new Autoplay(config, std::move(strategy)));
}

Autoplay::Autoplay(const Config& config, std::unique_ptr<Strategy> strategy)
    : config_(config), strategy_(std::move(strategy)), random_(config.seed) {}

bool Autoplay::openLevel(int place, int layer) {
    Director* d = Director::sharedIfExists();
    Screens screens;
    look(d ? d->getRunningScene() : nullptr, screens);
    if (!screens.menu) return false;
    GameData* data = GameData::shared();
    if (data->getUnlockMaxPlace() < place) data->setUnlockMaxPlace(place);
    if (!data->isLevelUnlocked(place, layer)) data->setLayerData(place, layer, 0, 0);
    // Any other level than the first is played as after the tutorial (the first teaches again).
    if (place != 0 || layer != 0) TeachingTool::shared()->setOpenModelOfTeaching(false);
    return true;
}

void Autoplay::stop(const std::string& why, StopKind kind) {
    if (!why.empty() && fault_.empty()) {
        fault_ = why;
        stopKind_ = kind;
    }
    done_ = true;
}

std::optional<Vec2> Autoplay::tapScreen(Node* button, double now) {
    if (!button || now < nextScreenTap_) return std::nullopt;
    // A finger taps what is on the screen: a panel still sliding in from beyond an edge waits
    // until the whole button is in sight.
    const Size size = button->getContentSize(), screen = Director::shared()->getWinSize();
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{size.width, size.height}}) {
        const Vec2 p = button->convertToWorldSpace(corner);
        if (p.x < 0 || p.y < 0 || p.x > screen.width || p.y > screen.height) return std::nullopt;
    }
    nextScreenTap_ = now + kScreenPause;
    return centreOf(button);
}

void Autoplay::endRound(UIGaming2* field, const std::string& how, double now) {
    if (!roundOpen_) return;
    roundOpen_ = false;
    roundEnded_ = endSeen_ = now;
    GameData* data = GameData::shared();
    current_.end = how;
    current_.won = how == "won";
    // The playfield's own count: the game data's is written only once the round has finished
    // ending, after this.
    current_.stars = field ? std::clamp(field->getStarIndex() + 1, 0, 3) : data->getDigTimeStarNum();
    current_.secondsLeft = data->getRemaindTime();
    current_.depth = field ? field->getMapLayerUpRow() + 3 : 0;
    current_.seconds = now - roundStart_;
    current_.score = data->getTotalScore();
    current_.gold = data->getTotalDigGold();
    reports_.push_back(current_);
    if (onRound) onRound(current_);
}

std::optional<Vec2> Autoplay::playRound(UIGaming2* field, double now) {
    GameData* data = GameData::shared();
    if (config_.checkInvariants) {
        const std::string faults = field->checkInvariants();
        if (!faults.empty()) {
            stop("the playfield broke its invariants:\n" + faults);
            return std::nullopt;
        }
    }
    if (field != roundField_) {
        // A new round: it counts from its first gems.
        if (!field->getInitDiamond()) return std::nullopt;
        roundField_ = field;
        roundOpen_ = true;
        roundStart_ = now;
        roundEnded_ = -1;
        settledSince_ = -1;
        tapAt_ = -1;
        busySince_ = -1;
        inertSkills_.clear();
        lastRelease_.reset();
        current_ = RoundReport{};
        current_.round = int(reports_.size()) + 1;
        current_.place = data->getCurPlace();
        current_.layer = data->getCurLayer();
        current_.strategy = strategy_->name();
        current_.lightning = data->getTotalLightning();
        current_.secondsWaited = waited_;
        waited_ = 0;
    }
    if (!roundOpen_) return std::nullopt;
    const int status = data->getPassStatus();
    if (status == 1 || status == 2) {
        endRound(field, "won", now);
        return std::nullopt;
    }
    if (status == 3) {
        endRound(field, "given up", now);
        return std::nullopt;
    }
    if (now - roundStart_ > config_.roundLimit) {
        endRound(field, "over the limit", now);
        return std::nullopt;
    }
    const bool still = field->getMovingCount() == 0 && field->getRemovingCount() == 0 && !field->isMapMoving();
    // Falls, removals and scrolls last a second or two; a board that never comes to rest is a
    // fault of the game, and waiting for it would hang the run.
    if (still) {
        busySince_ = -1;
    } else if (busySince_ < 0) {
        busySince_ = now;
    } else if (now - busySince_ > kBusyLimit) {
        stop("the board has not come to rest for " + std::to_string(int(kBusyLimit)) + " game seconds (" +
             std::to_string(field->getMovingCount()) + " pieces falling, " + std::to_string(field->getRemovingCount()) +
             " gems being removed)");
        return std::nullopt;
    }
    // The tutorial's steps take the taps they ask for, with the clock held.
    if (const std::optional<board::Cell> taught = field->teachingTapCell()) {
        if (!still || field->getIsUpdateTime() || (lastBoardTap_ >= 0 && now - lastBoardTap_ < kBoardPause))
            return std::nullopt;
        lastBoardTap_ = now;
        current_.taps += 1;
        return field->screenPointOfCell(taught->row, taught->col);
    }
    if (!still || field->getIsUpdateTime() || status != 0) {
        settledSince_ = tapAt_ = -1;
        return std::nullopt;
    }
    if (settledSince_ < 0) settledSince_ = now;
    if (lastBoardTap_ >= 0 && now - lastBoardTap_ < kBoardPause) return std::nullopt;
    // The strategy's own pace: a person looks only a while after the pieces have stopped.
    if (tapAt_ < 0) tapAt_ = strategy_->tapTime(settledSince_, lastBoardTap_, random_);
    if (now < tapAt_) return std::nullopt;

    BoardSight sight;
    sight.view = field->boardView();
    sight.secondsLeft = data->getRemaindTime();
    for (const RefPtr<Ref>& s : *field->getActivatedSkills()) {
        auto* skill = static_cast<Skill*>(s.get());
        if (skill->getRow() != skill->getVirtualRow() || skill->getCol() != skill->getVirtualCol()) continue;
        const board::Cell at{skill->getRow(), skill->getCol()};
        if (lastRelease_ && *lastRelease_ == at) {
            inertSkills_.push_back(at);
            current_.skillsReleased -= 1;
        }
        if (std::find(inertSkills_.begin(), inertSkills_.end(), at) == inertSkills_.end()) {
            sight.activatedSkills.push_back(at);
            sight.activatedSkillTypes.push_back(skill->getSkillType());
        }
    }
    lastRelease_.reset();
    if (field->getSelection()->count() > 0) {
        auto* gem = field->getSelection()->at<Diamond>(0);
        if (gem && sight.view.inside(gem->getRow(), gem->getCol())) sight.selection = board::Cell{gem->getRow(), gem->getCol()};
    }
    const std::optional<Move> move = strategy_->choose(sight, random_);
    if (!move) {
        if (now - settledSince_ > config_.stuckLimit) endRound(field, "stuck", now);
        return std::nullopt;
    }
    lastBoardTap_ = now;
    settledSince_ = tapAt_ = -1;
    current_.taps += 1;
    if (move->kind == Move::Release) {
        current_.skillsReleased += 1;
        lastRelease_ = move->tap;
    }
    return field->screenPointOfCell(move->tap.row, move->tap.col);
}

std::optional<Vec2> Autoplay::step(double now) {
    if (done_) return std::nullopt;
    Director* d = Director::sharedIfExists();
    Scene* scene = d ? d->getRunningScene() : nullptr;
    if (!scene || dynamic_cast<TransitionFade*>(scene)) return std::nullopt;
    // The game makes its data once the loading has read the sheets its pieces are drawn from;
    // made any earlier, the treasures would look for pictures that are not there yet.
    GameData* data = GameData::existing();
    if (!data) return std::nullopt;

    Screens screens;
    look(scene, screens);
    // The round runs while the game scene is raised to its playfield and nothing lies over it.
    UIGaming* gaming = screens.gaming;
    UIGaming2* field = gaming ? gaming->getPlayfield() : nullptr;
    if (roundOpen_ && field != roundField_) {
        endRound(nullptr, "left the round", now);
    }
    // Once the finished round's playfield is gone, forget it: the next one may be built at the
    // same address and must still count as a new round.
    if (!field && !roundOpen_) roundField_ = nullptr;
    if (!roundOpen_ && roundEnded_ >= 0) {
        // After a round: once the game is back in the camp, the next round or the end.
        const bool backInCamp = screens.depth || screens.levelChoice;
        // The playfield still firing its waiting skills (or a stuck round waiting for its clock)
        // is no hang: count the wait from its end, as long as that end comes at all.
        if (field && !field->isRoundOver()) {
            if (now - endSeen_ > config_.roundLimit) {
                stop("the round has not finished " + std::to_string(int(config_.roundLimit)) + " game seconds after its end");
                return std::nullopt;
            }
            roundEnded_ = now;
        }
        if (backInCamp || (field && now - roundEnded_ > kHandOverWait)) {
            roundEnded_ = -1;
            if (config_.rounds > 0 && int(reports_.size()) >= config_.rounds) {
                stop("");
                return std::nullopt;
            }
            if (field) {
                log("autoplay: the round is over and the game stays in it; the run ends here");
                stop("");
                return std::nullopt;
            }
        }
    }

    if (Dialog* dialog = screens.dialog) {
        SpriteButton* b = tappable(dialog->getBtnNegative()) ? dialog->getBtnNegative() : dialog->getBtnPositive();
        return tappable(b) ? tapScreen(b, now) : std::nullopt;
    }
    if (UITimeIsUpLayer* timeUp = screens.timeUp) {
        // Time is bought for a round still being played, not for one already given up as stuck.
        if (roundOpen_ && data->getTotalLightning() >= UITimeIsUpLayer::kAddTimeCost && tappable(timeUp->getAddTimeBtn())) {
            const std::optional<Vec2> tap = tapScreen(timeUp->getAddTimeBtn(), now);
            if (tap) current_.secondsBought += UITimeIsUpLayer::kAddTimeSeconds;
            return tap;
        }
        if (roundOpen_) endRound(field, "time up", now);
        return tappable(timeUp->getBackBtn()) ? tapScreen(timeUp->getBackBtn(), now) : std::nullopt;
    }
    if (UIUnknownGoodsTesting* appraisal = screens.appraisal)
        return tappable(appraisal->getAbandonBtn()) ? tapScreen(appraisal->getAbandonBtn(), now) : std::nullopt;
    if (UIGradeEvaluate* grade = screens.grade)
        return tappable(grade->getBackBtn()) && grade->isPaidOut() ? tapScreen(grade->getBackBtn(), now) : std::nullopt;
    if (screens.passOrFailed) return std::nullopt;
    // A round paused by the window it plays in: the autoplay plays on, as someone at the
    // window would. A pause someone pressed holds until they continue.
    if (field && field->isPausedByWindow()) {
        auto* pause = field->getChildByTag(UIPause::kTag);
        auto* resume = pause ? dynamic_cast<SpriteButton*>(pause->getChildByTag(UIPause::kTagFirstChoice)) : nullptr;
        return tappable(resume) ? tapScreen(resume, now) : std::nullopt;
    }
    if (field && gaming->getPositionY() > 0) return playRound(field, now);
    if (roundEnded_ >= 0) return std::nullopt;

    if (UISkillChoice* skills = gaming ? gaming->getSkillLayer() : nullptr; skills && gaming->isSkillLayerShowing()) {
        if (skills->isStarting()) return std::nullopt;
        // One skill a round, the first open one that the gold pays twice over.
        bool holding = false;
        for (int slot = 0; slot < UISkillChoice::kSlotCount; ++slot) holding = holding || skills->getSlotSkill(slot) >= 0;
        if (!holding) {
            for (int k = 0; k < UISkillChoice::kSkillCount; ++k) {
                SpriteButton* b = skills->getSkillButton(k);
                auto* why = b ? dynamic_cast<Integer*>(b->getUserObject()) : nullptr;
                if (!tappable(b) || (why && why->getValue() != 0) || !skills->isSkillUnlocked(k)) continue;
                if (data->getTotalGold() < 2 * UISkillChoice::skillPrice(k)) continue;
                return tapScreen(b, now);
            }
        }
        if (!tappable(skills->getStartBtn())) return std::nullopt;
        // Too little lightning to start: wait, as a player would, until time brings it back.
        data->refillLightning();
        if (data->lightningWaitFor(UISkillChoice::startCost()) > 0) {
            if (waitingSince_ < 0) waitingSince_ = now;
            return std::nullopt;
        }
        if (waitingSince_ >= 0) {
            waited_ += now - waitingSince_;
            waitingSince_ = -1;
        }
        if (now >= nextScreenTap_ && ++startTries_ > 3) {
            const std::string level = std::to_string(data->getCurPlace() + 1) + "-" + std::to_string(data->getCurLayer() + 1);
            if (data->getTotalLightning() < UISkillChoice::startCost())
                stop("out of lightning: the round of level " + level + " needs " +
                         std::to_string(UISkillChoice::startCost()) + ", " + std::to_string(data->getTotalLightning()) +
                         " left",
                     StopKind::NoLightning);
            else
                stop("the round of level " + level + " does not start (its level map cannot be played)",
                     StopKind::LevelUnplayable);
            return std::nullopt;
        }
        return tapScreen(skills->getStartBtn(), now);
    }
    startTries_ = 0;
    if (UILevelChoice_Depth* depth = screens.depth) {
        int layer = config_.layer;
        if (layer < 0)
            for (int l = 0; l <= data->getTotalLayer(); ++l)
                if (data->isLevelUnlocked(data->getCurPlace(), l)) layer = l;
        Node* page = depth->getChildByTag(UILevelChoice_Depth::kPageTagBase);
        auto* b = page ? dynamic_cast<SpriteButton*>(page->getChildByTag(layer)) : nullptr;
        if (!b || !data->isLevelUnlocked(data->getCurPlace(), layer)) {
            stop("level " + std::to_string(data->getCurPlace() + 1) + "-" + std::to_string(layer + 1) + " is not open",
                 StopKind::LevelUnplayable);
            return std::nullopt;
        }
        return tappable(b) ? tapScreen(b, now) : std::nullopt;
    }
    if (UILevelChoice* choice = screens.levelChoice) {
        if (choice->isUnlockAnimationRunning()) return std::nullopt;
        const int place = config_.place >= 0 ? config_.place : data->getUnlockMaxPlace();
        const int at = choice->checkCenterBtnIndex();
        if (at < place) return tappable(choice->getRightBtn()) ? tapScreen(choice->getRightBtn(), now) : std::nullopt;
        if (at > place) return tappable(choice->getLeftBtn()) ? tapScreen(choice->getLeftBtn(), now) : std::nullopt;
        Node* page = choice->getSlide() ? choice->getSlide()->getScrollBg()->getChildByTag(UILevelChoice::kPageTagBase + place) : nullptr;
        auto* b = page ? dynamic_cast<SpriteButton*>(page->getChildByTag(UILevelChoice::kPageButtonTag)) : nullptr;
        return tappable(b) ? tapScreen(b, now) : std::nullopt;
    }
    // The tutorial's introduction: a touch hurries its lines, the next one starts the round.
    if (screens.intro) return tapScreen(screens.intro, now);
    if (UIMainMenu* menu = screens.menu) {
        SpriteButton* start = menu->getStartButton();
        return tappable(start) && start->getScale() >= 1 ? tapScreen(start, now) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace autoplay
