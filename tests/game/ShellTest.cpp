// The game from its first scene to the main menu, help and about, played headless on the
// real assets.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "UIFirstLoading.h"
#include "UIHelp.h"
#include "UIMainMenu.h"
#include "engine/base/FailedCheck.h"
#include "engine/input/KeyFocus.h"
#include "engine/scene/Sprite.h"
#include "extension/advance/SpriteButton.h"

namespace {

using engine::RecordingSoundBackend;
using Op = RecordingSoundBackend::Op;

class ShellTest : public GameFixture {
protected:
    // The menu is searched for at each call and is null while another screen is showing, which the
    // help and about test uses as a check.
    UIMainMenu* mainMenu() const { return findFirst<UIMainMenu>(); }

    // The button whose icon carries the music switch's tag.
    SpriteButton* musicButton() const {
        for (SpriteButton* b : findAll<SpriteButton>())
            if (b->getChildByTag(GameWorld::kMusicIconTag)) return b;
        return nullptr;
    }
    static std::string iconFrame(engine::Node* button, int tag) {
        // A missing child and a child that is no sprite both end as a null icon, and the text
        // returned then makes the comparison fail with a readable message instead of crashing.
        auto* icon = dynamic_cast<engine::Sprite*>(button->getChildByTag(tag));
        return icon ? icon->getFrameName() : std::string("(no icon)");
    }
    static int countOps(Op op) {
        // Counts over the whole recorded log, so a test has to clear the log or compare with an
        // earlier count to see what one step caused.
        const auto& events = sound().events();
        return int(std::count_if(events.begin(), events.end(), [op](const auto& e) { return e.op == op; }));
    }
};

TEST_F(ShellTest, FirstStartLoadsIntoTheMainMenuAndStartsTheMusic) {
    // The loading scene is run directly here, because loadAndShowMainMenu() would skip the timing
    // under test.
    runScene(UIFirstLoading::create());
    advanceSeconds(0.1f);
    EXPECT_FALSE(store().getRaw("FirstPlay").has_value()) << "nothing is loaded before 0.2 s";
    advanceSeconds(0.8f);

    ASSERT_NE(mainMenu(), nullptr);
    // With an empty store the first start writes the flag itself and hands out the starting gold.
    EXPECT_EQ(store().getRaw("FirstPlay"), "false");
    EXPECT_EQ(GameData::shared()->getTotalGold(), 10000);
    EXPECT_NE(sound().musicPath().find("sound/background.mp3"), std::string::npos);
    EXPECT_TRUE(sound().musicLooped());
    EXPECT_EQ(engine::failedCheckCount(), 0);
}

TEST_F(ShellTest, HostAnswerDecidesOnlyUntilThePlayerSavedASwitch) {
    struct Case {
        const char* saved;  // nullptr: nothing saved
        bool hostOn;
        bool expectMusic;
    };
    // With nothing saved the music follows the host. In the last two cases the saved text and the
    // host disagree, and the saved text wins both ways.
    const Case cases[] = {{nullptr, true, true}, {nullptr, false, false}, {"false", true, false}, {"true", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("saved=") + (c.saved ? c.saved : "none") + " host=" + (c.hostOn ? "on" : "off"));
        // The store and the sound engine are shared, so both are dropped before each case;
        // otherwise the switch saved by one case would decide the next.
        engine::KeyValueStore::purgeShared();
        engine::SoundEngine::end();
        if (c.saved) {
            store().setStringForKey("isSoundBg", c.saved);
            store().setStringForKey("isSoundEff", c.saved);
        }
        // The host's answer and the saved switches must be in place before the game loads, since
        // loading is when they are weighed against each other.
        hostMusicOn_ = c.hostOn;
        loadAndShowMainMenu();
        EXPECT_EQ(Audio::shared()->IsSoundBg(), c.expectMusic);
        EXPECT_EQ(countOps(Op::PlayMusic) > 0, c.expectMusic);
        // An empty scene takes the main menu's place and gets a frame to run, so the menu is no
        // longer on show when purgeGame() takes the game down.
        runScene(engine::Scene::create());
        advanceFrames(1);
        purgeGame();
    }
}

TEST_F(ShellTest, TitleLettersLandOneByOneThenTheButtonsAppear) {
    loadAndShowMainMenu();
    // A second menu is run so that its animation starts with the first advance below, however long
    // the first one has been showing.
    runNode(UIMainMenu::create());
    UIMainMenu* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    // Piece 0 lands 1.12 s after the layer starts; each later piece lands about 0.22 s after
    // the previous one (0.1 s shudder, 0.12 s drop, each started by the end of the other, so
    // each link may start a frame late); the buttons come only after the last shudder.
    const struct { float at; int index; std::size_t buttons; } checkpoints[] = {
        {1.08f, 0, 0}, {1.16f, 1, 0}, {1.30f, 1, 0}, {1.45f, 2, 0}, {2.5f, 5, 6}};
    // The checkpoints are times since the start, so each step advances by the difference: from
    // 1.08 to 1.16 is 0.08 s.
    float now = 0;
    for (const auto& c : checkpoints) {
        advanceSeconds(c.at - now);
        now = c.at;
        // The index is the number of pieces that have landed. Landings fall at about 1.12, 1.34,
        // 1.56, 1.78 and 2.00 s, so 1.30 still reads 1, 1.45 reads 2 and 2.5 reads 5.
        EXPECT_EQ(menu->getTitleIndex(), c.index) << "at " << c.at << " s";
        EXPECT_EQ(findAll<SpriteButton>(menu).size(), c.buttons) << "at " << c.at << " s";
    }
}

TEST_F(ShellTest, MusicButtonTwiceSwitchesBothFlagsAndBack) {
    loadAndShowMainMenu();
    // The buttons do not exist until the title has finished, so a test that taps one waits 2.5 s
    // first.
    advanceSeconds(2.5f);
    SpriteButton* button = musicButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(iconFrame(button, GameWorld::kMusicIconTag), "icon_yinxiao_kai.png");

    // One press turns off music and effects together and stores both flags as text. The music is
    // paused rather than left to play unheard.
    tap(140, 50);
    EXPECT_FALSE(Audio::shared()->IsSoundBg());
    EXPECT_FALSE(Audio::shared()->isSoundEff());
    EXPECT_EQ(store().getRaw("isSoundBg"), "false");
    EXPECT_EQ(store().getRaw("isSoundEff"), "false");
    EXPECT_TRUE(sound().musicPaused());
    EXPECT_EQ(iconFrame(button, GameWorld::kMusicIconTag), "icon_yinxiao_gaun.png");
    EXPECT_TRUE(store().getRaw("goods_info11").has_value()) << "each press saves the game data";

    // Switching back on is a new play call, not a resume, so the count has to rise by exactly one.
    const int playsBefore = countOps(Op::PlayMusic);
    tap(140, 50);
    EXPECT_TRUE(Audio::shared()->IsSoundBg());
    EXPECT_TRUE(Audio::shared()->isSoundEff());
    EXPECT_EQ(store().getRaw("isSoundBg"), "true");
    EXPECT_EQ(countOps(Op::PlayMusic), playsBefore + 1);
    EXPECT_TRUE(sound().musicLooped());
    EXPECT_EQ(iconFrame(button, GameWorld::kMusicIconTag), "icon_yinxiao_kai.png");
}

TEST_F(ShellTest, NewMainMenuKeepsTheMusicGoingAndStartsNoneWhenSwitchedOff) {
    loadAndShowMainMenu();
    // The log is not cleared in this test: this one play call is the total that both later checks
    // compare with.
    ASSERT_EQ(countOps(Op::PlayMusic), 1);
    GameWorld* world = GameWorld::shared();
    engine::Scene* first = world->getMainMenu();
    ASSERT_EQ(director()->getRunningScene(), first);

    // Made anew while the held one is running: the director keeps showing the old one until
    // the fade replaces it.
    world->createMainMenu();
    EXPECT_NE(world->getMainMenu(), first);
    EXPECT_EQ(director()->getRunningScene(), first);
    world->replaceToScene(world->getMainMenu());
    advanceSeconds(0.6f);
    EXPECT_EQ(director()->getRunningScene(), world->getMainMenu());
    EXPECT_EQ(countOps(Op::PlayMusic), 1) << "the playing music is not restarted";

    // The new menu runs its own title animation, and its music button can be tapped only after
    // that.
    advanceSeconds(2.5f);
    tap(140, 50);  // music and effects off
    ASSERT_FALSE(Audio::shared()->isSoundEff());
    world->createMainMenu();
    world->replaceToScene(world->getMainMenu());
    advanceSeconds(0.6f);
    EXPECT_EQ(countOps(Op::PlayMusic), 1) << "switched off, a new main menu starts no music";
}

TEST_F(ShellTest, RegainedFocusResumesSoundOnlyWithTheMusicOn) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        loadAndShowMainMenu();
        Audio::shared()->setSoundBg(musicOn);
        // Loading the menu and setting the switch may log sound calls of their own, so the log is
        // emptied right before the pause for exact counts.
        sound().clear();
        GameWorld::shared()->onPause();
        EXPECT_EQ(countOps(Op::PauseMusic), 1);
        EXPECT_EQ(countOps(Op::PauseAllEffects), 1);
        GameWorld::shared()->onResume();
        // Pausing does not depend on the switch, resuming does. Only the music flag was changed
        // above, and the effects' resume follows it as well.
        EXPECT_EQ(countOps(Op::ResumeMusic), musicOn ? 1 : 0);
        EXPECT_EQ(countOps(Op::ResumeAllEffects), musicOn ? 1 : 0);
        runScene(engine::Scene::create());
        advanceFrames(1);
        purgeGame();
    }
}

