/*
 * Checks how the scene graph behaves from outside: drawing order, enter, exit and cleanup
 * notifications, child ownership, coordinate conversion and scheduled updates. A typical test
 * builds a small tree, puts it on stage with runNode, steps time with advanceFrames and compares
 * the result. JournalNode writes its notifications into the fixture's vector, so their order can
 * be compared as a list of strings, while Counter and Quitter count their calls. The create
 * functions return autoreleased nodes, so tests that read a node after its removal retain it
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {


// Records its own notifications into a shared journal.
class JournalNode : public Node {
public:
    // The node's first reference belongs to the autorelease pool, so add it to a parent or retain
    // it before the pool drains. The journal pointer is borrowed and must not be null, because the
    // overrides use it unchecked.
    static JournalNode* create(std::string name, std::vector<std::string>* journal) {
        auto* n = new JournalNode();
        n->name_ = std::move(name);
        n->journal_ = journal;
        n->autorelease();
        return n;
    }
    // The line is written before the base call, and the base call passes the notification on to
    // the children, so a parent's line precedes its children's. The other notification overrides
    // keep the same order.
    void onEnter() override {
        journal_->push_back("enter " + name_);
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal_->push_back("entered " + name_);
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        journal_->push_back("exit " + name_);
        Node::onExit();
    }
    void cleanup() override {
        journal_->push_back("cleanup " + name_);
        Node::cleanup();
    }
    // Nothing is drawn; the journal of one frame is simply the order in which visible nodes were
    // visited.
    void draw(RenderQueue&, const AffineTransform&) override { journal_->push_back("draw " + name_); }

private:
    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
};

// The journal outlives the nodes that write to it (they die at teardown).
class NodeTest : public testsupport::HeadlessFixture {
protected:
    // This works because gtest destroys the fixture after TearDown has returned; a vector local to
    // a test body would already be gone.
    std::vector<std::string> journal;
};

// A tolerance is needed because sines and cosines of 90 or 180 degrees are not exact in floating
// point. The text names the conversion that failed.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST_F(NodeTest, DrawOrderIsZThenArrivalWithNegativeZBeforeParent) {
    auto* root = JournalNode::create("root", &journal);
    root->addChild(JournalNode::create("a0", &journal), 0);
    root->addChild(JournalNode::create("b-1", &journal), -1);
    root->addChild(JournalNode::create("c0", &journal), 0);
    root->addChild(JournalNode::create("d-1", &journal), -1);
    auto* e = JournalNode::create("e2", &journal);
    root->addChild(e, 2);
    auto* hidden = JournalNode::create("hidden", &journal);
    hidden->addChild(JournalNode::create("under-hidden", &journal));
    hidden->setVisible(false);
    root->addChild(hidden, 1);
    runNode(root);
    // Drops what runNode itself caused, such as the enter lines, so that the comparison sees one
    // frame.
    journal.clear();
    advanceFrames(1);
    std::vector<std::string> expected = {"draw b-1", "draw d-1", "draw root", "draw a0", "draw c0", "draw e2"};
    EXPECT_EQ(journal, expected);

    // Reordering to an equal z makes the child the latest arrival among its equals.
    auto* a0 = root->getChildren()[2];
    // Children are kept in drawing order by now: b-1, d-1, a0, c0, hidden, e2. That puts a0 at
    // index 2 although it was added first.
    ASSERT_EQ(a0->getZOrder(), 0);
    // Going from z 2 to z 0 makes e2 the newest of the three at z 0, so it still draws last and
    // the picture does not change.
    root->reorderChild(e, 0);
    journal.clear();
    advanceFrames(1);
    expected = {"draw b-1", "draw d-1", "draw root", "draw a0", "draw c0", "draw e2"};
    EXPECT_EQ(journal, expected);
    // The z stays 0, yet the call has an effect: a0 counts as newly arrived and moves from first
    // to last among its equals.
    root->reorderChild(a0, 0);
    journal.clear();
    advanceFrames(1);
    expected = {"draw b-1", "draw d-1", "draw root", "draw c0", "draw e2", "draw a0"};
    EXPECT_EQ(journal, expected);
}

TEST_F(NodeTest, EnterExitAndCleanupOrder) {
    auto* parent = JournalNode::create("parent", &journal);
    parent->addChild(JournalNode::create("child", &journal));
    // The scene runs before parent is added, so addChild itself must fire the enter calls, with no
    // frame in between.
    Scene* scene = runNode(Layer::create());
    journal.clear();

    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());
    // Two passes over the subtree: both nodes have entered before the first is told that the
    // transition finished.
    std::vector<std::string> expected = {"enter parent", "enter child", "entered parent", "entered child"};
    EXPECT_EQ(journal, expected);

    journal.clear();
    // Removal gives up the scene's reference. This one keeps parent alive for the checks below and
    // for adding it a second time.
    parent->retain();
    parent->removeFromParentAndCleanup(true);
    // Exit reaches the whole subtree before cleanup starts, and both go from parent to child.
    expected = {"exit parent", "exit child", "cleanup parent", "cleanup child"};
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);

    journal.clear();
    scene->addChild(parent);
    // The scene owns parent again, so the extra reference can go. Nothing touches parent after the
    // removal that follows, which may destroy it.
    parent->release();
    parent->removeFromParentAndCleanup(false);
    expected = {"enter parent", "enter child", "entered parent", "entered child", "exit parent", "exit child"};
    EXPECT_EQ(journal, expected);
}

TEST_F(NodeTest, AddingTwiceOrNullIsRefused) {
    auto* a = Node::create();
    auto* b = Node::create();
    auto* child = Node::create();
    a->addChild(child, 0, 7);
    // A node has at most one parent, so b is refused and a keeps the child. The null child and the
    // node added to itself are refused as well, which leaves the counts at 0 and 1.
    b->addChild(child);
    a->addChild(nullptr);
    a->addChild(a);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(a->getChildByTag(7), child);
    EXPECT_EQ(a->getChildByTag(8), nullptr);
    child->setName("gem");
    EXPECT_EQ(a->getChildByName("gem"), child);
    EXPECT_EQ(a->getChildByName("stone"), nullptr);
    EXPECT_TRUE(loggedContaining("already has a parent"));
    a->removeChildByTag(7);
    EXPECT_EQ(a->getChildrenCount(), 0u);
}

// One row of the table: a node's settings, the same point in node and parent space, and the box
// the node covers in its parent.
struct TransformCase {
    const char* name;
    // The anchor is a fraction of the size: {0.5, 0.5} on a 20 x 10 node is the point (10, 5).
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    // When set, the position places the lower-left corner instead of the anchor.
    bool ignoreAnchor;
    Vec2 local;          // a point in node space
    Vec2 expectedWorld;  // where it lands in the parent (= world here)
    // Keeps a positive size under a negative scale: the flipped 10 x 10 node covers x from -10 to
    // 0.
    Rect expectedBox;
};

// A point is taken relative to the anchor, scaled, rotated and then moved by the position. In the
// per-axis scale row, (20, 10) lies (10, 5) from the anchor, becomes (20, 15) after scaling and
// lands on (120, 65). In the last row, (20, 5) lies (10, 0) from the centre, turns to (0, -10) and
// lands on (100, 90).
TEST_F(NodeTest, TransformsConversionsAndBoundingBox) {
    const TransformCase cases[] = {
        {"plain", {100, 50}, {0, 0}, {20, 10}, 1, 1, 0, false, {5, 5}, {105, 55}, {100, 50, 20, 10}},
        {"centred anchor", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, false, {0, 0}, {90, 45}, {90, 45, 20, 10}},
        {"anchor ignored", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, true, {0, 0}, {100, 50}, {100, 50, 20, 10}},
        {"scale per axis about anchor", {100, 50}, {0.5f, 0.5f}, {20, 10}, 2, 3, 0, false, {20, 10}, {120, 65},
         {80, 35, 40, 30}},
        {"negative scale flips", {0, 0}, {0, 0}, {10, 10}, -1, 1, 0, false, {10, 0}, {-10, 0}, {-10, 0, 10, 10}},
        // Clockwise: the node's +x axis points down after 90 degrees.
        {"rotation 90 clockwise", {100, 100}, {0, 0}, {20, 10}, 1, 1, 90, false, {20, 0}, {100, 80},
         {100, 80, 10, 20}},
        {"rotation about centre", {100, 100}, {0.5f, 0.5f}, {20, 10}, 1, 1, 90, false, {20, 5}, {100, 90},
         {95, 90, 10, 20}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        expectNear(n->convertToWorldSpace(c.local), c.expectedWorld, "to world");
        // Starts from the table's world point, not from the result above, so the inverse is
        // checked on its own. New rows need non-zero scales, or there is no inverse.
        expectNear(n->convertToNodeSpace(c.expectedWorld), c.local, "back to node");
        // This variant measures from the anchor: in the centred row, (90, 45) gives (0, 0) - (10,
        // 5) = (-10, -5).
        expectNear(n->convertToNodeSpaceAR(c.expectedWorld), c.local - n->getAnchorPointInPoints(), "AR");
        Rect box = n->boundingBox();
        EXPECT_NEAR(box.origin.x, c.expectedBox.origin.x, 1e-3);
        EXPECT_NEAR(box.origin.y, c.expectedBox.origin.y, 1e-3);
        EXPECT_NEAR(box.size.width, c.expectedBox.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.expectedBox.size.height, 1e-3);
    }
}

TEST_F(NodeTest, NestedConversionComposesParents) {
    auto* outer = Node::create();
    outer->setPosition(100, 200);
    outer->setScale(2);
    auto* inner = Node::create();
    inner->setPosition(10, 0);
    inner->setRotation(180);
    outer->addChild(inner);
    // inner's (5, 0) -> rotated to (-5, 0) -> +10 -> (5, 0) in outer -> x2 +offset.
    expectNear(inner->convertToWorldSpace({5, 0}), {110, 200}, "world");
    expectNear(inner->convertToNodeSpace({110, 200}), {5, 0}, "node");
    // A layer ignores its anchor: its corner sits at its position.
    auto* layer = Layer::create();
    layer->setPosition(0, -800);
    expectNear(layer->convertToWorldSpace({240, 1000}), {240, 200}, "layer");
}

TEST_F(NodeTest, UserObjectIsRetainedAndReleased) {
    auto* n = Node::create();
    auto* payload = Node::create();
    n->setUserObject(payload);
    // One reference is still the pool's and one is the node's. Advancing a frame in this test
    // would drain the pool and upset these counts.
    EXPECT_EQ(payload->getReferenceCount(), 2u);
    n->setUserObject(payload);  // same object again must not drop it
    EXPECT_EQ(payload->getReferenceCount(), 2u);
    n->setUserObject(nullptr);
    EXPECT_EQ(payload->getReferenceCount(), 1u);
    n->setUserObject(payload);
    // Teardown's leak check covers the release when n dies.
}

// Counts frame updates and two timer call-backs separately. tick and tock have the same signature,
// so a test can tell whether timers are told apart by function.
class Counter : public Node {
public:
    static Counter* create() {
        auto* c = new Counter();
        c->autorelease();
        return c;
    }
    void update(float dt) override {
        ++updates;
        time += dt;
    }
    void tick(float) { ++ticks; }
    void tock(float) { ++tocks; }
    int updates = 0, ticks = 0, tocks = 0;
    float time = 0;
};

TEST_F(NodeTest, UpdatesRunOnlyWhileOnStageAndUnpaused) {
    // Held in a RefPtr because frames pass before the node has a parent, and the pool lets go of
    // it during them.
    RefPtr<Counter> c = Counter::create();
    c->scheduleUpdate();
    c->schedule(&Counter::tick, 0.5f);
    advanceFrames(5);
    EXPECT_EQ(c->updates, 0) << "not on the stage yet";
    runNode(c.get());
    advanceFrames(60);
    EXPECT_EQ(c->updates, 60);
    EXPECT_NEAR(c->time, 1.0f, 1e-4);
    // 60 frames make 1 s, so the 0.5 s timer has come round twice.
    EXPECT_EQ(c->ticks, 2);

    c->pauseSchedulerAndActions();
    advanceFrames(30);
    EXPECT_EQ(c->updates, 60);
    c->resumeSchedulerAndActions();
    advanceFrames(30);
    EXPECT_EQ(c->updates, 90);
    // Running time is now 1.5 s, hence three ticks. Had the paused half second counted, there
    // would be four.
    EXPECT_EQ(c->ticks, 3);

    c->unscheduleUpdate();
    c->unschedule(&Counter::tick);
    advanceFrames(60);
    EXPECT_EQ(c->updates, 90);
    EXPECT_EQ(c->ticks, 3);
}

TEST_F(NodeTest, ScheduleOnceFiresOnceAfterItsDelay) {
    auto* c = Counter::create();
    runNode(c);
    c->scheduleOnce(&Counter::tick, 0.2f);
    // 11 frames are about 0.183 s, just short of the delay.
    advanceFrames(11);
    EXPECT_EQ(c->ticks, 0);
    advanceFrames(1);  // 12 frames = 0.2 s
    EXPECT_EQ(c->ticks, 1);
    // A repeating 0.2 s timer would fire about five more times in this second.
    advanceFrames(60);
    EXPECT_EQ(c->ticks, 1);
}

TEST_F(NodeTest, TimersAreKeptApartByTheirMemberFunction) {
    auto* c = Counter::create();
    runNode(c);
    c->schedule(&Counter::tick, 0.1f);
    c->schedule(&Counter::tick, 0.5f);  // the same call-back again: a new interval, not a second timer
    c->schedule(&Counter::tock, 0.1f);
    advanceFrames(60);
    // Two ticks show that the 0.5 s interval replaced the first one. Ignoring the second call
    // would give 10, and keeping both timers would give 12.
    EXPECT_EQ(c->ticks, 2);
    EXPECT_EQ(c->tocks, 10);
    c->unschedule(&Counter::tock);
    advanceFrames(60);
    EXPECT_EQ(c->ticks, 4) << "unscheduling one member function leaves the other";
    EXPECT_EQ(c->tocks, 10);
}

TEST_F(NodeTest, AMemberFunctionOfAnotherClassIsNotScheduled) {
    auto* c = Counter::create();
    auto* plain = Node::create();
    c->addChild(plain);
    runNode(c);
    testsupport::LogCapture log;
    // This compiles although plain is no Counter, so the mismatch has to be found at run time.
    // Calling tick on it would write to a member that a plain Node does not have.
    plain->schedule(&Counter::tick, 0.1f);
    advanceFrames(30);
    EXPECT_EQ(c->ticks, 0);
    EXPECT_TRUE(log.contains("not of this node's class")) << "a mistake is reported, not called on the wrong object";
}

TEST_F(NodeTest, CleanupStopsUpdatesOfWholeSubtree) {
    auto* parent = Node::create();
    auto* c = Counter::create();
    c->scheduleUpdate();
    parent->addChild(c);
    runNode(parent);
    advanceFrames(2);
    EXPECT_EQ(c->updates, 2);
    // Keeps the counter readable after its parent, and the parent's reference to it, have gone.
    c->retain();
    parent->removeFromParentAndCleanup(true);
    advanceFrames(2);
    EXPECT_EQ(c->updates, 2);
    c->release();
}

}  // namespace

namespace {

// Leaves the stage from inside its own update, the last reference going with it.
class Quitter : public Node {
public:
    // The count lives with the caller, so it can still be read once the node is destroyed.
    static Quitter* create(int* updates) {
        auto* q = new Quitter();
        q->updates_ = updates;
        q->autorelease();
        return q;
    }
    // Adds one before the removal and one after it, so a total of 2 means that update ran once and
    // reached its last line.
    void update(float) override {
        ++*updates_;
        removeFromParentAndCleanup(true);
        setTag(++*updates_);  // still usable until the update returns
    }

private:
    int* updates_ = nullptr;
};

TEST_F(NodeTest, NodeMayRemoveItselfInItsUpdate) {
    Scene* scene = runNode(Node::create());
    int updates = 0;
    auto* q = Quitter::create(&updates);
    scene->addChild(q);
    advanceFrames(1);  // the pool lets go: only the parent holds it now
    // Scheduled after the pool has let go, so that the first update already runs with the parent
    // as sole owner.
    q->scheduleUpdate();
    advanceFrames(3);
    // Three frames passed but update ran once; a second run would make this 4.
    EXPECT_EQ(updates, 2);
    // The child that remains is the plain node given to runNode.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

}  // namespace
