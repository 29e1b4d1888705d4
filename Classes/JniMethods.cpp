/*
 * Looks each host method up by name and signature through the bridge and calls it when the lookup
 * succeeds; a failed lookup ends in a log line.
 */
#include "JniMethods.h"

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"

bool JniMethods::isMusicEnable() {
    engine::StaticMethod method = engine::JavaBridge::getStaticMethod(kHostClass, "isMusicEnable", "()Z");
    if (!method.found()) {
        engine::log("jni::函数不存在isMusicEnable()");
        return true;
    }
    // The ()Z in the lookup declares a boolean result, so signature and call must change together.
    return method.callBoolean();
}

void JniMethods::showExitDialog() {
    engine::StaticMethod method = engine::JavaBridge::getStaticMethod(kHostClass, "exitGame", "()V");
    if (!method.found()) {
        engine::log("jni:此函数不存在showExitDialog()");
        return;
    }
    method.callVoid();
}