TEST_F(ShellTest, ExitButtonAndBackKeyAskTheHost) {
    loadAndShowMainMenu();
    advanceSeconds(2.5f);
    // The back key and the exit button end in the same question to the host, whose calls the
    // fixture counts; the game itself does not quit here.
    back();
    EXPECT_EQ(exitQuestions_, 1);
    tap(430, 50);
    EXPECT_EQ(exitQuestions_, 2);
    EXPECT_EQ(countOps(Op::PlayEffect), 0) << "asking to quit makes no sound";
}

TEST_F(ShellTest, CloseSavesThenEndsTheDirector) {
    loadAndShowMainMenu();
    // A value other than the 10000 of a first start, so that reading it back proves it came from
    // the store.
    GameData::shared()->setTotalGold(1234);
    GameWorld::shared()->destroyGame();
    EXPECT_TRUE(director()->isEnded());
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(store().getRaw("goods_info" + std::to_string(i)).has_value()) << i;
    // What was saved comes back on the next start.
    EXPECT_EQ(GameWorld::shared()->getMainMenu(), nullptr);
    // The world has no main menu after the close, so the gold here is read by game data that is
    // loaded anew.
    EXPECT_EQ(GameData::shared()->getTotalGold(), 1234);
}

TEST_F(ShellTest, FoldOutMenuOpensAboveTheToggleAndFoldsBack) {
    loadAndShowMainMenu();
    advanceSeconds(2.5f);
    UIMainMenu* menu = mainMenu();
    // The order in the array is fixed as help, about, toggle, and the casts below rely on it.
    ASSERT_EQ(menu->getMenuButtons()->count(), 3u);
    auto* help = menu->getMenuButtons()->at<SpriteButton>(0);
    auto* about = menu->getMenuButtons()->at<SpriteButton>(1);
    auto* toggle = menu->getMenuButtons()->at<SpriteButton>(2);
    // Folded, both buttons lie at the toggle's own position and are disabled, so they cannot be
    // pressed through it.
    EXPECT_FALSE(help->getEnable());
    EXPECT_FALSE(about->getEnable());

    tap(50, 50);  // the toggle lies on top and takes the touch
    advanceSeconds(0.3f);
    EXPECT_EQ(mainMenu(), menu) << "a folded menu cannot open help or about";
    // The toggle's tag carries the state of the menu, and its arrow icon changes with it.
    EXPECT_EQ(toggle->getTag(), UIMainMenu::kMenuOpenTag);
    EXPECT_TRUE(help->getEnable());
    // Open, the buttons stand in steps of 80 above the toggle at y = 50: help at 130, about at
    // 210.
    EXPECT_EQ(help->getPosition(), engine::Vec2(50, 130));
    EXPECT_EQ(about->getPosition(), engine::Vec2(50, 210));
    EXPECT_EQ(iconFrame(toggle, UIMainMenu::kMenuIconTag), "jiantou_xia.png");

    tap(50, 50);
    advanceSeconds(0.3f);
    EXPECT_EQ(toggle->getTag(), UIMainMenu::kMenuFoldedTag);
    EXPECT_FALSE(help->getEnable());
    EXPECT_FALSE(about->getEnable());
    EXPECT_EQ(help->getPosition(), engine::Vec2(50, 50));
    EXPECT_EQ(about->getPosition(), engine::Vec2(50, 50));
    EXPECT_EQ(iconFrame(toggle, UIMainMenu::kMenuIconTag), "jiantou_shang.png");
}

