/*
 * Drives simulated presses, moves, releases, cancels and back keys through the dispatchers and
 * checks which layers hear of them and in what order. Probe layers in a running scene write their
 * callbacks into one shared journal, and take() empties it, so an expectation covers only what
 * happened since the previous take(). A press is offered down the list of registered layers, and
 * the claims made then decide who receives the rest of that touch. The closing tests follow a tap
 * through to screen pixels and check the mapping between window and design coordinates.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/Clock.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

// A layer that writes what it is offered into a journal and claims as told.
class Probe : public Layer {
public:
    // The journal is borrowed, not owned, so it must outlive every callback the probe can receive.
    static Probe* create(std::string name, std::vector<std::string>* journal, int priority, bool claims,
                         bool swallows = true) {
        auto* p = new Probe();
        p->init();
        p->name_ = std::move(name);
        p->journal_ = journal;
        p->claims_ = claims;
        p->setTouchPriority(priority);
        p->setSwallowsTouches(swallows);
        // Off stage this only records the wish. The probe joins the touch dispatcher when it is
        // added to the running scene.
        p->setTouchEnabled(true);
        p->autorelease();
        return p;
    }
    bool onTouchBegan(Touch* t) override {
        journal_->push_back("began " + name_);
        lastTouch = t->getLocation();
        // The hook runs before the claim is returned, so whatever it changes happens in the middle
        // of the offer.
        if (onBegan) onBegan();
        return claims_;
    }
    void onTouchMoved(Touch* t) override {
        journal_->push_back("moved " + name_);
        lastTouch = t->getLocation();
        // Previous and start locations are recorded on moves only; after a bare press they still
        // hold their defaults.
        previous = t->getPreviousLocation();
        start = t->getStartLocation();
    }
    void onTouchEnded(Touch* t) override {
        journal_->push_back("ended " + name_);
        stamp = t->getTimestamp();
        if (onEnded) onEnded();
    }
    void onTouchCancelled(Touch*) override { journal_->push_back("cancelled " + name_); }
    void keyBackClicked() override { journal_->push_back("back " + name_); }

    std::function<void()> onBegan, onEnded;
    Vec2 lastTouch, previous, start;
    // Stays -1 until a touch has ended on this probe.
    double stamp = -1;

private:
    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
    bool claims_ = false;
};

class TouchTest : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        scene_ = Scene::create();
        // The scene must be running before probes are added, since entering the stage is what
        // registers them.
        runScene(scene_);
    }
    // Registers the probe at once, so the order of calls decides ties between equal priorities.
    // The scene keeps the probe alive, and the returned pointer is for use while it remains a
    // child.
    Probe* probe(std::string name, int priority, bool claims, bool swallows = true) {
        Probe* p = Probe::create(std::move(name), &journal, priority, claims, swallows);
        scene_->addChild(p);
        return p;
    }
    // Swapping with an empty vector hands over the entries and clears the journal in one step.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
    using J = std::vector<std::string>;
    Scene* scene_ = nullptr;
    std::vector<std::string> journal;
};

TEST_F(TouchTest, OfferOrderFollowsPriorityThenLatestRegistration) {
    Probe* p3 = probe("p3", 3, false);
    probe("p-99", -99, false);
    Probe* p2first = probe("p2-first", 2, false);
    probe("p2-second", 2, false);
    press(10, 10);
    // Lower numbers are asked first. Of the two at priority 2, the one registered later goes
    // ahead.
    EXPECT_EQ(take(), (J{"began p-99", "began p2-second", "began p2-first", "began p3"}));
    // Nobody claimed: the rest of the touch goes nowhere.
    move(20, 20);
    release(20, 20);
    EXPECT_EQ(take(), J{});
    // Priorities changed after registering reorder the next offer.
    p3->setTouchPriority(-100);
    p2first->setTouchPriority(5);
    press(10, 10);
    release(10, 10);
    EXPECT_EQ(take(), (J{"began p3", "began p-99", "began p2-second", "began p2-first"}));
}

TEST_F(TouchTest, ClaimantGetsTheRestAndSwallowingStopsTheOffer) {
    probe("low", 1, false);
    probe("claims", 2, true);
    probe("later", 3, true);
    press(10, 10);
    // 'low' declines, so the offer moves on; 'claims' accepts and swallows, so 'later' is not
    // asked although it would have claimed.
    EXPECT_EQ(take(), (J{"began low", "began claims"}));
    move(11, 11);
    release(12, 12);
    EXPECT_EQ(take(), (J{"moved claims", "ended claims"}));
    press(10, 10);
    cancel();
    EXPECT_EQ(take(), (J{"began low", "began claims", "cancelled claims"}));
}

TEST_F(TouchTest, NonSwallowingClaimLetsLaterHandlersClaimToo) {
    probe("watcher", 1, true, /*swallows=*/false);
    probe("owner", 2, true);
    probe("never", 3, true);
    press(10, 10);
    release(10, 10);
    // The watcher claims without swallowing, so the owner is still asked; the owner swallows,
    // which shuts out 'never'. Both claimants then get the end, in offer order.
    EXPECT_EQ(take(), (J{"began watcher", "began owner", "ended watcher", "ended owner"}));
}

