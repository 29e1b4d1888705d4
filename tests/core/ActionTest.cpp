#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/base/RefValue.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "support/HeadlessFixture.h"

using namespace engine;

namespace {

class ActionTest : public testsupport::HeadlessFixture {
protected:
    // A node on the stage, so that its actions run.
    Node* stagedNode() {
        auto* n = Node::create();
        runNode(n);
        return n;
    }
    void stepAll(float dt, int frames) {
        for (int i = 0; i < frames; ++i) director()->frame(dt, nullptr);
    }
};

// Records what call-backs see.
class Listener : public Ref {
public:
    static Listener* create() {
        auto* l = new Listener();
        l->autorelease();
        return l;
    }
    void plain() { times.push_back(Clock::nowSeconds()); }
    void withNode(Node* n) { nodes.push_back(n); }
    void withData(Node* n, Ref* d) {
        nodes.push_back(n);
        data.push_back(d);  // only for identity: the action frees it afterwards
        if (auto* v = dynamic_cast<RefValue*>(d)) values.push_back(v->asInt());
    }
    std::vector<double> times;
    std::vector<Node*> nodes;
    std::vector<Ref*> data;
    std::vector<int> values;
};

TEST_F(ActionTest, SequenceTimingIsExactWhateverTheFrameStep) {
    // 0.1 s move of +10 x, then 0.2 s move of +20 y, then a call-back.
    const float steps[] = {1.0f / 60, 1.0f / 30, 0.05f, 0.07f, 0.15f, 0.3f, 1.0f};
    for (float dt : steps) {
        SCOPED_TRACE(dt);
        SetUp();
        {
            Node* n = stagedNode();
            RefPtr<Listener> l = Listener::create();
            const double start = Clock::nowSeconds();
            n->runAction(Sequence::create({MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.2f, {0, 20}),
                                           CallBackAction::create(l.get(), &Listener::plain)}));
            double t = 0;
            while (l->times.empty() && t < 2) {
                director()->frame(dt, nullptr);
                t += dt;
                // Time left at the end of the first move carries into the second.
                const double x = 10 * std::min(1.0, t / 0.1);
                const double y = 20 * std::clamp((t - 0.1) / 0.2, 0.0, 1.0);
                EXPECT_NEAR(n->getPositionX(), x, 1e-3) << "at " << t;
                EXPECT_NEAR(n->getPositionY(), y, 1e-3) << "at " << t;
            }
            ASSERT_EQ(l->times.size(), 1u);
            // Done in the first frame that reaches 0.3 s, never a frame later.
            const int frames = int(std::ceil(0.3 / dt - 1e-4));
            EXPECT_NEAR(l->times[0] - start, frames * double(dt), 1e-5);
            EXPECT_EQ(n->getPosition(), Vec2(10, 20));
            EXPECT_EQ(n->numberOfRunningActions(), 0u);
        }
        TearDown();
    }
}

TEST_F(ActionTest, SixtyFramesOfOneSecondEndInFrameSixty) {
    Node* n = stagedNode();
    n->runAction(MoveTo::create(1.0f, {60, 0}));
    advanceFrames(59);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    EXPECT_NEAR(n->getPositionX(), 59, 1e-3);
    advanceFrames(1);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(n->getPositionX(), 60);
}

TEST_F(ActionTest, EasingCurvesMatchReferenceValues) {
    struct Row {
        const char* name;
        double (*g)(double);
        double values[5];
    };
    const Row rows[] = {
        {"expo out", ease::exponentialOut, {0, 0.823223, 0.968750, 0.994476, 1}},
        {"expo in", ease::exponentialIn, {0, 0.005524, 0.031250, 0.176777, 1}},
        {"back out", ease::backOut, {0, 0.817410, 1.087697, 1.064137, 1}},
        {"back in", ease::backIn, {0, -0.064137, -0.087698, 0.182590, 1}},
        {"sine in", ease::sineIn, {0, 0.076120, 0.292893, 0.617317, 1}},
        {"sine out", ease::sineOut, {0, 0.382683, 0.707107, 0.923880, 1}},
    };
    for (const Row& r : rows) {
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(r.g(i * 0.25), r.values[i], 1e-6) << r.name << " at " << i * 0.25;
        // End points are exact, not merely close.
        EXPECT_EQ(r.g(0), 0.0) << r.name;
        EXPECT_EQ(r.g(1), 1.0) << r.name;
    }
    // Each "in" curve is the time reversal of its "out" curve.
    for (double t = 0; t <= 1; t += 0.125) {
        EXPECT_NEAR(ease::exponentialIn(t), 1 - ease::exponentialOut(1 - t), 1e-12);
        EXPECT_NEAR(ease::backIn(t), 1 - ease::backOut(1 - t), 1e-12);
        EXPECT_NEAR(ease::sineIn(t), 1 - ease::sineOut(1 - t), 1e-12);
    }
}