TEST_F(ShellTest, HelpAndAboutOpenFromTheMenuAndReturn) {
    using Effects = std::vector<std::string>;
    loadAndShowMainMenu();
    advanceSeconds(2.5f);
    // takeEffects() also empties the list, so the call here discards what came before and each
    // later one sees only the sounds since the previous call.
    takeEffects();
    tap(50, 50);
    advanceSeconds(0.3f);
    tap(50, 130);
    EXPECT_EQ(takeEffects(), (Effects{"sound/8.MP3", "sound/8.MP3"})) << "the menu toggle, then help";
    advanceSeconds(0.6f);
    ASSERT_NE(findFirst<UIHelp>(), nullptr);
    EXPECT_EQ(findFirst<UIHelp>()->getReturnMode(), UIHelp::kReturnToMainMenu);
    tap(70, 50);
    EXPECT_EQ(takeEffects(), Effects{"sound/10.MP3"}) << "help's back button";
    advanceSeconds(0.6f);
    EXPECT_EQ(findFirst<UIHelp>(), nullptr);
    ASSERT_NE(mainMenu(), nullptr);
    // Help comes back to a menu that GameWorld does not hold, whereas about, further down, comes
    // back to the held one.
    EXPECT_NE(director()->getRunningScene(), GameWorld::shared()->getMainMenu()) << "help returns to a main menu that is not held";

    // The menu reached from help is a new one, folded and with its title still to play, so the
    // wait and the toggle are needed again.
    advanceSeconds(2.5f);
    tap(50, 50);
    advanceSeconds(0.3f);
    tap(50, 210);
    advanceSeconds(0.6f);
    // The about screen is recognised by the absence of a main menu.
    ASSERT_EQ(mainMenu(), nullptr) << "about is showing";
    tap(70, 50);
    advanceSeconds(0.6f);
    EXPECT_EQ(director()->getRunningScene(), GameWorld::shared()->getMainMenu());
}

