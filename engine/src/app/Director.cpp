/*
 * Owns the scene stack and advances the game frame by frame. Scene calls made while a scene runs
 * only edit stack_ and note the result in nextScene_; applyPendingScene makes the switch once
 * mainLoop has run the scheduler and the actions. A TransitionFade runs as a scene of its own
 * until finishTransition puts its incoming scene in its place. Each stack entry holds one
 * reference and runningScene_ holds another, while nextScene_ holds none. An end requested inside
 * the loop waits in endPending_ until the loop is done, and then teardown empties everything.
 */
#include "engine/app/Director.h"

#include <algorithm>

#include "engine/action/ActionManager.h"
#include "engine/app/Scheduler.h"
#include "engine/app/View.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/input/KeyFocus.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace engine {

namespace {
Director* g_director = nullptr;
}

Director* Director::shared() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::sharedIfExists() { return g_director; }

void Director::purgeShared() {
    if (!g_director) return;
    // Teardown comes before the delete because it still uses the dispatchers, the action manager
    // and the scheduler. After an earlier end() it runs a second time and finds no scene and an
    // empty stack.
    g_director->teardown();
    Director* d = g_director;
    // Services go while g_director still answers, because dying nodes unschedule themselves.
    delete d;
    g_director = nullptr;
}

// Members are initialised in the order the class declares them, not in the order of this list, so
// touchDispatcher_ has to be declared before keyFocus_, which receives it.
Director::Director()
    : view_(new View()),
      scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      touchDispatcher_(new TouchDispatcher()),
      keypadDispatcher_(new KeypadDispatcher()),
      keyFocus_(new KeyFocus(touchDispatcher_)) {}

// keyFocus_ goes first because it was built on touchDispatcher_. Each pointer is nulled after its
// delete, so code that reaches the director during a later delete reads null and not a freed
// address.
Director::~Director() {
    delete keyFocus_;
    keyFocus_ = nullptr;
    delete touchDispatcher_;
    touchDispatcher_ = nullptr;
    delete keypadDispatcher_;
    keypadDispatcher_ = nullptr;
    delete actionManager_;
    actionManager_ = nullptr;
    delete scheduler_;
    scheduler_ = nullptr;
    delete view_;
    view_ = nullptr;
}

Size Director::getWinSize() const { return view_->getDesignResolutionSize(); }

void Director::setAnimationInterval(double seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(seconds > 0)) {
        log("Director::setAnimationInterval: bad interval %g ignored", seconds);
        return;
    }
    animationInterval_ = seconds;
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene");
        return;
    }
    if (ended_) {
        log("Director::runWithScene: the director has ended");
        return;
    }
    if (runningScene_ || !stack_.empty()) {
        log("Director::runWithScene: a scene already runs; use replaceScene");
        return;
    }
    scene->retain();
    stack_.push_back(scene);
    nextScene_ = scene;
    applyPendingScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene || ended_) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // Retained before the old top is released, so replacing a scene with itself does not destroy
    // it. The scene still on stage survives the release through the reference runningScene_ holds.
    scene->retain();
    stack_.back()->release();
    stack_.back() = scene;
    nextScene_ = scene;
    holdPresses(true);
}

void Director::pushScene(Scene* scene) {
    if (!scene || ended_) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    stack_.push_back(scene);
    nextScene_ = scene;
    holdPresses(true);
}

void Director::popScene() {
    if (ended_ || stack_.empty()) return;
    stack_.back()->release();
    stack_.pop_back();
    // Popping the last scene ends the game; there is nothing left to return to.
    if (stack_.empty()) {
        end();
        return;
    }
    nextScene_ = stack_.back();
    holdPresses(true);
}

void Director::holdPresses(bool on) {
    touchDispatcher_->setHoldingPresses(on);
    keypadDispatcher_->setHoldingPresses(on);
}

