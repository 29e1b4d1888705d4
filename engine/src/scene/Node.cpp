/*
 * Keeps a tree of reference-counted nodes, in which a parent holds one reference to each child and
 * a child points back without owning. Adding a child to a running parent starts it at once;
 * otherwise it waits for the parent's own onEnter, which walks the tree and resumes timers and
 * actions. Leaving pauses them, and cleanup drops them for good. Transforms are worked out on
 * demand from position, anchor, scale and rotation, then chained through the parents. Sibling
 * order is only marked stale by changes and is put right by the sort that runs before drawing.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {
// One counter serves all nodes and only counts up, so of two siblings the one added or reordered
// later has the larger value. It breaks ties between equal z orders.
unsigned long g_orderOfArrival = 0;

// Children may add or remove siblings from inside onEnter/onExit/cleanup; walk a retained copy.
template <class F>
void forEachChildSafely(const std::vector<Node*>& children, F f) {
    if (children.empty()) return;
    // The RefPtr copies hold each child until the walk ends, so a callback that drops a sibling's
    // last other reference leaves no dangling pointer here, and changes to the real list cannot
    // invalidate the iteration.
    std::vector<RefPtr<Node>> copy(children.begin(), children.end());
    for (auto& c : copy) f(c.get());
}
}  // namespace

// The caller gets an autoreleased node: it must be retained or added to a parent to outlive the
// pool. When init fails, the reference from new is released here and null is returned.
Node* Node::create() {
    auto* n = new Node();
    if (!n->init()) {
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

Node::Node() = default;

Node::~Node() {
    for (Node* c : children_) {
        // A child retained elsewhere survives this node, so its back pointer has to be cleared
        // before the release.
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
    // The scheduler and action manager are keyed by this address, so entries left behind would
    // refer to a dead node. No director means there is nothing to remove.
    if (Director* d = Director::sharedIfExists()) {
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getActionManager()->removeAllActionsFromTarget(this);
    }
}

bool Node::init() { return true; }

// ---- hierarchy ----

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }

// Refuses a null child, one that already has a parent, and the node itself, logging each case and
// changing nothing. To move a child, remove it from its old parent first.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: child (tag %d) already has a parent; ignored", child->tag_);
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child; ignored");
        return;
    }
    // This is the parent's own reference; detachChild, removeAllChildrenWithCleanup or the
    // destructor gives it back.
    child->retain();
    child->tag_ = tag;
    insertChild(child, zOrder);
    // Set before the enter callbacks, so that they can already reach the parent and the world
    // transform.
    child->parent_ = this;
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Appends without sorting; the dirty flag leaves that to sortAllChildren, so adding many children
// costs one sort.
void Node::insertChild(Node* child, int z) {
    reorderDirty_ = true;
    child->zOrder_ = z;
    child->orderOfArrival_ = ++g_orderOfArrival;
    children_.push_back(child);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    // Membership is checked in this node's own list, so passing another node's child does nothing.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep it alive through its exit notifications even if they drop other references.
    RefPtr<Node> keep(child);
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Searched again because the callbacks above may have changed the list or already removed this
    // child. In that case the reference has been given back, and a second release would be one too
    // many.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
    else log("Node::removeChildByTag: no child with tag %d", tag);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> old;
    // The list is emptied before any callback runs, so a removeChild call from inside one finds
    // nothing and cannot release a child twice. The references now belong to old and are released
    // only after every child has been notified, which keeps siblings alive for each other's
    // callbacks.
    old.swap(children_);
    for (Node* c : old) {
        if (running_) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
    for (Node* c : old) c->release();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// With duplicate tags the first in list order wins, and that order can change when the children
// are sorted.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    reorderDirty_ = true;
    child->zOrder_ = zOrder;
    // A fresh arrival number puts the child after siblings of equal z, even if its z is unchanged:
    // with arrivals 1 and 2 at z 0, reordering the first to 0 gives it 3 and it is drawn last.
    child->orderOfArrival_ = ++g_orderOfArrival;
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

void Node::setZOrder(int z) {
    // Goes through the parent so that its list is marked for sorting. Without a parent the value
    // is just stored, and addChild(child) uses it later.
    if (parent_) parent_->reorderChild(this, z);
    else zOrder_ = z;
}

// ---- placement ----

void Node::setPosition(const Vec2& p) {
    position_ = p;
    transformChanged();
}

void Node::setAnchorPoint(const Vec2& a) {
    anchorPoint_ = a;
    transformChanged();
}

// The anchor is a fraction of the content size: (0.5, 0.5) on 100 x 40 gives (50, 20). It follows
// later size changes because it is not stored.
Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
    transformChanged();
}

void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    transformChanged();
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    transformChanged();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    transformChanged();
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    transformChanged();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformChanged();
}

void Node::setUserObject(Ref* object) {
    // Retained before the old one is released, so setting the same object again cannot destroy it
    // in between.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

// ---- transforms ----

AffineTransform Node::nodeToParentTransform() const {
    // Rotation is clockwise in degrees; the anchor is the centre of scale and rotation.
    const Vec2 ap = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    // The position then refers to the content's origin instead of the anchor, though scale and
    // rotation still pivot on the anchor.
    if (ignoreAnchorPointForPosition_) {
        x += ap.x;
        y += ap.y;
    }
    float c = 1, s = 0;
    if (rotation_ != 0) {
        const double rad = -double(rotation_) * std::numbers::pi / 180.0;
        c = float(std::cos(rad));
        s = float(std::sin(rad));
    }
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // The translation is chosen so that the anchor lands on (x, y). With rotation 90, scale 1,
    // anchor (10, 5) and position (100, 100), a = 0, b = -1, c = 1, d = 0, so tx = 95 and ty =
    // 110, and the anchor maps back to (100, 100).
    t.tx = x - (t.a * ap.x + t.c * ap.y);
    t.ty = y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::parentToNodeTransform() const { return nodeToParentTransform().inverse(); }

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is applied outside what has been gathered so far, up to the root, the same
    // order visit builds on its way down.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& w) const { return worldToNodeTransform().apply(w); }
Vec2 Node::convertToWorldSpace(const Vec2& p) const { return nodeToWorldTransform().apply(p); }
// The AR variants measure from the anchor point instead of the content's origin.
Vec2 Node::convertToNodeSpaceAR(const Vec2& w) const { return convertToNodeSpace(w) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const { return convertToWorldSpace(p + getAnchorPointInPoints()); }

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

namespace {
// The upright box around a content rectangle placed by t.
Rect boundsOf(const AffineTransform& t, const Size& size) {
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme one. A 10 x 4 box turned by 90 degrees gives 4 x 10.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({size.width, 0}), t.apply({0, size.height}),
                             t.apply({size.width, size.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
}  // namespace

Rect Node::boundingBox() const { return boundsOf(nodeToParentTransform(), contentSize_); }

Rect Node::worldBoundingBox() const { return boundsOf(nodeToWorldTransform(), contentSize_); }

// ---- stage ----

void Node::onEnter() {
    forEachChildSafely(children_, [](Node* c) { c->onEnter(); });
    running_ = true;
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    forEachChildSafely(children_, [](Node* c) { c->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChildSafely(children_, [](Node* c) { c->onExitTransitionDidStart(); });
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child that removes itself from this node inside
    // onExit is not sent the exit calls a second time by detachChild.
    running_ = false;
    forEachChildSafely(children_, [](Node* c) { c->onExit(); });
}

// Unlike onExit, which only pauses, this discards actions and timers throughout the subtree. A
// node removed without cleanup keeps them for its next onEnter.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    forEachChildSafely(children_, [](Node* c) { c->cleanup(); });
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // On a node that is not running the action is added paused, and onEnter resumes it. Timers and
    // updates below follow the same rule.
    Director::shared()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (Director* d = Director::sharedIfExists()) d->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (Director* d = Director::sharedIfExists()) d->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (Director* d = Director::sharedIfExists()) d->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    Director* d = Director::sharedIfExists();
    return d ? d->getActionManager()->getActionByTag(tag, const_cast<Node*>(this)) : nullptr;
}

unsigned Node::numberOfRunningActions() const {
    Director* d = Director::sharedIfExists();
    return d ? d->getActionManager()->numberOfRunningActionsInTarget(const_cast<Node*>(this)) : 0;
}

// ---- scheduling ----

void Node::scheduleUpdateWithPriority(int priority) {
    Director::shared()->getScheduler()->scheduleUpdateForTarget(this, priority, !running_);
}

void Node::unscheduleUpdate() {
    if (Director* d = Director::sharedIfExists()) d->getScheduler()->unscheduleUpdateForTarget(this);
}

void Node::scheduleTimer(const CallBack<float>& callBack, float interval, unsigned repeat, float delay) {
    if (!callBack) return;
    Director::shared()->getScheduler()->schedule(callBack, interval, repeat, delay, !running_);
}

void Node::unscheduleTimer(const CallBack<float>& callBack) {
    if (Director* d = Director::sharedIfExists()) d->getScheduler()->unschedule(callBack);
}

void Node::logForeignTimer() const {
    log("Node::schedule: the member function is not of this node's class (tag %d); not scheduled", tag_);
}

void Node::unscheduleAll() {
    if (Director* d = Director::sharedIfExists()) d->getScheduler()->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    Director* d = Director::sharedIfExists();
    if (!d) return;
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Director* d = Director::shared();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
}

// ---- drawing ----

void Node::visit(RenderQueue& queue, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    // The split below relies on sorted children: with z of -1, 0 and 2, the first is drawn behind
    // this node and the other two, zero included, in front.
    sortAllChildren();
    const AffineTransform world = parentToWorld.concat(nodeToParentTransform());
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(queue, world);
    draw(queue, world);
    for (; i < children_.size(); ++i) children_[i]->visit(queue, world);
}

// Sorts the visible subtree ahead of time, skipping hidden branches as visit does; visit's own
// sort then returns early unless the order changed again.
void Node::sortForDrawing() {
    if (!visible_) return;
    sortAllChildren();
    for (Node* c : children_) c->sortForDrawing();
}

}  // namespace engine