TEST_F(TouchTest, TouchCarriesLocationsAndClockTime) {
    Probe* p = probe("p", 0, true);
    press(100, 200);
    advanceFrames(6);  // 0.1 s of virtual time
    move(110, 190);
    move(130, 170);
    EXPECT_EQ(p->lastTouch, Vec2(130, 170));
    // Previous means the location of the move before, not of the press.
    EXPECT_EQ(p->previous, Vec2(110, 190));
    EXPECT_EQ(p->start, Vec2(100, 200));
    advanceFrames(6);
    release(130, 170);
    // Six frames before the moves and six after make 12 / 60 = 0.2 s.
    EXPECT_NEAR(p->stamp, 0.2, 1e-5);
}

TEST_F(TouchTest, HandlersMayChangeRegistrationDuringDispatch) {
    Probe* first = probe("first", 1, false);
    Probe* second = probe("second", 2, true);
    Probe* late = nullptr;
    // In its began, 'first' unregisters 'second' and registers a newcomer ahead of everyone.
    first->onBegan = [&] {
        second->setTouchEnabled(false);
        // The guard keeps a second run of the hook from adding another newcomer.
        if (!late) late = probe("late", 0, true);
    };
    press(10, 10);
    release(10, 10);
    // 'second' was next in line but is skipped as soon as it is unregistered, while 'late' has to
    // wait for another press despite its lower priority.
    EXPECT_EQ(take(), J{"began first"}) << "changes take effect with the next touch";
    first->onBegan = nullptr;
    press(10, 10);
    EXPECT_EQ(take(), J{"began late"});

    // A claimant that leaves the stage while handling its end is not touched again. The frame
    // empties the pool so that the dispatcher's hold is what keeps it alive meanwhile.
    advanceFrames(1);
    // The layer drops out of its parent inside its own callback. The pointer must not be used
    // after this release, as nothing here holds a reference.
    late->onEnded = [&] { late->removeFromParentAndCleanup(true); };
    release(10, 10);
    EXPECT_EQ(take(), J{"ended late"});
    // 'first' and 'second' remain: switching touches off unregistered 'second' but left it in the
    // scene.
    EXPECT_EQ(scene_->getChildrenCount(), 2u);
    press(10, 10);
    EXPECT_EQ(take(), J{"began first"});
    release(10, 10);
}

TEST_F(TouchTest, UnregisteringDropsClaimsOfTouchesInProgress) {
    Probe* p = probe("p", 0, true);
    press(10, 10);
    // The claim vanishes without a cancelled callback, so neither the move nor the release is
    // journalled.
    p->setTouchEnabled(false);
    move(20, 20);
    release(20, 20);
    EXPECT_EQ(take(), J{"began p"});
    // A press for an id that is still down cancels the old touch first.
    p->setTouchEnabled(true);
    press(10, 10);
    press(30, 30);
    EXPECT_EQ(take(), (J{"began p", "cancelled p", "began p"}));
    release(30, 30);
}

TEST_F(TouchTest, LayersRegisterOnEnterAndLeaveOnExit) {
    TouchDispatcher* td = director()->getTouchDispatcher();
    // The test holds its own reference, because the probe is taken out of the scene and put back
    // below.
    RefPtr<Probe> p = Probe::create("p", &journal, 0, true);
    EXPECT_FALSE(td->isRegistered(p.get())) << "not on the stage";
    scene_->addChild(p.get());
    EXPECT_TRUE(td->isRegistered(p.get()));
    p->removeFromParentAndCleanup(true);
    EXPECT_FALSE(td->isRegistered(p.get()));
    // Switching touches off while off stage keeps it out when it comes back.
    p->setTouchEnabled(false);
    scene_->addChild(p.get());
    EXPECT_FALSE(td->isRegistered(p.get()));
    p->setTouchEnabled(true);
    EXPECT_TRUE(td->isRegistered(p.get()));
}

