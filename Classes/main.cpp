// The native entries the Java host (or the desktop host playing its part) calls.
#include "AppDelegate.h"

#if __has_include(<jni.h>)
#include <jni.h>
#else
#include "JniTypes.h"
#endif

#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/asset/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/render/Renderer.h"

namespace {
// Lives as long as the process, as the application does on the phone.
AppDelegate* g_application = nullptr;
// A phone app that is finishing still loses its window's focus, and a quick second "yes" may
// close twice; after the close these must not bring the freed singletons back to life.
bool g_closed = false;

bool ignoredAfterClose(const char* entry) {
    if (g_closed) engine::log("%s: the game has closed; ignored", entry);
    return g_closed;
}
}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JavaBridge::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_org_cairnfolds_engine_EngineRenderer_nativeInit(JNIEnv*, jobject, jint w, jint h) {
    if (!g_application) {
        engine::Director::shared()->getView()->setFrameSize(float(w), float(h));
        g_application = new AppDelegate();
        g_application->run();  // a delegate that refuses to start has said why
        return;
    }
    // The drawing context was made anew: everything uploaded to the old one is gone.
    if (engine::Renderer* renderer = engine::Renderer::current()) renderer->dropAllUploads();
    engine::TextureCache::shared().dropRendererHandles();
    engine::NotificationCenter::shared().postNotification("event_come_to_foreground");
}

JNIEXPORT void JNICALL Java_com_Brakvale_Cairnfolds_1GP_NativeMethods_handleOnWindowFocusChanged(JNIEnv*, jobject,
                                                                                                 jboolean hasFocus) {
    if (ignoredAfterClose("handleOnWindowFocusChanged")) return;
    AppDelegate::onWindowFocusChanged(hasFocus != JNI_FALSE);
}

// The desktop window's own entry (no phone calls it): focus lost or minimised during a round
// pauses it. Called after the focus entry.
JNIEXPORT void JNICALL cairnfolds_windowLeft() {
    if (ignoredAfterClose("cairnfolds_windowLeft")) return;
    AppDelegate::onWindowLeft();
}

JNIEXPORT void JNICALL Java_com_Brakvale_Cairnfolds_1GP_NativeMethods_nativeCloseGame(JNIEnv*, jobject) {
    if (ignoredAfterClose("nativeCloseGame")) return;
    g_closed = true;
    AppDelegate::onCloseGame();
}

}  // extern "C"
