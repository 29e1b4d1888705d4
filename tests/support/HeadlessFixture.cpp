/*
 * Runs engine tests without a window, on a virtual clock and a fixed random seed so that they
 * repeat. SetUp rebuilds the director and notes how many engine objects live, tests then feed in
 * touches and step frames by hand, and TearDown takes the director down and compares the count.
 * Frames draw into a recording queue unless a test supplies its own, while screenshots go through
 * a separate offscreen renderer.
 */
#include "support/HeadlessFixture.h"

#include "engine/app/View.h"
#include "engine/base/Clock.h"
#include "engine/base/FailedCheck.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"

namespace testsupport {

using namespace engine;

void RecordingQueue::drawQuads(Texture* texture, const BlendFunc& blend, const Quad* quads, std::size_t count) {
    batches.push_back({texture, blend, std::vector<Quad>(quads, quads + count)});
}

std::vector<Quad> RecordingQueue::allQuads() const {
    std::vector<Quad> out;
    for (const Batch& b : batches) out.insert(out.end(), b.quads.begin(), b.quads.end());
    return out;
}

void HeadlessFixture::SetUp() {
    // Anything a previous test left in the pool belongs to it, not to this test.
    AutoreleasePool::shared().drain();
    Director::purgeShared();
    AutoreleasePool::shared().drain();
    // Counted after the old director and the pool are emptied and before a new director exists, so
    // TearDown must purge the director again before it compares.
    liveAtStart_ = Ref::liveCount();
    if (logSink_ >= 0) removeLogSink(logSink_);  // a test may restart the fixture
    logSink_ = addLogSink([this](const std::string& line) { logLines_.push_back(line); });
    Clock::useVirtual(0);
    seedRandom(1);
    resetFailedCheckCount();
    Director* d = Director::shared();
    // Frame and design size are equal, so one design point is one frame pixel and test coordinates
    // need no scaling.
    d->getView()->setFrameSize(480, 800);
    d->getView()->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
    d->setAnimationInterval(1.0 / 60);
}

void HeadlessFixture::TearDown() {
    Director::shared()->end();
    Director::purgeShared();
    AutoreleasePool::shared().drain();
    removeLogSink(logSink_);
    logSink_ = -1;
    Clock::useReal();
    if (checkLeaks_) {
        // Fewer is fine: an object an earlier test left in a cache may die during this one.
        EXPECT_LE(Ref::liveCount(), liveAtStart_) << "engine objects outlived the test";
    }
}

// Swapping a running scene also steps one frame, but the first scene starts without one, so a test
// that needs it drawn has to advance a frame itself.
void HeadlessFixture::runScene(Scene* scene) {
    Director* d = director();
    if (d->getRunningScene()) {
        d->replaceScene(scene);
        advanceFrames(1);
    } else {
        d->runWithScene(scene);
    }
}

Scene* HeadlessFixture::runNode(Node* node) {
    Scene* s = Scene::create();
    s->addChild(node);
    runScene(s);
    return s;
}

void HeadlessFixture::press(float x, float y, int id) { director()->getTouchDispatcher()->touchBegan(id, {x, y}); }
void HeadlessFixture::move(float x, float y, int id) { director()->getTouchDispatcher()->touchMoved(id, {x, y}); }
void HeadlessFixture::release(float x, float y, int id) { director()->getTouchDispatcher()->touchEnded(id, {x, y}); }
void HeadlessFixture::cancel(int id) { director()->getTouchDispatcher()->touchCancelled(id); }

// The frame between press and release lets the scene react to the touch before it ends.
void HeadlessFixture::tap(float x, float y) {
    press(x, y);
    advanceFrames(1);
    release(x, y);
    advanceFrames(1);
}

Vec2 HeadlessFixture::screenCentre(const Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

bool HeadlessFixture::tapNode(Node* node) {
    EXPECT_NE(node, nullptr) << "no node to tap";
    if (!node) return false;
    const Vec2 p = screenCentre(node);
    tap(p.x, p.y);
    return true;
}

void HeadlessFixture::back() { director()->getKeypadDispatcher()->dispatchBack(); }

// The recording is cleared before each frame, so after several frames it holds the last one's
// batches and not a sum. With 0 frames it stays as it was.
void HeadlessFixture::advanceFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        recording_.clear();
        director()->frame(kFrame, drawQueue_ ? drawQueue_ : &recording_);
    }
}

// Adding a half rounds to the nearest frame: a quotient of 29.99 gives 30, where plain truncation
// would give 29.
void HeadlessFixture::advanceSeconds(float seconds) { advanceFrames(int(seconds / kFrame + 0.5f)); }

Node* HeadlessFixture::findByTag(int tag, Node* root) const {
    Node* found = nullptr;
    walk(root, [&](Node* n) {
        if (!found && n->getTag() == tag) found = n;
    });
    return found;
}

Node* HeadlessFixture::findByName(const std::string& name, Node* root) const {
    Node* found = nullptr;
    walk(root, [&](Node* n) {
        if (!found && n->getName() == name) found = n;
    });
    return found;
}

// Visits a node before its children, with siblings in sorted order, which decides the match
// findByTag and findByName return when several fit. A null root means the running scene; with no
// scene, f isn't called and the finders return null.
void HeadlessFixture::walk(Node* root, const std::function<void(Node*)>& f) const {
    if (!root) root = director()->getRunningScene();
    if (!root) return;
    f(root);
    root->sortAllChildren();
    for (Node* c : root->getChildren()) walk(c, f);
}

// Returns false and leaves pixels untouched when no offscreen renderer can be made. Otherwise
// pixels is filled even if saving the image fails.
bool HeadlessFixture::saveScreenshot(const std::string& path, int width, int height, std::vector<uint8_t>* pixels) {
    auto renderer = Renderer::createOffscreen(width, height);
    if (!renderer) return false;
    renderer->beginFrame();
    director()->drawScene(*renderer);
    renderer->flush();
    const bool saved = renderer->saveScreenshot(path);
    if (pixels) {
        int w = 0, h = 0;
        *pixels = renderer->readPixels(&w, &h);
    }
    return saved;
}

bool HeadlessFixture::loggedContaining(const std::string& text) const {
    for (const std::string& l : logLines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace testsupport