TEST_F(ActionTest, BackOutMoveOvershootsAndLandsExactly) {
    Node* n = stagedNode();
    n->runAction(EaseBackOut::create(MoveBy::create(1.0f, {100, 0})));
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        advanceFrames(1);
        peak = std::max(peak, n->getPositionX());
    }
    EXPECT_NEAR(peak, 110.0f, 0.05f);
    EXPECT_EQ(n->getPositionX(), 100.0f);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OvershootingEaseClampsOpacityAndColour) {
    auto* s = Sprite::create();
    runNode(s);
    s->setOpacity(0);
    s->setColor({0, 0, 0});
    s->runAction(EaseBackOut::create(FadeTo::create(1.0f, 250)));
    s->runAction(EaseBackOut::create(TintTo::create(1.0f, 250, 10, 0)));
    int highest = 0;
    for (int i = 0; i < 60; ++i) {
        advanceFrames(1);
        highest = std::max<int>(highest, s->getOpacity());
        // Without clamping 275 would wrap round to a small value.
        if (i > 40) {
            EXPECT_GE(s->getOpacity(), 200);
        }
    }
    EXPECT_EQ(highest, 255);
    EXPECT_EQ(s->getOpacity(), 250);
    EXPECT_EQ(s->getColor(), (RgbColor{250, 10, 0}));
}

TEST_F(ActionTest, BezierFollowsTheCubic) {
    const BezierPath cfg{{0, 100}, {100, 100}, {100, 0}};
    const Vec2 expected[] = {{15.625f, 56.25f}, {50, 75}, {84.375f, 56.25f}, {100, 0}};
    for (bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "BezierTo" : "BezierBy");
        Node* n = stagedNode();
        const Vec2 start(20, 30);
        n->setPosition(start);
        if (absolute) {
            n->runAction(BezierTo::create(1.0f, {cfg.controlPoint_1 + start, cfg.controlPoint_2 + start,
                                                 cfg.endPosition + start}));
        } else {
            n->runAction(BezierBy::create(1.0f, cfg));
        }
        for (const Vec2& e : expected) {
            stepAll(0.25f, 1);
            EXPECT_NEAR(n->getPositionX(), e.x + start.x, 1e-3);
            EXPECT_NEAR(n->getPositionY(), e.y + start.y, 1e-3);
        }
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, SpawnRepeatAndRepeatForeverCarryTime) {
    Node* n = stagedNode();
    // Spawn lasts as long as its longest child; the short one ends on its own time.
    n->runAction(Spawn::create({MoveBy::create(0.5f, {50, 0}), ScaleTo::create(1.0f, 2.0f, 3.0f)}));
    stepAll(0.3f, 2);
    EXPECT_EQ(n->getPositionX(), 50);
    EXPECT_NEAR(n->getScaleX(), 1.6f, 1e-4);
    EXPECT_NEAR(n->getScaleY(), 2.2f, 1e-4);
    stepAll(0.4f, 1);
    EXPECT_EQ(n->getScaleX(), 2.0f);
    EXPECT_EQ(n->getScaleY(), 3.0f);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    // Repeat: 3 x (0.1 s, +10 x) at 0.07 s a frame.
    n->setPosition(0, 0);
    n->runAction(Repeat::create(MoveBy::create(0.1f, {10, 0}), 3));
    for (int frame = 1; frame <= 4; ++frame) {
        stepAll(0.07f, 1);
        EXPECT_NEAR(n->getPositionX(), std::min(30.0, frame * 0.07 / 0.1 * 10), 1e-3) << "frame " << frame;
    }
    stepAll(0.07f, 1);
    EXPECT_EQ(n->getPositionX(), 30);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    // RepeatForever: a quarter turn every 0.25 s; 0.1 s frames straddle the restarts.
    n->setRotation(0);
    n->runAction(RepeatForever::create(RotateBy::create(0.25f, 90)));
    stepAll(0.1f, 10);
    EXPECT_NEAR(n->getRotation(), 360, 1e-3);
    stepAll(0.1f, 3);
    EXPECT_NEAR(n->getRotation(), 468, 1e-3);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ToActionsStartFromTheCurrentState) {
    Node* n = stagedNode();
    n->setRotation(350);
    n->runAction(RotateTo::create(0.2f, 10));  // the short way: +20 degrees
    stepAll(0.1f, 1);
    EXPECT_NEAR(n->getRotation(), 360, 1e-3);
    stepAll(0.1f, 1);
    EXPECT_NEAR(std::fmod(n->getRotation(), 360.0f), 10, 1e-3);

    n->setScale(2);
    n->runAction(ScaleBy::create(0.1f, 1.5f));
    stepAll(0.1f, 1);
    EXPECT_EQ(n->getScale(), 3.0f);

    // Reverse of a move by retraces it.
    n->setPosition(5, 5);
    n->runAction(Sequence::create({MoveBy::create(0.1f, {10, -4}), MoveBy::create(0.1f, {10, -4})->reverse()}));
    stepAll(0.1f, 2);
    EXPECT_EQ(n->getPosition(), Vec2(5, 5));
}