// Runs the help screen by itself over loaded game data. The picture's y is its top edge: on the
// 800 high screen 790 is the start, 10 below the top, and height + 10 puts the bottom edge 10
// above the screen's bottom.
class HelpGlideTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadAndShowMainMenu();
        help_ = UIHelp::create();
        runNode(help_);
        advanceFrames(1);
    }
    float pictureY() const { return help_->getPicture()->getPositionY(); }
    float pictureHeight() const { return help_->getPicture()->getContentSize().height; }
    UIHelp* help_ = nullptr;
};

TEST_F(HelpGlideTest, ThrowsDragsAndTapsSettleInsideTheMargins) {
    ASSERT_GT(pictureHeight(), 800) << "the help picture is taller than the screen";
    EXPECT_FLOAT_EQ(pictureY(), 790);

    // A fast upward throw: the bottom edge stops 10 above the screen bottom, overshooting a
    // little on the way but never ending further.
    press(240, 100);
    // 300 units within a frame or two make the movement fast enough to count as a throw.
    advanceFrames(1);
    move(240, 400);
    advanceFrames(1);
    release(240, 400);
    float highest = 0;
    // The height is sampled in each of the 360 frames because the overshoot is gone again by the
    // time the picture rests.
    for (int i = 0; i < 6 * 60; ++i) {
        advanceFrames(1);
        highest = std::max(highest, pictureY());
    }
    EXPECT_FLOAT_EQ(pictureY(), pictureHeight() + 10);
    EXPECT_GT(highest, pictureHeight() + 10) << "the back-out ease overshoots";

    // Dragged down past its start and let go slowly: the top edge returns to 10 below the top.
    press(240, 300);
    // The half seconds before and after the move keep the release slow, so what brings the picture
    // back is the margin and not a throw.
    advanceSeconds(0.5f);
    move(240, 300 - pictureHeight());
    advanceSeconds(0.5f);
    release(240, 300 - pictureHeight());
    advanceSeconds(6);
    EXPECT_FLOAT_EQ(pictureY(), 790);

    // A tap is no throw.
    press(240, 400);
    advanceFrames(2);
    release(240, 400);
    advanceSeconds(2);
    EXPECT_FLOAT_EQ(pictureY(), 790);
}

