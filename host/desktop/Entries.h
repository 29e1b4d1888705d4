// The library's exported native entries, as the desktop host calls them in place of the
// phone's Java activity.
#pragma once

#if __has_include(<jni.h>)
#include <jni.h>
#else
#include "JniTypes.h"
#endif

extern "C" {
jint JNI_OnLoad(JavaVM* vm, void* reserved);
void Java_org_cairnfolds_engine_EngineRenderer_nativeInit(JNIEnv* env, jobject thiz, jint w, jint h);
void Java_com_Brakvale_Cairnfolds_1GP_NativeMethods_handleOnWindowFocusChanged(JNIEnv* env, jobject thiz,
                                                                               jboolean hasFocus);
void Java_com_Brakvale_Cairnfolds_1GP_NativeMethods_nativeCloseGame(JNIEnv* env, jobject thiz);
// The window's own addition: focus lost or minimised pauses a round in play.
void cairnfolds_windowLeft(void);
}