TEST_F(ActionTest, ReversesRetraceTheirPathAndClonesRunAlone) {
    Node* n = stagedNode();
    const BezierPath cfg{{0, 100}, {100, 100}, {100, 0}};
    RefPtr<TimedAction> there = BezierBy::create(1.0f, cfg);
    n->runAction(there->clone());
    stepAll(0.5f, 1);
    const Vec2 halfway = n->getPosition();
    stepAll(0.5f, 1);
    n->runAction(there->reverse());
    stepAll(0.5f, 1);
    EXPECT_NEAR(n->getPositionX(), halfway.x, 1e-3);
    EXPECT_NEAR(n->getPositionY(), halfway.y, 1e-3);
    stepAll(0.5f, 1);
    EXPECT_NEAR(n->getPositionX(), 0, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 0, 1e-3);

    // A spawn played backwards ends its short child together with the long one. (Moves set
    // the position outright, so a node runs one move at a time.)
    RefPtr<TimedAction> both = Spawn::create({MoveBy::create(0.5f, {50, 0}), ScaleBy::create(1.0f, 2)});
    n->runAction(both->clone());
    stepAll(1.0f, 1);
    EXPECT_EQ(n->getPositionX(), 50);
    EXPECT_EQ(n->getScale(), 2);
    n->runAction(both->reverse());
    stepAll(0.25f, 1);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3) << "still waiting";
    EXPECT_NEAR(n->getScale(), 1.75f, 1e-4);
    stepAll(0.75f, 1);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    EXPECT_EQ(n->getScale(), 1);

    // Eases reverse into their mirror curve around the reversed inner action.
    RefPtr<TimedAction> eased = EaseExponentialOut::create(MoveBy::create(1.0f, {100, 0}));
    RefPtr<TimedAction> back = eased->reverse();
    EXPECT_NE(dynamic_cast<EaseExponentialIn*>(back.get()), nullptr);
    EXPECT_EQ(MoveTo::create(1, {1, 1})->reverse(), nullptr) << "absolute moves have no reverse";
    EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 0}), MoveTo::create(1, {0, 0})})->reverse(), nullptr);
}

TEST_F(ActionTest, CallBacksGetTheirArgumentsAndOwnTheirData) {
    Node* n = stagedNode();
    RefPtr<Listener> l = Listener::create();
    Ref* data = Listener::create();
    data->retain();
    n->runAction(Sequence::create({NodeCallBackAction::create(l.get(), &Listener::withNode),
                                   NodeDataCallBackAction::create(l.get(), &Listener::withData, data),
                                   CallBackAction::create(nullptr, &Listener::plain)}));
    EXPECT_EQ(data->getReferenceCount(), 3u) << "pool, test and the action";
    advanceFrames(1);
    ASSERT_EQ(l->nodes.size(), 2u);
    EXPECT_EQ(l->nodes[0], n);
    EXPECT_EQ(l->nodes[1], n);
    ASSERT_EQ(l->data.size(), 1u);
    EXPECT_EQ(l->data[0], data);
    EXPECT_TRUE(l->times.empty()) << "a null target means no call-back";
    EXPECT_EQ(data->getReferenceCount(), 1u) << "released with the finished action";
    data->release();
}

