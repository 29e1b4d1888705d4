// Node: the element of the scene graph. Owns its children (retained, drawn in z-order with ties
// in order of arrival), places itself in its parent by position, anchor, scale and rotation,
// and is the target of actions and scheduled updates while it is on the stage.
#pragma once

#include <string>
#include <vector>

#include "engine/app/Scheduler.h"
#include "engine/base/CallBack.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class RenderQueue;
class Touch;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();

    // ---- hierarchy ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    // Adding a node that already has a parent, or adding null, logs and does nothing.
    virtual void addChild(Node* child, int zOrder, int tag);
    // cleanup stops the child's actions and scheduled updates (and those of its descendants).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    // First child with the tag, or nullptr.
    Node* getChildByTag(int tag) const;
    // In drawing order once sorted (after the first visit or sortAllChildren()).
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Changing z makes the child the latest arrival among its new equals.
    virtual void reorderChild(Node* child, int zOrder);
    // Stable by (z, order of arrival).
    void sortAllChildren();

    // ---- placement ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    // Normalised 0..1 of the content size.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    // true: the position places the node's bottom-left corner instead of its anchor (the anchor
    // still centres scale and rotation). Layers and scenes start with true.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    // Meaningful when both axes are equal; gives scale x otherwise.
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setZOrder(int z);
    int getZOrder() const { return zOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // A free-form name for tools and tests to find the node by; not used by drawing.
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    // First child with the name, or nullptr.
    Node* getChildByName(const std::string& name) const;
    // Retained until replaced or the node dies.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_; }
    // Not owned.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // ---- transforms and conversions (world = design points) ----
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle transformed into the parent's space (axis-aligned hull).
    Rect boundingBox() const;
    // The same box in design points on the screen (every ancestor's placement applied).
    Rect worldBoundingBox() const;

    // ---- stage ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and scheduled call-backs of this node and its descendants.
    virtual void cleanup();

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // ---- scheduling ----
    // update(dt) every frame; lower priorities run first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // interval 0: every frame. repeat: extra calls after the first (kRepeatForever = no limit).
    // The member function is this node's own (of its class or a base); it gets the elapsed time.
    template <class Owner>
    void schedule(void (Owner::*method)(float), float interval = 0) {
        scheduleTimer(ownCallBack(method), interval, kRepeatForever, 0);
    }
    template <class Owner>
    void schedule(void (Owner::*method)(float), float interval, unsigned repeat, float delay) {
        scheduleTimer(ownCallBack(method), interval, repeat, delay);
    }
    template <class Owner>
    void scheduleOnce(void (Owner::*method)(float), float delay) {
        scheduleTimer(ownCallBack(method), 0, 0, delay);
    }
    template <class Owner>
    void unschedule(void (Owner::*method)(float)) {
        unscheduleTimer(ownCallBack(method));
    }
    void unscheduleAll();
    virtual void update(float dt) {}
    // Freezes (and thaws) this node's actions and scheduled calls; children are not touched.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- drawing ----
    // Children with z < 0, then draw(), then the rest; invisible nodes and their subtrees skip.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentToWorld);
    // What visit does to the tree without drawing anything: the children of every node it would
    // draw put in drawing order. A frame left undrawn thus sees its children in the same order
    // as a drawn one.
    virtual void sortForDrawing();
    virtual void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) {}

protected:
    Node();
    ~Node() override;
    // Hook for subclasses that cache their transform or geometry.
    virtual void transformChanged() {}

private:
    // A member function of a class this node is not an instance of is no call-back (logged).
    template <class Owner>
    CallBack<float> ownCallBack(void (Owner::*method)(float)) {
        Owner* self = dynamic_cast<Owner*>(this);
        if (!self) logForeignTimer();
        return CallBack<float>(self, method);
    }
    void logForeignTimer() const;
    void scheduleTimer(const CallBack<float>& callBack, float interval, unsigned repeat, float delay);
    void unscheduleTimer(const CallBack<float>& callBack);
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchorPointForPosition_ = false;
    bool running_ = false;
    bool reorderDirty_ = false;
    int zOrder_ = 0;
    unsigned long orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    Ref* userObject_ = nullptr;
    void* userData_ = nullptr;
};

}  // namespace engine
