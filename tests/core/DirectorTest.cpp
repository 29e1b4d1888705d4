/*
 * Runs a director without a window, one frame at a time, and checks which scene is on stage, what
 * gets drawn and who receives input. Scenes and layers append short notes to one journal owned by
 * the fixture, and a test reads and empties it with take(), so a comparison covers what happened
 * since the previous take(). A replace, push or pop is merely requested by its call and carried
 * out during a later frame, so tests advance at least one frame before looking at the result. A
 * fade adds a stretch in which two scenes are on stage at once, and several tests probe that
 * state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/render/Renderer.h"
#include "support/HeadlessFixture.h"

#include <filesystem>

using namespace engine;

namespace {

// A scene filled with one colour that notes its stage notifications.
class ColourScene : public Scene {
public:
    // The name and journal have to be set before the scene goes on stage, because the
    // notifications below use the journal pointer unchecked. The one colour layer gives the scene
    // one solid quad, which is what lets a test tell from the drawn colours which scene was shown.
    // The result is autoreleased, so the caller holds no reference of its own.
    static ColourScene* create(std::string name, RgbColor colour, std::vector<std::string>* journal) {
        auto* s = new ColourScene();
        s->init();
        s->name_ = std::move(name);
        s->journal_ = journal;
        s->addChild(LayerColor::create({colour.r, colour.g, colour.b, 255}));
        s->autorelease();
        return s;
    }
    // The note is written before the base class runs, so it stands ahead of anything the children
    // note while they are entering.
    void onEnter() override {
        journal_->push_back("enter " + name_);
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal_->push_back("entered " + name_);
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        journal_->push_back("exit " + name_);
        Scene::onExit();
    }
    // Noted apart from the exit, since a scene covered by a push exits without being cleaned up
    // and must be able to return.
    void cleanup() override {
        journal_->push_back("cleanup " + name_);
        Scene::cleanup();
    }

private:
    std::string name_;
    // Not owned; it points at the fixture's journal, which therefore has to stay at one address
    // while scenes use it.
    std::vector<std::string>* journal_ = nullptr;
};

class DirectorTest : public testsupport::HeadlessFixture {
protected:
    ColourScene* scene(const char* name, RgbColor c) { return ColourScene::create(name, c, &journal); }
    // Swapping empties the journal in place, so the pointers that scenes and layers hold to it
    // stay valid.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
    // Colours of the solid quads drawn in the last frame, in order.
    std::vector<RgbaColor> drawnColours() {
        std::vector<RgbaColor> out;
        // One corner is enough to stand for the quad, as a solid quad has the same colour at its
        // four corners.
        for (const Quad& q : recorded().allQuads()) out.push_back(q.tl.color);
        return out;
    }
    using J = std::vector<std::string>;
    // Shared by the scenes and layers of a test, so the order of entries is the order of events
    // across them.
    std::vector<std::string> journal;
};

const RgbColor kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

TEST_F(DirectorTest, ReplaceTakesEffectAtTheEndOfTheFrame) {
    // With nothing running yet, the first scene enters at once and needs no frame.
    director()->runWithScene(scene("a", kRed));
    EXPECT_EQ(take(), (J{"enter a", "entered a"}));
    Scene* b = scene("b", kBlue);
    director()->replaceScene(b);
    EXPECT_NE(director()->getRunningScene(), b) << "not before the frame ends";
    advanceFrames(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    // A plain replace takes the old scene off completely before the new one enters; a fade does it
    // the other way round.
    EXPECT_EQ(take(), (J{"exit a", "cleanup a", "enter b", "entered b"}));
    // The frame that makes the change already draws the new scene: one blue quad and no red one.
    EXPECT_EQ(drawnColours(), (std::vector<RgbaColor>{{0, 0, 255, 255}}));
    EXPECT_EQ(director()->getSceneCount(), 1u);
    // A second runWithScene is refused.
    director()->runWithScene(scene("c", kGreen));
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(loggedContaining("already runs"));
}

// A frame that is not drawn leaves the tree as a drawn one would: children in drawing order
// below every visible node (the game looks children up in that order), hidden ones untouched.
TEST_F(DirectorTest, AFrameWithoutDrawingSortsChildrenAsDrawingWould) {
    Scene* a = scene("a", kRed);
    director()->runWithScene(a);
    // Adds children with z orders 2, -1 and 1 and returns them in the order added. Drawing order
    // is by rising z, so a sorted parent lists them as [1], [2], [0], while an unsorted one still
    // matches the returned vector.
    auto fill = [](Node* parent) {
        std::vector<Node*> kids;
        for (int z : {2, -1, 1}) {
            Node* n = Node::create();
            parent->addChild(n, z);
            kids.push_back(n);
        }
        return kids;
    };
    Node* shown = Node::create();
    Node* hidden = Node::create();
    hidden->setVisible(false);
    a->addChild(shown);
    a->addChild(hidden);
    const std::vector<Node*> s = fill(shown), h = fill(hidden);
    // A null draw queue makes this a frame that steps but draws nothing.
    director()->frame(1.0f / 60, nullptr);
    EXPECT_EQ(shown->getChildren(), (std::vector<Node*>{s[1], s[2], s[0]}));
    EXPECT_EQ(hidden->getChildren(), h) << "a hidden node is not visited";

    // During a fade: the scene the fade shows.
    Scene* b = scene("b", kBlue);
    director()->replaceScene(TransitionFade::create(0.5f, b));
    // This frame starts the fade. The new children are added afterwards, so the sorting checked
    // below can only come from a frame within the fade.
    director()->frame(1.0f / 60, nullptr);
    Node* inOld = Node::create();
    const std::vector<Node*> o = fill(inOld);
    // The parent belongs to the old scene, which is the one a 0.5 s fade still shows after its
    // first step.
    shown->addChild(inOld);
    director()->frame(1.0f / 60, nullptr);
    EXPECT_EQ(inOld->getChildren(), (std::vector<Node*>{o[1], o[2], o[0]}));
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAndPopReturnsToIt) {
    Scene* a = scene("a", kRed);
    director()->runWithScene(a);
    auto* mover = Node::create();
    a->addChild(mover);
    // Moves 60 units in one second, so one unit per frame of 1/60 s.
    mover->runAction(MoveBy::create(1.0f, {60, 0}));
    take();
    director()->pushScene(scene("help", kBlue));
    advanceFrames(1);
    EXPECT_EQ(take(), (J{"exit a", "enter help", "entered help"})) << "pushed-over scenes are not cleaned up";
    EXPECT_EQ(director()->getSceneCount(), 2u);
    // Sampled after the push has taken effect, as the mover may have stepped in the frame that
    // carried it out.
    const float x = mover->getPositionX();
    advanceFrames(30);
    EXPECT_EQ(mover->getPositionX(), x) << "the scene below is off the stage";
    director()->popScene();
    advanceFrames(1);
    EXPECT_EQ(take(), (J{"exit help", "cleanup help", "enter a", "entered a"}));
    EXPECT_EQ(director()->getRunningScene(), a);
    // The scene came back at the end of the previous frame, so its action needs one more frame to
    // move the node.
    advanceFrames(1);
    EXPECT_GT(mover->getPositionX(), x) << "its actions resume";
    // Popping the last scene ends the director.
    director()->popScene();
    advanceFrames(1);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(take(), (J{"exit a", "cleanup a"}));
}

TEST_F(DirectorTest, FadeGoesToBlackAndBackOverItsDuration) {
    director()->runWithScene(scene("a", kRed));
    Scene* b = scene("b", kBlue);
    take();
    director()->replaceScene(TransitionFade::create(0.5f, b));
    advanceFrames(1);  // the fade starts at the end of this frame
    // The old scene has not exited: from here until the fade ends both scenes are on stage.
    EXPECT_EQ(take(), J{"enter b"});
    EXPECT_FALSE(director()->getTouchDispatcher()->isDispatchEvents()) << "no touches during the fade";

    std::vector<int> cover;
    std::vector<uint8_t> sceneRed;
    // Thirty frames of 1/60 s make up the whole 0.5 s of the fade.
    for (int i = 0; i < 30; ++i) {
        advanceFrames(1);
        std::vector<RgbaColor> colours = drawnColours();
        ASSERT_FALSE(colours.empty());
        sceneRed.push_back(colours.front().r);
        // The cover is drawn last, on top of the scene, so it is the last quad. A lone quad is the
        // scene itself and counts as a cover of 0.
        cover.push_back(colours.size() > 1 ? colours.back().a : 0);
    }
    // First half: the old scene under a darkening cover; second half: the new one uncovered.
    EXPECT_EQ(sceneRed[0], 255);
    EXPECT_EQ(sceneRed[13], 255);
    // Index 14 is left out because it is the fully black middle, where which scene lies under the
    // cover cannot be seen.
    EXPECT_EQ(sceneRed[15], 0);
    // Entry i is taken after i + 1 steps, and each half lasts 15 steps. Entry 0 is 255 * 1/15 =
    // 17, entry 14 is 255 * 15/15 = 255, and entry 22 is 8 steps into the second half, 255 * (1 -
    // 8/15) = 119.
    EXPECT_NEAR(cover[0], 17, 1);
    EXPECT_EQ(cover[14], 255);
    EXPECT_NEAR(cover[22], 119, 1);
    EXPECT_EQ(cover[29], 0) << "the frame that reaches 0.5 s shows the new scene clear";
    for (int i = 1; i < 15; ++i) EXPECT_GT(cover[i], cover[i - 1]);
    for (int i = 16; i < 30; ++i) EXPECT_LT(cover[i], cover[i - 1]);

    EXPECT_EQ(director()->getRunningScene(), b);
    // The old scene leaves before the new one is told that its transition has finished, and
    // touches are enabled again by then.
    EXPECT_EQ(take(), (J{"exit a", "cleanup a", "entered b"}));
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, FadeRendersAsADarkeningCover) {
    auto renderer = Renderer::createOffscreen(240, 400);
    ASSERT_NE(renderer, nullptr);
    // From here frames are drawn into the offscreen renderer instead of the fixture's recorder, so
    // real pixels can be read back.
    setDrawQueue(renderer.get());
    director()->runWithScene(scene("a", kRed));
    director()->replaceScene(TransitionFade::create(0.5f, scene("b", kBlue)));
    struct Moment {
        int frame;         // counted from the replace; the fade starts at the end of frame 1
        const char* name;  // screenshot name
        RgbColor expected;
    };
    // 0.1 s into the fade the red scene is 40 % covered, at 0.25 s all black, at 0.4 s the
    // blue one is 40 % covered, at 0.5 s clear.
    const Moment moments[] = {{7, "fade_0.1s", {153, 0, 0}},
                              {16, "fade_0.25s", {0, 0, 0}},
                              {25, "fade_0.4s", {0, 0, 153}},
                              {31, "fade_done", {0, 0, 255}}};
    std::filesystem::create_directories(CAIRNFOLDS_BINARY_DIR "/screenshots");
    int frame = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        setDrawQueue(nullptr);
        // Runs undrawn up to the frame before the moment, so that just the wanted frame reaches
        // the renderer. For the second moment that is 16 - 1 - 7 = 8 undrawn frames and then one
        // drawn.
        advanceFrames(m.frame - 1 - frame);
        setDrawQueue(renderer.get());
        renderer->beginFrame();
        advanceFrames(1);
        frame = m.frame;
        renderer->flush();
        renderer->saveScreenshot(std::string(CAIRNFOLDS_BINARY_DIR "/screenshots/") + m.name + ".png");
        int w = 0, h = 0;
        std::vector<uint8_t> px = renderer->readPixels(&w, &h);
        ASSERT_EQ(px.size(), std::size_t(w * h * 4));
        // Four bytes per pixel, row by row: at 240 x 400 the centre is pixel 200 * 240 + 120 =
        // 48120, byte 192480. The size check above keeps this index inside the buffer.
        const uint8_t* centre = &px[std::size_t((h / 2 * w + w / 2) * 4)];
        EXPECT_NEAR(centre[0], m.expected.r, 3);
        EXPECT_NEAR(centre[1], m.expected.g, 3);
        EXPECT_NEAR(centre[2], m.expected.b, 3);
    }
    // The renderer is local to this test, so the fixture must not keep a pointer to it after the
    // test returns.
    setDrawQueue(nullptr);
}

TEST_F(DirectorTest, ReplacingDuringAFadeFinishesTheFadeFirst) {
    director()->runWithScene(scene("a", kRed));
    director()->replaceScene(TransitionFade::create(0.5f, scene("b", kBlue)));
    // One frame to start the fade and four steps into it, still well inside the first half.
    advanceFrames(5);
    take();
    director()->replaceScene(scene("c", kGreen));
    advanceFrames(1);
    // The fade is brought to its normal end first, so the middle scene gets its "entered" before
    // it exits. Each scene thus sees a complete set of notifications, even though the second one
    // is never shown clear.
    EXPECT_EQ(take(), (J{"exit a", "cleanup a", "entered b", "exit b", "cleanup b", "enter c", "entered c"}));
    EXPECT_EQ(drawnColours(), (std::vector<RgbaColor>{{0, 255, 0, 255}}));
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
}

// Notes the Back key and every touch offered to it in the journal; claims each touch without
// swallowing it, so that every such layer on the stage is offered it.
class BackLayer : public Layer {
public:
    static BackLayer* create(std::string name, std::vector<std::string>* journal) {
        auto* l = new BackLayer();
        l->init();
        l->name_ = std::move(name);
        l->journal_ = journal;
        l->setKeypadEnabled(true);
        l->setSwallowsTouches(false);
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    void keyBackClicked() override { journal_->push_back("back " + name_); }
    bool onTouchBegan(Touch*) override {
        journal_->push_back("began " + name_);
        return true;
    }

private:
    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
};

TEST_F(DirectorTest, NoSceneTakesInputDuringAFade) {
    Scene* a = scene("a", kRed);
    a->addChild(BackLayer::create("a", &journal));
    director()->runWithScene(a);
    Scene* b = scene("b", kBlue);
    b->addChild(BackLayer::create("b", &journal));
    director()->replaceScene(TransitionFade::create(0.5f, b));
    // Nine steps into the fade, 0.15 s of 0.5 s, so the old scene has not exited yet.
    advanceFrames(10);
    take();
    back();  // both scenes are on the stage now: neither may act on it
    tap(240, 400);
    EXPECT_EQ(take(), J{});
    advanceSeconds(0.5f);
    // Drops the notes from the end of the fade, leaving just what the next press and tap produce.
    take();
    back();
    tap(240, 400);
    EXPECT_EQ(take(), (J{"back b", "began b"}));
}

// A touch anywhere on it asks for the next scene, as a menu button does.
class ChangingLayer : public Layer {
public:
    // The next scene comes from a plain function pointer, called for each press that gets through.
    // A lambda passed here must therefore capture nothing.
    static ChangingLayer* create(std::string name, std::vector<std::string>* journal, Scene* (*next)()) {
        auto* l = new ChangingLayer();
        l->init();
        l->name_ = std::move(name);
        l->journal_ = journal;
        l->next_ = next;
        l->setKeypadEnabled(true);
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    bool onTouchBegan(Touch*) override {
        change("tap");
        return true;
    }
    void keyBackClicked() override { change("back"); }

private:
    // Notes the press before asking for the change, so the journal counts the presses that reached
    // the layer, whether or not the director acts on them.
    void change(const char* what) {
        journal_->push_back(std::string(what) + " " + name_);
        Director::shared()->replaceScene(next_());
    }
    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
    Scene* (*next_)() = nullptr;
};

TEST_F(DirectorTest, PressesAfterASceneChangeIsAskedForGoNowhereThatFrame) {
    // Static so that the lambda below can use it without a capture and still convert to a function
    // pointer. It is assigned separately because a static initialiser runs once, while each
    // fixture object has its own journal.
    static std::vector<std::string>* journal;
    journal = &this->journal;
    auto make = [] {
        Scene* s = Scene::create();
        s->addChild(ChangingLayer::create("next", journal, [] { return Scene::create(); }));
        return s;
    };
    Scene* a = Scene::create();
    a->addChild(ChangingLayer::create("a", journal, +make));
    director()->runWithScene(a);
    advanceFrames(1);
    // Goes straight to the dispatchers with no frame in between, so the first tap's change is
    // still pending while the other 49 taps and the Back key arrive.
    for (int i = 0; i < 50; ++i) {
        director()->getTouchDispatcher()->touchBegan(i, Vec2(240, 400));
        director()->getTouchDispatcher()->touchEnded(i, Vec2(240, 400));
    }
    director()->getKeypadDispatcher()->dispatchBack();
    EXPECT_EQ(take(), (J{"tap a"})) << "one change, not one per press";
    advanceFrames(1);
    director()->getTouchDispatcher()->touchBegan(0, Vec2(240, 400));
    EXPECT_EQ(take(), (J{"tap next"})) << "the new scene takes presses from its first frame";
    // Carries out the change that the last tap asked for.
    advanceFrames(1);
}

TEST_F(DirectorTest, FadeIntoTheRunningSceneOrOfNoLengthIsHandled) {
    Scene* a = scene("a", kRed);
    director()->runWithScene(a);
    take();
    director()->replaceScene(TransitionFade::create(0.5f, a));
    // Longer than the 30 steps such a fade would take, so a fade that had started would have left
    // notes by now.
    advanceFrames(40);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(take(), J{});
    EXPECT_TRUE(loggedContaining("already runs is ignored"));
    // A zero-length fade swaps at once, at the end of the frame.
    Scene* b = scene("b", kBlue);
    director()->replaceScene(TransitionFade::create(0, b));
    advanceFrames(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    // Even without any length the fade keeps its own order: the new scene enters before the old
    // one exits.
    EXPECT_EQ(take(), (J{"enter b", "exit a", "cleanup a", "entered b"}));
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    EXPECT_EQ(TransitionFade::create(0.5f, nullptr), nullptr);
}

TEST_F(DirectorTest, StoppedAnimationFreezesTheFrame) {
    director()->runWithScene(scene("a", kRed));
    auto* mover = Node::create();
    director()->getRunningScene()->addChild(mover);
    mover->runAction(MoveBy::create(1.0f, {60, 0}));
    advanceFrames(10);
    director()->stopAnimation();
    // Requested while the director is stopped, so it stays pending until the animation starts
    // again.
    director()->replaceScene(scene("b", kBlue));
    advanceFrames(30);
    // The 10 frames before the stop moved it 10 units; the 30 frozen ones add nothing.
    EXPECT_NEAR(mover->getPositionX(), 10, 1e-3);
    // The replacement scene has a single child, its colour layer, while the running one also holds
    // the mover, so the count tells them apart.
    EXPECT_NE(director()->getRunningScene()->getChildrenCount(), 1u) << "still scene a (colour + mover)";
    director()->startAnimation();
    advanceFrames(1);
    EXPECT_EQ(drawnColours(), (std::vector<RgbaColor>{{0, 0, 255, 255}}));
}

TEST_F(DirectorTest, EndInsideAStepWaitsForTheFrameToFinish) {
    director()->runWithScene(scene("a", kRed));
    auto* n = Node::create();
    director()->getRunningScene()->addChild(n);
    // A call-back that ends the director while the action manager is stepping.
    struct Ender : Ref {
        void end(Node*) { Director::shared()->end(); }
    };
    RefPtr<Ender> ender(new Ender());
    // Gives back the reference that came with new, leaving the smart pointer as the owner.
    ender->release();
    // The move after the call-back keeps the sequence unfinished, so the director is ended while
    // the action still has work to do and its node is still on stage.
    n->runAction(Sequence::create({NodeCallBackAction::create(ender.get(), &Ender::end),
                                   MoveBy::create(1, {1, 0})}));
    take();
    advanceFrames(1);
    EXPECT_TRUE(director()->isEnded());
    // The scene is taken down in order once the step is over, within the same frame.
    EXPECT_EQ(take(), (J{"exit a", "cleanup a"}));
    advanceFrames(3);  // an ended director ignores frames
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

}  // namespace