TEST_F(TouchTest, BackKeyReachesOnlyKeypadEnabledLayersOnStage) {
    Probe* a = probe("a", 0, false);
    Probe* b = probe("b", 0, false);
    // Key events are opted into separately from touches: 'a' has touches enabled, yet hears
    // nothing of the first back key.
    b->setKeypadEnabled(true);
    back();
    EXPECT_EQ(take(), J{"back b"});
    a->setKeypadEnabled(true);
    b->removeFromParentAndCleanup(true);
    back();
    EXPECT_EQ(take(), J{"back a"});
    EXPECT_FALSE(director()->getKeypadDispatcher()->isRegistered(b));
}

// A colour patch that turns green when tapped inside its box, as a player would see it.
class Patch : public LayerColor {
public:
    static Patch* create() {
        auto* p = new Patch();
        p->initWithColor({200, 0, 0, 255}, 100, 60);
        p->setTouchEnabled(true);
        p->autorelease();
        return p;
    }
    bool onTouchBegan(Touch* t) override {
        // The bounding box is in the parent's space, so the touch has to be converted with the
        // parent and not with the patch. Under a holder at (100, 300) with scale 2, a tap at (290,
        // 410) becomes (95, 55), inside 100 x 60, and (50, 350) becomes (-25, 25), outside.
        return boundingBox().containsPoint(getParent()->convertTouchToNodeSpace(t));
    }
    // Reached only when the press was claimed, so a tap that began outside leaves the colour
    // alone.
    void onTouchEnded(Touch*) override { setColor({0, 200, 0}); }
};

TEST_F(TouchTest, TappingAPatchChangesWhatIsOnScreen) {
    auto* holder = Node::create();
    holder->setPosition(100, 300);
    holder->setScale(2);  // the patch covers (100, 300) .. (300, 420) on screen
    scene_->addChild(holder);
    Patch* patch = Patch::create();
    holder->addChild(patch);
    tap(50, 350);  // outside
    std::filesystem::create_directories(CAIRNFOLDS_BINARY_DIR "/screenshots");
    std::vector<uint8_t> px;
    ASSERT_TRUE(saveScreenshot(CAIRNFOLDS_BINARY_DIR "/screenshots/patch_untouched.png", 480, 800, &px));
    // The picture's first row is the top one while y counts upwards, so y = 360 reads row 440. y
    // must be 1 to 800, since 0 would point past the last row. px is captured by reference, so the
    // same helper reads the second shot as well.
    auto pixel = [&](int x, int y) { return &px[std::size_t(((800 - y) * 480 + x) * 4)]; };
    EXPECT_EQ(pixel(200, 360)[0], 200);
    patch->setName("patch");
    // The middle of (100, 300) .. (300, 420), which is also the point sampled for colour.
    EXPECT_EQ(screenCentre(findByName("patch")), Vec2(200, 360));
    tap(290, 410);  // inside, near the far corner
    ASSERT_TRUE(saveScreenshot(CAIRNFOLDS_BINARY_DIR "/screenshots/patch_tapped.png", 480, 800, &px));
    EXPECT_EQ(pixel(200, 360)[1], 200);
    EXPECT_EQ(pixel(200, 360)[0], 0);
    // The right edge is at x = 300, so 310 lies just beyond it.
    EXPECT_EQ(pixel(310, 360)[1], 0) << "nothing outside the patch";
}

TEST_F(TouchTest, ViewMapsWindowPixelsToDesignPoints) {
    View* view = director()->getView();
    view->setFrameSize(960, 1200);  // not the design aspect: x and y scale apart
    EXPECT_EQ(view->getScaleX(), 2.0f);
    EXPECT_EQ(view->getScaleY(), 1.5f);
    EXPECT_EQ(view->convertToDesign({0, 0}), Vec2(0, 800));
    EXPECT_EQ(view->convertToDesign({960, 1200}), Vec2(480, 0));
    // Window y runs down and design y runs up: 480 / 2 = 240 and 800 - 300 / 1.5 = 600. The next
    // check takes the same point back.
    EXPECT_EQ(view->convertToDesign({480, 300}), Vec2(240, 600));
    EXPECT_EQ(view->convertToWindow({240, 600}), Vec2(480, 300));
    // A zero width would make the x scale zero, so the earlier size stays in force.
    view->setFrameSize(0, 100);  // refused
    EXPECT_EQ(view->getFrameSize(), Size(960, 1200));
    // The design size does not follow the window; only the scales change.
    EXPECT_EQ(director()->getWinSize(), Size(480, 800));
}

}  // namespace