TEST_F(ActionTest, CallBackDataGoesWithAnActionStoppedEarly) {
    Node* n = stagedNode();
    RefPtr<Listener> l = Listener::create();
    n->runAction(Sequence::create({Delay::create(0.5f), NodeDataCallBackAction::create(l.get(),
                                   &Listener::withData, RefValue::create(2))}));
    n->runAction(Sequence::create({Delay::create(0.1f), NodeDataCallBackAction::create(l.get(),
                                   &Listener::withData, RefValue::create(1))}));
    advanceSeconds(0.2f);
    EXPECT_EQ(l->values, std::vector<int>{1});
    // Stopping the other sequence frees its data; the teardown leak check sees it.
    n->stopAllActions();
    advanceSeconds(0.5f);
    EXPECT_EQ(l->values, std::vector<int>{1});
}

TEST_F(ActionTest, CallBackTargetStaysAliveUntilTheActionRuns) {
    Node* n = stagedNode();
    // Only the action holds the listener once the pool has drained; it must still be called.
    Listener* l = Listener::create();
    l->plain();  // its own entry, to tell a live listener from freed memory
    n->runAction(Sequence::create({Delay::create(0.5f), CallBackAction::create(l, &Listener::plain)}));
    advanceFrames(5);
    EXPECT_EQ(l->getReferenceCount(), 1u);
    l->retain();
    advanceSeconds(0.5f);
    EXPECT_EQ(l->times.size(), 2u);
    EXPECT_EQ(l->getReferenceCount(), 1u) << "released with the action";
    l->release();
}

// A node whose call-backs tear things down while the action manager is stepping.
class Saboteur : public Node {
public:
    static Saboteur* create() {
        auto* s = new Saboteur();
        s->autorelease();
        return s;
    }
    void removeMe(Node* sender) { sender->removeFromParentAndCleanup(true); }
    void stopVictim(Node*) {
        if (victim) victim->stopAllActions();
    }
    void stopSelf(Node* sender) { sender->stopAllActions(); }
    void startMore(Node* sender) {
        sender->runAction(MoveBy::create(0.1f, {1, 0}));
        ++started;
    }
    Node* victim = nullptr;
    int started = 0;
};

TEST_F(ActionTest, CallBacksMayRemoveNodesAndActionsDuringTheStep) {
    auto* layer = Layer::create();
    runNode(layer);
    auto* s = Saboteur::create();
    RefPtr<Node> doomed = Node::create();
    RefPtr<Node> victim = Node::create();
    s->victim = victim.get();
    layer->addChild(s);
    layer->addChild(doomed.get());
    layer->addChild(victim.get());

    // The doomed node removes itself in the middle of a sequence; what follows must not run.
    doomed->runAction(Sequence::create({NodeCallBackAction::create(s, &Saboteur::removeMe),
                                        MoveBy::create(1.0f, {100, 0})}));
    doomed->runAction(RotateBy::create(1.0f, 90));
    // The saboteur stops a node whose action comes later in this very step, and starts a new one.
    s->runAction(Sequence::create({NodeCallBackAction::create(s, &Saboteur::stopVictim),
                                   NodeCallBackAction::create(s, &Saboteur::startMore)}));
    victim->runAction(MoveBy::create(1.0f, {100, 0}));
    advanceFrames(1);
    EXPECT_EQ(doomed->getParent(), nullptr);
    EXPECT_EQ(doomed->numberOfRunningActions(), 0u);
    EXPECT_EQ(doomed->getPositionX(), 0);
    EXPECT_EQ(doomed->getRotation(), 0) << "its other action went with the clean-up";
    EXPECT_EQ(victim->getPositionX(), 0) << "stopped before its turn";
    EXPECT_EQ(victim->numberOfRunningActions(), 0u);
    EXPECT_EQ(s->started, 1);
    EXPECT_EQ(s->numberOfRunningActions(), 1u);
    advanceSeconds(0.2f);
    EXPECT_NEAR(s->getPositionX(), 1, 1e-4);
    // A repeating sequence whose call-back stops it must not restart (the frame step runs past
    // its end, so a restart would step the next run at once).
    auto* looper = Node::create();
    layer->addChild(looper);
    looper->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(0.04f, {1, 0}), NodeCallBackAction::create(s, &Saboteur::stopSelf)})));
    advanceSeconds(0.2f);
    EXPECT_EQ(looper->getPositionX(), 1);
    EXPECT_EQ(looper->numberOfRunningActions(), 0u);
    looper->removeFromParent();
    // RemoveSelf at the end of a sequence, the usual way to drop a finished effect.
    auto* effect = Node::create();
    layer->addChild(effect);
    effect->runAction(Sequence::create({FadeOut::create(0.1f), RemoveSelf::create()}));
    advanceSeconds(0.2f);
    EXPECT_EQ(layer->getChildrenCount(), 2u);
}