void Director::applyPendingScene() {
    if (!nextScene_) return;
    holdPresses(false);
    // A new change while a fade runs completes the fade first.
    if (auto* t = dynamic_cast<TransitionFade*>(runningScene_); t && nextScene_ != t) finishTransition();
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    // A push and a pop within one frame end here: nextScene_ is the running scene again, and it
    // gets no exit or enter calls.
    if (next == runningScene_) return;
    if (auto* t = dynamic_cast<TransitionFade*>(next); t && t->getInScene() == runningScene_) {
        // Fading a scene into itself would take it off the stage and leave it half-entered.
        log("Director: a fade into the scene that already runs is ignored");
        for (Scene*& s : stack_)
            if (s == t) {
                // The stack entry changes owner: it takes a reference to the running scene and
                // gives up the one it held on the fade.
                runningScene_->retain();
                s = runningScene_;
                t->release();
            }
        return;
    }
    Scene* old = runningScene_;
    // Tells a push from a replacement. Pushing B over A leaves the stack as A, B, so A exits but
    // skips cleanup and can come back; replacing A leaves only B, so A is cleaned up too.
    const bool oldStaysOnStack = old && std::find(stack_.begin(), stack_.end(), old) != stack_.end();

    next->retain();
    runningScene_ = next;
    if (auto* t = dynamic_cast<TransitionFade*>(next)) {
        // The old scene stays on the stage while it fades out; the fade owns it meanwhile.
        t->setOutScene(old);
        if (old) old->release();
        t->onEnter();
        t->onEnterTransitionDidFinish();
        // A fade that is already finished on entering is settled at once and does not wait for
        // mainLoop to step it.
        if (t->isFinished()) finishTransition();
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (!oldStaysOnStack) old->cleanup();
        old->release();
    }
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::finishTransition() {
    auto* t = dynamic_cast<TransitionFade*>(runningScene_);
    if (!t) return;
    Scene* in = t->getInScene();
    Scene* out = t->getOutScene();
    // This reference becomes the one runningScene_ holds, and it keeps the scene alive when the
    // fade is released below.
    in->retain();
    if (out) {
        // Held across setOutScene(nullptr), so the outgoing scene is still valid for the calls
        // made here even if the fade held the last other reference.
        out->retain();
        out->onExit();
        if (std::find(stack_.begin(), stack_.end(), out) == stack_.end()) out->cleanup();
        t->setOutScene(nullptr);
        out->release();
    }
    for (Scene*& s : stack_)
        if (s == t) {
            in->retain();
            s = in;
            t->release();
        }
    runningScene_ = in;  // takes the reference retained above
    t->onExit();
    t->cleanup();
    t->release();
    in->onEnterTransitionDidFinish();
}

void Director::end() {
    if (ended_) return;
    // Set even when the teardown is deferred, so scene changes requested later in the same frame
    // are refused.
    ended_ = true;
    if (inMainLoop_) {
        endPending_ = true;
        return;
    }
    teardown();
}

void Director::teardown() {
    ended_ = true;
    endPending_ = false;
    nextScene_ = nullptr;
    touchDispatcher_->cancelAllTouches();
    keyFocus_->clear();
    Scene* cleaned = runningScene_;
    if (Scene* running = runningScene_) {
        // Cleared before the exit calls, so code they reach no longer finds a running scene.
        runningScene_ = nullptr;
        if (auto* t = dynamic_cast<TransitionFade*>(running)) {
            // During a fade both of its scenes are on stage, so both exit and are cleaned up
            // before the fade itself.
            for (Scene* s : {t->getOutScene(), t->getInScene()})
                if (s) {
                    s->onExit();
                    s->cleanup();
                }
        }
        running->onExit();
        running->cleanup();
        running->release();
    }
    std::vector<Scene*> stack;
    // The entries move to a local list so that cleanup code sees an empty stack_ and cannot
    // disturb the loop.
    stack.swap(stack_);
    for (Scene* s : stack) {
        if (s != cleaned) s->cleanup();  // scenes below the top left the stage when covered
        s->release();
    }
    touchDispatcher_->removeAllDelegates();
    keypadDispatcher_->removeAllDelegates();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
}

// ---- frame ----

void Director::mainLoop(float dt) {
    if (ended_) return;
    // The virtual clock moves on even while animation is off and the rest of the step is skipped.
    if (Clock::isVirtual()) Clock::advance(dt);
    if (!animating_) return;
    inMainLoop_ = true;
    keyFocus_->update();
    scheduler_->update(dt);
    actionManager_->update(dt);
    if (auto* t = dynamic_cast<TransitionFade*>(runningScene_)) {
        t->step(dt);
        if (t->isFinished()) finishTransition();
    }
    applyPendingScene();
    inMainLoop_ = false;
    ++totalFrames_;
    // Only here are the scheduler and action updates off the call stack, so teardown may release
    // what they were using.
    if (endPending_) teardown();
}

void Director::drawScene(RenderQueue& queue) {
    if (ended_ || !runningScene_) return;
    runningScene_->visit(queue, AffineTransform::identity());
    keyFocus_->draw(queue);
}

void Director::frame(float dt, RenderQueue* queue) {
    mainLoop(dt);
    if (queue) {
        drawScene(*queue);
    } else if (!ended_ && runningScene_) {
        runningScene_->sortForDrawing();
    }
    // Drained after updating and drawing, so objects left to the pool during the frame last
    // through both.
    AutoreleasePool::shared().drain();
}

}  // namespace engine
