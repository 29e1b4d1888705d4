// The bridge against a real Java VM started in this process. Uses classes every JDK has.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "support/LogCapture.h"

#if defined(__SANITIZE_ADDRESS__)
#define CAIRNFOLDS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CAIRNFOLDS_UNDER_ASAN 1
#endif
#endif

namespace {

using engine::JavaBridge;

TEST(JniBridge, CallsStaticMethodsOfARealVm) {
#ifdef CAIRNFOLDS_UNDER_ASAN
    GTEST_SKIP() << "the Java VM's own signal handling does not mix with AddressSanitizer";
#endif
    if (!JavaBridge::hasJniSupport()) GTEST_SKIP() << "built without jni.h";
    std::string libjvm = JavaBridge::findJvmLibrary();
    if (libjvm.empty()) GTEST_SKIP() << "no JDK found";
    // The VM checks every JNI call and says what it finds through the engine's log.
    testsupport::LogCapture vmLog;
    std::string error;
    ASSERT_TRUE(JavaBridge::startEmbeddedJavaVM(libjvm, "", &error, {"-Xcheck:jni"})) << error;
    ASSERT_NE(JavaBridge::getJavaVM(), nullptr);

    // The registry is not asked while a VM is there.
    JavaBridge::registerStaticMethod("java/lang/Thread", "interrupted", "()Z", std::function<bool()>([] { return true; }));

    auto booted = JavaBridge::getStaticMethod("jdk/internal/misc/VM", "isBooted", "()Z");
    ASSERT_TRUE(booted.found());
    EXPECT_TRUE(booted.callBoolean());
    auto headless = JavaBridge::getStaticMethod("java/awt/GraphicsEnvironment", "isHeadless", "()Z");
    ASSERT_TRUE(headless.found());
    EXPECT_TRUE(headless.callBoolean());
    auto interrupted = JavaBridge::getStaticMethod("java/lang/Thread", "interrupted", "()Z");
    ASSERT_TRUE(interrupted.found());
    EXPECT_FALSE(interrupted.callBoolean());

    auto gc = JavaBridge::getStaticMethod("java/lang/System", "gc", "()V");
    ASSERT_TRUE(gc.found());
    gc.callVoid();
    EXPECT_FALSE(gc.callBoolean());
    // Other return types are called and their value dropped.
    auto millis = JavaBridge::getStaticMethod("java/lang/System", "currentTimeMillis", "()J");
    ASSERT_TRUE(millis.found());
    millis.callVoid();
    auto current = JavaBridge::getStaticMethod("java/lang/Thread", "currentThread", "()Ljava/lang/Thread;");
    ASSERT_TRUE(current.found());
    current.callVoid();

    // Misses leave no exception pending: every lookup after them still works.
    const std::vector<std::vector<std::string>> misses = {
        {"com/Brakvale/Cairnfolds_GP/Cairnfold_android", "isMusicEnable", "()Z"},
        {"java/lang/Thread", "noSuchMethod", "()Z"},
        {"java/lang/Thread", "interrupted", "()V"},
        {"java/lang/Thread", "currentThread", "()V"},
        {"java/lang/Thread", "isAlive", "()Z"},  // an instance method, not static
    };
    for (auto& m : misses) {
        SCOPED_TRACE(m[0] + "." + m[1] + m[2]);
        EXPECT_FALSE(JavaBridge::getStaticMethod(m[0], m[1], m[2]).found());
        EXPECT_TRUE(JavaBridge::getStaticMethod("java/lang/Thread", "interrupted", "()Z").found());
    }

    // A Java exception is logged and cleared, and the call reports false.
    std::vector<std::string> lines;
    int sink = engine::addLogSink([&](const std::string& l) { lines.push_back(l); });
    // The embedded VM runs headless, so asking for the mouse throws HeadlessException.
    auto pointer = JavaBridge::getStaticMethod("java/awt/MouseInfo", "getPointerInfo", "()Ljava/awt/PointerInfo;");
    ASSERT_TRUE(pointer.found());
    pointer.callVoid();
    engine::removeLogSink(sink);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(booted.callBoolean()) << "the VM is usable after the exception";

    // A thread of the host's own is attached for the call and let go when it ends.
    for (int round = 0; round < 2; ++round) {
        bool answer = false;
        std::thread([&] {
            answer = JavaBridge::getStaticMethod("java/awt/GraphicsEnvironment", "isHeadless", "()Z").callBoolean();
        }).join();
        EXPECT_TRUE(answer) << "round " << round;
    }

    // This thread never returns to Java, nor does one the bridge attaches, so nothing frees
    // their local references but the bridge: a call that kept one would pile them up.
    auto askOften = [] {
        for (int i = 0; i < 100; ++i)
            if (!JavaBridge::getStaticMethod("java/awt/GraphicsEnvironment", "isHeadless", "()Z").callBoolean()) return false;
        return true;
    };
    EXPECT_TRUE(askOften());
    bool attachedAnswers = false;
    std::thread([&] { attachedAnswers = askOften(); }).join();
    EXPECT_TRUE(attachedAnswers);

    EXPECT_EQ(vmLog.count("java vm:"), 0) << "the checking VM complained, first: "
                                           << (vmLog.count("java vm:") ? *std::find_if(vmLog.lines.begin(), vmLog.lines.end(),
                                                  [](const std::string& l) { return l.find("java vm:") != l.npos; })
                                                                       : std::string());
    JavaBridge::clearRegistry();
    JavaBridge::setJavaVM(nullptr);
}

}  // namespace
