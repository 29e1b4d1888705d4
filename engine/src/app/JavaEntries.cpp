// The engine's native entries for a Java host (the classes under engine/java): setting up
// folders and the clock, stepping and drawing frames, and feeding touches and the Back key.
// The game adds the renderer-initialisation entry and its own. Every entry here runs on the
// thread that steps the frames, as the director does.
#ifdef ENGINE_HAVE_JNI

#include <jni.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/asset/FileUtils.h"
#include "engine/audio/SoundEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneDump.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"

namespace {

using namespace engine;

constexpr double kHeadlessStep = 1.0 / 60;

// Java text as UTF-8; nothing for a null reference. The characters are released before the
// entry returns, so no Java object outlives the call.
std::optional<std::string> utf8(JNIEnv* env, jstring text) {
    if (!text) return std::nullopt;
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {  // out of memory: an OutOfMemoryError is pending for the caller
        return std::nullopt;
    }
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

// Drawing goes to the host's renderer when it made one, else to an offscreen one of the
// surface's size, made at the first frame.
std::unique_ptr<Renderer> g_offscreen;
double g_lastFrameAt = -1;

Renderer* frameRenderer(Director* d) {
    if (Renderer* current = Renderer::current()) return current;
    const Size frame = d->getView()->getFrameSize();
    g_offscreen = Renderer::createOffscreen(std::max(1, int(frame.width)), std::max(1, int(frame.height)));
    if (!g_offscreen) return nullptr;
    g_offscreen->setDesignSize(d->getView()->getDesignResolutionSize());
    Renderer::setCurrent(g_offscreen.get());
    return g_offscreen.get();
}

Director* runningDirector() {
    Director* d = Director::sharedIfExists();
    return d && !d->isEnded() ? d : nullptr;
}

}  // namespace

extern "C" {

// Before the renderer-initialisation entry. A headless game steps a virtual clock 1/60 s a
// frame, plays no sound and draws offscreen, as the desktop program's --headless does.
// False (with a log line) when the save folder cannot be opened: progress is then kept in
// memory for this run.
JNIEXPORT jboolean JNICALL Java_org_cairnfolds_engine_EngineSetup_nativeConfigure(JNIEnv* env, jclass, jstring assetsDir,
                                                                                  jstring saveDir, jboolean headless) {
    if (headless) {
        Clock::useVirtual(0);
        SoundEngine::setBackendFactory([] { return createSilentSoundBackend(); });
        seedRandom(1);
    }
    const std::optional<std::string> assets = utf8(env, assetsDir);
    if (env->ExceptionCheck()) return JNI_FALSE;
    if (assets) FileUtils::shared().setSearchPaths({*assets});
    const std::optional<std::string> saves = utf8(env, saveDir);
    if (env->ExceptionCheck()) return JNI_FALSE;
    if (!saves) {
        log("engine: no save folder given; progress is kept in memory this run");
        return JNI_FALSE;
    }
    std::string error;
    if (!KeyValueStore::shared().open(*saves, &error)) {
        log("engine: %s; progress is kept in memory this run", error.c_str());
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

// One frame: updates, actions and the scene change, then drawing. False once the game has
// ended (after the close), when there is nothing left to step.
JNIEXPORT jboolean JNICALL Java_org_cairnfolds_engine_EngineRenderer_nativeDrawFrame(JNIEnv*, jclass) {
    Director* d = runningDirector();
    if (!d) return JNI_FALSE;
    double dt = kHeadlessStep;
    if (!Clock::isVirtual()) {
        const double now = Clock::nowSeconds();
        dt = g_lastFrameAt < 0 ? d->getAnimationInterval() : std::clamp(now - g_lastFrameAt, 0.0, 0.25);
        g_lastFrameAt = now;
    }
    Renderer* renderer = frameRenderer(d);
    if (renderer) renderer->beginFrame();
    d->frame(float(dt), renderer);
    if (renderer) renderer->endFrame();
    return runningDirector() ? JNI_TRUE : JNI_FALSE;
}

// The last drawn frame as PNG.
JNIEXPORT jboolean JNICALL Java_org_cairnfolds_engine_EngineRenderer_nativeSaveScreenshot(JNIEnv* env, jclass,
                                                                                         jstring path) {
    const std::optional<std::string> file = utf8(env, path);
    Renderer* renderer = Renderer::current();
    if (!file || !renderer) return JNI_FALSE;
    return renderer->saveScreenshot(*file) ? JNI_TRUE : JNI_FALSE;
}

// The running scene as JSON, as the desktop program's --dump-scene writes it.
JNIEXPORT jboolean JNICALL Java_org_cairnfolds_engine_EngineRenderer_nativeDumpScene(JNIEnv* env, jclass, jstring path) {
    const std::optional<std::string> file = utf8(env, path);
    Director* d = runningDirector();
    if (!file) return JNI_FALSE;
    return writeSceneDump(d ? d->getRunningScene() : nullptr, *file) ? JNI_TRUE : JNI_FALSE;
}

// A touch at surface pixels (origin top-left): phase 0 down, 1 move, 2 up, 3 cancelled.
// One finger, as the game expects.
JNIEXPORT void JNICALL Java_org_cairnfolds_engine_EngineInput_nativeTouch(JNIEnv*, jclass, jint phase, jfloat x,
                                                                          jfloat y) {
    Director* d = runningDirector();
    if (!d) return;
    const Vec2 p = d->getView()->convertToDesign({x, y});
    TouchDispatcher* touches = d->getTouchDispatcher();
    switch (phase) {
        case 0: touches->touchBegan(0, p); break;
        case 1: touches->touchMoved(0, p); break;
        case 2: touches->touchEnded(0, p); break;
        case 3: touches->touchCancelled(0); break;
        default: log("engine: touch phase %d is not one of 0 to 3; ignored", int(phase)); break;
    }
}

JNIEXPORT void JNICALL Java_org_cairnfolds_engine_EngineInput_nativeBackPressed(JNIEnv*, jclass) {
    if (Director* d = runningDirector()) d->getKeypadDispatcher()->dispatchBack();
}

}  // extern "C"

#endif  // ENGINE_HAVE_JNI