TEST_F(HelpGlideTest, UpAndDownScrollThePictureAndEnterPressesBack) {
    engine::KeyFocus* keys = director()->getKeyFocus();
    // Each key press gets half a second so that its scroll has ended before the next press or
    // check.
    auto key = [&](engine::InputAction a) {
        keys->trigger(a);
        advanceSeconds(0.5f);
    };
    key(engine::InputAction::Down);  // shows the ring on the back button only
    EXPECT_FLOAT_EQ(pictureY(), 790);
    key(engine::InputAction::Down);
    EXPECT_FLOAT_EQ(pictureY(), 790 + UIHelp::kKeyScroll);
    key(engine::InputAction::Up);
    // The first Up undoes the one scroll made so far, and the second would go past 790 and is held
    // there.
    key(engine::InputAction::Up);
    EXPECT_FLOAT_EQ(pictureY(), 790) << "the top stops at its margin";
    // Twenty presses ask for more than the picture has left, so the end position comes from the
    // margin and not from the number of presses.
    for (int i = 0; i < 20; ++i) key(engine::InputAction::Down);
    EXPECT_FLOAT_EQ(pictureY(), pictureHeight() + 10) << "the bottom stops at its margin";
    takeEffects();
    key(engine::InputAction::Activate);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"sound/10.MP3"}) << "Activate pressed the back button";
}

TEST_F(HelpGlideTest, BackPopsAHelpScreenPushedOverAnotherScene) {
    // The reference keeps the layer alive after the pop has dropped its scene, because its return
    // mode is read once more at the end.
    engine::RefPtr<UIHelp> pushed(UIHelp::create());
    pushed->setReturnMode(UIHelp::kReturnByPop);
    engine::Scene* below = director()->getRunningScene();
    director()->pushScene(GameWorld::shared()->makeScene(pushed.get()));
    advanceFrames(2);
    ASSERT_EQ(director()->getSceneCount(), 2u);
    tap(70, 50);
    advanceFrames(2);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(director()->getRunningScene(), below);
    // Going back also resets the mode, so the choice of popping holds for one return.
    EXPECT_EQ(pushed->getReturnMode(), 0);
}

}  // namespace
