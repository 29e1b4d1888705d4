/*
 * Actions whose whole effect happens in a single update: calling back into the program, or
 * changing a node's visibility, position or parent. Factories return autoreleased objects, and
 * clones are built by the same factories from the stored values. The call-back actions retain the
 * object they will call, so it outlives the wait until the action runs. The node variants replace
 * execute() to add the running node, and optionally a retained data object, to the call.
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Passes the creator's reference to the autorelease pool; whoever keeps the action has to retain
// it.
template <class T>
T* handOver(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

// ---- CallBackAction family ----

CallBackAction* CallBackAction::createWith(CallBack<> callBack) {
    auto* a = new CallBackAction();
    // The target is read before the call-back is moved from on the next line.
    a->holdTarget(callBack.target());
    a->callBack_ = std::move(callBack);
    return handOver(a);
}

CallBackAction* CallBackAction::create(std::function<void()> function) {
    auto* a = new CallBackAction();
    a->function_ = std::move(function);
    return handOver(a);
}

CallBackAction::~CallBackAction() {
    if (callTarget_) callTarget_->release();
}

// Retaining before releasing keeps the object alive when the new target is the one already held.
void CallBackAction::holdTarget(Ref* target) {
    if (target) target->retain();
    if (callTarget_) callTarget_->release();
    callTarget_ = target;
}

void CallBackAction::update(float) {
    execute();
}

void CallBackAction::execute() {
    // A plain function takes precedence over the bound call-back. Nothing is retained for it, so
    // whatever it captures must stay valid by other means.
    if (function_) function_();
    else callBack_();
}

CallBackAction* CallBackAction::clone() const {
    if (function_) return create(function_);
    return createWith(callBack_);
}

// A call has no opposite, so playing backwards simply makes the same call at the mirrored moment.
TimedAction* CallBackAction::reverse() const { return clone(); }

NodeCallBackAction* NodeCallBackAction::createWith(CallBack<Node*> callBack) {
    auto* a = new NodeCallBackAction();
    a->holdTarget(callBack.target());
    a->callBack_ = std::move(callBack);
    return handOver(a);
}

void NodeCallBackAction::execute() {
    callBack_(target_);
}

NodeCallBackAction* NodeCallBackAction::clone() const { return createWith(callBack_); }

NodeDataCallBackAction* NodeDataCallBackAction::createWith(CallBack<Node*, Ref*> callBack, Ref* data) {
    auto* a = new NodeDataCallBackAction();
    a->holdTarget(callBack.target());
    a->callBack_ = std::move(callBack);
    // The data is optional; a null is stored as such and handed to the call-back unchanged.
    if (data) {
        a->data_ = data;
        data->retain();
    }
    return handOver(a);
}

NodeDataCallBackAction::~NodeDataCallBackAction() {
    if (data_) data_->release();
}

void NodeDataCallBackAction::execute() {
    callBack_(target_, data_);
}

NodeDataCallBackAction* NodeDataCallBackAction::clone() const { return createWith(callBack_, data_); }

// ---- state changes ----

Show* Show::create() { return handOver(new Show()); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }
// Showing and hiding undo each other by fixed value: the reverse of Show hides the node even if it
// was visible before Show ran.
TimedAction* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return handOver(new Hide()); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
TimedAction* Hide::reverse() const { return Show::create(); }

PlaceAt* PlaceAt::create(const Vec2& position) {
    auto* a = new PlaceAt();
    a->position_ = position;
    return handOver(a);
}
void PlaceAt::update(float) {
    if (target_) target_->setPosition(position_);
}
PlaceAt* PlaceAt::clone() const { return create(position_); }

RemoveSelf* RemoveSelf::create() { return handOver(new RemoveSelf()); }
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const { return create(); }

}  // namespace engine
