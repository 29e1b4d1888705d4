/*
 * Fades from one scene to another through a solid colour. The cover thickens over the first half
 * of the duration and thins over the second, and the scene drawn beneath it changes at the
 * midpoint. step advances the clock that both the cover and the choice of scene are computed from,
 * and marks the end in finished_. The outgoing scene should be set before onEnter, which tells it
 * that its exit has begun.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/ColorOpacity.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, RgbColor::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const RgbColor& color) {
    if (!scene) {
        log("TransitionFade::create: null scene");
        return nullptr;
    }
    auto* t = new TransitionFade();
    t->init();
    t->inScene_ = scene;
    // This reference is held until the destructor, so the incoming scene outlives the fade.
    scene->retain();
    t->duration_ = std::max(0.0f, duration);
    t->color_ = color;
    t->autorelease();
    return t;
}

TransitionFade::~TransitionFade() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

void TransitionFade::setOutScene(Scene* outgoing) {
    // Retaining first keeps the scene alive when the same one is set again.
    if (outgoing) outgoing->retain();
    if (outScene_) outScene_->release();
    outScene_ = outgoing;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    // Both scenes are on the stage meanwhile; neither may act on the player's input.
    Director::shared()->getTouchDispatcher()->setDispatchEvents(false);
    Director::shared()->getKeypadDispatcher()->setDispatchEvents(false);
    if (outScene_) outScene_->onExitTransitionDidStart();
    // If the transition is entered again, the incoming scene must not get a second onEnter.
    if (!inSceneEntered_) {
        inSceneEntered_ = true;
        inScene_->onEnter();
    }
    if (duration_ <= 0) finished_ = true;
}

void TransitionFade::onExit() {
    Scene::onExit();
    // During shutdown the Director may already be gone, and then there is no input to switch back
    // on.
    if (Director* d = Director::sharedIfExists()) {
        d->getTouchDispatcher()->setDispatchEvents(true);
        d->getKeypadDispatcher()->setDispatchEvents(true);
    }
}

void TransitionFade::cleanup() { Scene::cleanup(); }

void TransitionFade::step(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // Summed frame times can land a hair short of the duration; the tolerance ends the fade then
    // instead of a frame later.
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        elapsed_ = duration_;
        finished_ = true;
    }
}

// For a 1 s fade, 0.25 s gives cover 0.5 and opacity 128, 0.5 s gives 255, and 0.75 s gives 128
// again. The first test also keeps a zero duration out of the divisions.
uint8_t TransitionFade::getCoverOpacity() const {
    if (duration_ <= 0 || finished_) return 0;
    const float half = duration_ / 2;
    float cover = elapsed_ < half ? elapsed_ / half : 1 - (elapsed_ - half) / half;
    cover = std::clamp(cover, 0.0f, 1.0f);
    return uint8_t(cover * 255 + 0.5f);
}

// The switch comes at half time, when the cover is opaque and hides the cut. Without an outgoing
// scene the incoming one shows from the start.
Scene* TransitionFade::shownScene() const { return (elapsed_ < duration_ / 2 && outScene_) ? outScene_ : inScene_; }

void TransitionFade::sortForDrawing() {
    if (Scene* shown = shownScene()) shown->sortForDrawing();
}

void TransitionFade::visit(RenderQueue& queue, const AffineTransform& parentToWorld) {
    // The scene is queued before the cover so that the colour lies over it.
    if (Scene* shown = shownScene()) shown->visit(queue, parentToWorld);
    const uint8_t alpha = getCoverOpacity();
    if (alpha == 0) return;
    const Size s = getContentSize();
    const RgbaColor c{color_.r, color_.g, color_.b, alpha};
    Quad q;
    q.tl = {parentToWorld.apply({0, s.height}), c, 0, 0};
    q.bl = {parentToWorld.apply({0, 0}), c, 0, 1};
    q.tr = {parentToWorld.apply({s.width, s.height}), c, 1, 0};
    q.br = {parentToWorld.apply({s.width, 0}), c, 1, 1};
    queue.drawQuads(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED, &q, 1);
}

}  // namespace engine
