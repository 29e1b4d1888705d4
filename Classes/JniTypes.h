// The few JNI types the exported entries need, for builds without a JDK's jni.h. Layouts
// follow the JNI ABI; the entries never look inside the environment or the VM.
#pragma once

#include <cstdint>

using jint = int32_t;
using jboolean = uint8_t;
struct JNIEnv_;
using JNIEnv = JNIEnv_;
struct JavaVM_;
using JavaVM = JavaVM_;
struct _jobject;
using jobject = _jobject*;

#define JNI_FALSE 0
#define JNI_TRUE 1
#define JNI_VERSION_1_4 0x00010004
#define JNIEXPORT __attribute__((visibility("default")))
#define JNICALL