TEST_F(ActionTest, RunningActionsRetainTheirTargetAndLeaveWithIt) {
    auto* layer = Layer::create();
    runNode(layer);
    auto* n = Node::create();
    layer->addChild(n);
    n->runAction(MoveBy::create(1.0f, {10, 0}));
    EXPECT_EQ(n->getReferenceCount(), 3u);  // pool, parent, action manager
    advanceFrames(1);
    n->removeFromParentAndCleanup(true);   // clean-up stops the action and frees the node
    EXPECT_EQ(director()->getActionManager()->totalRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsPauseOffStageAndWithTheirNode) {
    auto* layer = Layer::create();
    runNode(layer);
    RefPtr<Node> n = Node::create();
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    advanceFrames(10);
    EXPECT_EQ(n->getPositionX(), 0) << "not on the stage yet";
    layer->addChild(n.get());
    advanceFrames(10);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    n->pauseSchedulerAndActions();
    advanceFrames(10);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    n->resumeSchedulerAndActions();
    advanceFrames(10);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
    // Removal without clean-up keeps the action, paused, for when the node comes back.
    n->removeFromParentAndCleanup(false);
    advanceFrames(10);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
    layer->addChild(n.get());
    advanceFrames(10);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
}

// What game code derives: a circle round a centre, stepped with the elapsed fraction.
class Circle : public ActionInterval {
public:
    static Circle* create(float duration, Vec2 centre, float radius) {
        auto* c = new Circle();
        c->initWithDuration(duration);
        c->centre_ = centre;
        c->radius_ = radius;
        c->autorelease();
        return c;
    }
    void update(float t) override {
        fractions.push_back(t);
        const double a = t * 2 * 3.14159265358979;
        getTarget()->setPosition(centre_ + Vec2(float(radius_ * std::sin(a)), float(radius_ * std::cos(a))));
    }
    Circle* clone() const override { return create(duration_, centre_, radius_); }
    std::vector<float> fractions;

private:
    Vec2 centre_;
    float radius_ = 0;
};

TEST_F(ActionTest, DerivedIntervalActionIsSteppedWithTheFraction) {
    Node* n = stagedNode();
    RefPtr<Circle> c = Circle::create(1.5f, {100, 100}, 20);
    n->runAction(c.get());
    advanceSeconds(2);
    ASSERT_EQ(c->fractions.size(), 90u);
    EXPECT_NEAR(c->fractions[44], 0.5f, 1e-5);
    EXPECT_EQ(c->fractions.back(), 1.0f);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 120, 1e-3);
    // A clone runs on its own.
    Node* other = Node::create();
    n->getParent()->addChild(other);
    other->runAction(c->clone());
    advanceFrames(45);
    EXPECT_NEAR(other->getPositionY(), 80, 1e-2);
}

TEST_F(ActionTest, TaggedActionsAndBadArguments) {
    Node* n = stagedNode();
    Action* a = MoveBy::create(1, {1, 0});
    a->setTag(5);
    n->runAction(a);
    n->runAction(a);  // already running: refused
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    EXPECT_EQ(n->getActionByTag(5), a);
    n->stopActionByTag(5);
    EXPECT_EQ(n->getActionByTag(5), nullptr);
    EXPECT_EQ(n->runAction(nullptr), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    // An empty sequence finishes at once.
    n->runAction(Sequence::create({nullptr}));
    advanceFrames(1);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

}  // namespace
