#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/FailedCheck.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "engine/action/ActionInterval.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

class ServicesTest : public testsupport::HeadlessFixture {};

TEST_F(ServicesTest, VirtualClockMovesOnlyWithFrames) {
    EXPECT_TRUE(Clock::isVirtual());
    EXPECT_EQ(Clock::nowMicroseconds(), 0);
    // A frame is 16666.67 microseconds. Dropping the fraction each time would lose 40 microseconds
    // over these 60 frames, well beyond the tolerance of one.
    advanceFrames(60);
    // Whole microseconds with the remainder carried, so a minute of frames does not drift.
    EXPECT_NEAR(Clock::nowSeconds(), 1.0, 1e-6);
    advanceFrames(3540);
    EXPECT_NEAR(Clock::nowSeconds(), 60.0, 1e-5);
    // A negative step is ignored, so code that subtracts two readings never sees a negative time.
    Clock::advance(-5);
    EXPECT_NEAR(Clock::nowSeconds(), 60.0, 1e-5) << "time never runs backwards";
    // Even a stopped director lets time pass.
    director()->stopAnimation();
    advanceFrames(60);
    EXPECT_NEAR(Clock::nowSeconds(), 61.0, 1e-5);
}

TEST_F(ServicesTest, VirtualWallClockMovesWithFramesAndCanBeSetEitherWay) {
    EXPECT_EQ(Clock::wallSeconds(), Clock::kVirtualWallStart);
    advanceFrames(59);
    EXPECT_EQ(Clock::wallSeconds(), Clock::kVirtualWallStart) << "whole seconds only";
    advanceFrames(1);
    EXPECT_EQ(Clock::wallSeconds(), Clock::kVirtualWallStart + 1);
    Clock::advance(3600);
    EXPECT_EQ(Clock::wallSeconds(), Clock::kVirtualWallStart + 3601);
    // The machine's clock set back a day: the wall clock goes back, the running time does not.
    const double running = Clock::nowSeconds();
    Clock::setVirtualWallSeconds(Clock::kVirtualWallStart - 86400);
    EXPECT_EQ(Clock::wallSeconds(), Clock::kVirtualWallStart - 86400);
    EXPECT_DOUBLE_EQ(Clock::nowSeconds(), running);
    advanceFrames(120);
    EXPECT_EQ(Clock::wallSeconds(), Clock::kVirtualWallStart - 86400 + 2);
    // A new virtual run starts on the same calendar second: replays see the same dates.
    Clock::useVirtual(0);
    EXPECT_EQ(Clock::wallSeconds(), Clock::kVirtualWallStart);
    // The real wall clock is the calendar (well past the start of 2026), not the running time.
    Clock::useReal();
    EXPECT_GT(Clock::wallSeconds(), Clock::kVirtualWallStart - 86400 * 365);
    Clock::useVirtual(0);
}

TEST_F(ServicesTest, RandomIsSeededAndStaysBelowOne) {
    seedRandom(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 100; ++i) first.push_back(randomValue());
    seedRandom(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(randomValue(), first[i]);
    seedRandom(43);
    EXPECT_NE(randomValue(), first[0]);

    std::set<int> seen;
    // The seed is fixed, so these draws are the same on each run. 2000 of them leave next to no
    // chance of missing one of the six values.
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = randomValue();
        EXPECT_LE(v, Random::kMax);
        const int idx = randomIndex(6);
        ASSERT_GE(idx, 0);
        ASSERT_LT(idx, 6);
        seen.insert(idx);
    }
    EXPECT_EQ(seen.size(), 6u);
    // The largest values would round to 1.0f in a plain float division.
    EXPECT_LT(fractionOf(Random::kMax), 1.0f);
    // The scale is 2^31, as the 0.5 for 2^30 shows, and floats just under 2^31 lie 128 apart.
    // Values less than 64 short of it would round up, so one a little below the top is tried too.
    EXPECT_LT(fractionOf(Random::kMax - 40), 1.0f);
    EXPECT_EQ(fractionOf(0), 0.0f);
    EXPECT_EQ(fractionOf(1u << 30), 0.5f);
    // An empty range gives 0 rather than a division by zero. Callers must still check for an empty
    // list, where 0 is no valid index.
    EXPECT_EQ(randomIndex(0), 0);
}

// Records the object sent with each notification, then runs an optional hook, through which a test
// can change the registrations in the middle of a post.
class Observer : public Ref {
public:
    static Observer* create() {
        auto* o = new Observer();
        o->autorelease();
        return o;
    }
    void heard(Ref* object) {
        objects.push_back(object);
        if (onHeard) onHeard();
    }
    // Borrowed pointers, used for comparison and not retained.
    std::vector<Ref*> objects;
    std::function<void()> onHeard;
};

TEST_F(ServicesTest, NotificationsReachMatchingObserversSafely) {
    NotificationCenter& nc = NotificationCenter::shared();
    RefPtr<Observer> any = Observer::create();
    RefPtr<Observer> picky = Observer::create();
    RefPtr<Observer> late = Observer::create();
    RefPtr<Observer> sender = Observer::create();
    nc.addObserver(any.get(), &Observer::heard, "event_come_to_foreground");
    nc.addObserver(any.get(), &Observer::heard, "event_come_to_foreground");  // once only
    // Registered for one sender, so it hears only the posts that carry this object.
    nc.addObserver(picky.get(), &Observer::heard, "event_come_to_foreground", sender.get());
    nc.postNotification("event_come_to_foreground");
    nc.postNotification("event_come_to_foreground", sender.get());
    nc.postNotification("other");
    // One entry per matching post, in order. Had the repeated registration counted, there would be
    // four.
    EXPECT_EQ(any->objects, (std::vector<Ref*>{nullptr, sender.get()}));
    EXPECT_EQ(picky->objects, (std::vector<Ref*>{sender.get()}));

    // While posting, 'any' removes 'picky' and adds 'late': picky is not called, late waits.
    any->onHeard = [&] {
        nc.removeObserver(picky.get(), "event_come_to_foreground");
        nc.addObserver(late.get(), &Observer::heard, "event_come_to_foreground");
    };
    nc.postNotification("event_come_to_foreground", sender.get());
    EXPECT_EQ(picky->objects.size(), 1u);
    EXPECT_TRUE(late->objects.empty());
    // Cleared so that the next post does not change the registrations again.
    any->onHeard = nullptr;
    nc.postNotification("event_come_to_foreground");
    EXPECT_EQ(late->objects.size(), 1u);

    // Returns how many registrations were dropped: one, although this observer was added twice.
    // picky has already gone, so removing late empties the centre.
    EXPECT_EQ(nc.removeAllObservers(any.get()), 1);
    EXPECT_EQ(nc.removeAllObservers(late.get()), 1);
    EXPECT_EQ(nc.observerCount(), 0u);
}

TEST_F(ServicesTest, FailedChecksAreFormattedCountedAndPresented) {
    std::vector<std::string> shown;
    setFailedCheckPresenter([&](const std::string& title, const std::string& text) {
        shown.push_back(title + "|" + text);
    });
    EXPECT_EQ(failedCheckCount(), 0);
    reportFailedCheck("Classes/GameWorld", "makeScene", 42);
    EXPECT_EQ(failedCheckCount(), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Assert error|Classes/GameWorld function:makeScene line:42");
    EXPECT_TRUE(loggedContaining("Classes/GameWorld function:makeScene line:42"));

    // The failing check must stay on the line directly below this one, since its reported line
    // number is compared. It fails because shown already holds an entry; the check after it passes
    // and must not be counted.
    const int line = __LINE__ + 1;
    ENGINE_CHECK(shown.empty(), "Classes/Test");
    ENGINE_CHECK(true, "Classes/Test");
    EXPECT_EQ(failedCheckCount(), 2);
    EXPECT_EQ(shown.back(), "Assert error|Classes/Test function:TestBody line:" + std::to_string(line));
    // The presenter refers to the local shown, so it must be cleared before the test returns.
    setFailedCheckPresenter(nullptr);
    // Without a presenter (headless) it is a log line, still counted.
    reportFailedCheck(nullptr, nullptr, 0);
    EXPECT_EQ(failedCheckCount(), 3);
    // Null names are printed as (null), so a report never depends on its caller supplying them.
    EXPECT_TRUE(loggedContaining("(null) function:(null) line:0"));
}

}  // namespace

namespace {

// Drops a patch at a random place every 0.1 s and moves it by a random offset; a claimed
// touch tints the newest patch. Everything it does comes from the clock and random services.
class Sprinkler : public Layer {
public:
    static Sprinkler* create() {
        auto* s = new Sprinkler();
        s->init();
        s->setTouchEnabled(true);
        s->schedule(&Sprinkler::drop, 0.1f);
        s->autorelease();
        return s;
    }
    // Five random numbers go into a patch: one for its red, two for its place and two for its
    // drift, which lies between -20 and 20 on each axis.
    void drop(float) {
        auto* p = LayerColor::create({uint8_t(randomIndex(256)), 80, 80, 255}, 10, 10);
        p->setPosition(randomFraction() * 470, randomFraction() * 790);
        p->runAction(MoveBy::create(0.5f, {randomFraction() * 40 - 20, randomFraction() * 40 - 20}));
        addChild(p);
        // Borrowed; it stays valid because the layer holds its patches and never removes one.
        newest_ = p;
    }
    // Turns the touch time, in hundredths of a second modulo 256, into a shade of green, which
    // brings the clock into the drawn colours. Returning true claims the touch.
    bool onTouchBegan(Touch* t) override {
        if (newest_) newest_->setColor({0, uint8_t(int(t->getTimestamp() * 100) % 256), 0});
        return true;
    }

private:
    LayerColor* newest_ = nullptr;
};

}  // namespace

TEST_F(ServicesTest, SameSeedAndInputGiveTheSameFrames) {
    // FNV-1a over every vertex drawn in a scripted run of taps and frames.
    auto run = [&](uint32_t seed) {
        // Each run gets a fresh fixture, with the clock at 0 and no nodes left over. This comes on
        // top of the pair of calls gtest makes, so SetUp and TearDown must bear repetition.
        SetUp();
        seedRandom(seed);
        runNode(Sprinkler::create());
        uint64_t h = 1469598103934665603ull;
        auto mix = [&](const void* p, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
        };
        // 12 steps of 7 frames make 1.4 s, with taps at steps 0, 3, 6 and 9 moving from (0, 700)
        // to (360, 340).
        for (int step = 0; step < 12; ++step) {
            advanceFrames(7);
            if (step % 3 == 0) tap(40.0f * float(step), 700.0f - 40.0f * float(step));
            for (const Quad& q : recorded().allQuads())
                for (const Vertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
                    // Members are hashed separately so that padding bytes, which may hold
                    // anything, cannot enter the result.
                    mix(&v->position, sizeof v->position);
                    mix(&v->color, sizeof v->color);
                }
        }
        TearDown();
        return h;
    };
    const uint64_t first = run(5);
    EXPECT_EQ(run(5), first);
    // Shows that the hash does react to the scene; one that ignored it would pass the comparison
    // above.
    EXPECT_NE(run(6), first);
}
