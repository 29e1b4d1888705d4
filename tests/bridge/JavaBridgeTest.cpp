/*
 * With no Java VM set, the bridge answers lookups from a registry of host functions, and these
 * tests cover that path. A function is registered under class, name and signature, looked up by
 * the same three, and called through the method object that the lookup returns. The registry is
 * static and shared by all tests, so the fixture empties it before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "support/LogCapture.h"

namespace {

using engine::JavaBridge;

// The class name is written with slashes, as JNI does; the same name with dots is a different key
// and is not found.
const char* kHost = "com/Brakvale/Cairnfolds_GP/Cairnfold_android";

using testsupport::LogCapture;

class BridgeRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // A VM left set by another test would be asked instead of the registry.
        JavaBridge::setJavaVM(nullptr);
        JavaBridge::clearRegistry();
    }
    // Registered lambdas may refer to locals of the test that has just ended, so they must not
    // stay behind for a later lookup.
    void TearDown() override { JavaBridge::clearRegistry(); }
};

TEST_F(BridgeRegistry, FoundMethodsCallTheHostFunctions) {
    bool musicOn = true;
    int exits = 0;
    ASSERT_TRUE(JavaBridge::registerStaticMethod(kHost, "isMusicEnable", "()Z", std::function<bool()>([&] { return musicOn; })));
    ASSERT_TRUE(JavaBridge::registerStaticMethod(kHost, "exitGame", "()V", std::function<void()>([&] { ++exits; })));

    auto music = JavaBridge::getStaticMethod(kHost, "isMusicEnable", "()Z");
    ASSERT_TRUE(music.found());
    EXPECT_EQ(music.signature(), "()Z");
    EXPECT_TRUE(music.callBoolean());
    musicOn = false;
    EXPECT_FALSE(music.callBoolean()) << "the host is asked at every call";

    auto exit = JavaBridge::getStaticMethod(kHost, "exitGame", "()V");
    ASSERT_TRUE(exit);
    exit.callVoid();
    exit.callVoid();
    EXPECT_EQ(exits, 2);
    {
        LogCapture log;
        // The return type in the signature decides before anything runs: asking "()V" for a
        // boolean gives false, logs one line and leaves exits at 2.
        EXPECT_FALSE(exit.callBoolean()) << "a void method has no answer";
        EXPECT_EQ(exits, 2) << "and is not run for one";
        EXPECT_EQ(log.lines.size(), 1u);
    }
    musicOn = true;
    music.callVoid();  // an answer may be ignored
}

TEST_F(BridgeRegistry, LookupsThatMissAreNotFound) {
    JavaBridge::registerStaticMethod(kHost, "isMusicEnable", "()Z", std::function<bool()>([] { return true; }));
    // All three parts must match exactly. Most rows spoil just one part of the registered entry,
    // and the last names a method that was never registered.
    const std::vector<std::vector<std::string>> misses = {
        {"com/Brakvale/Cairnfolds_GP/Other", "isMusicEnable", "()Z"},
        {"com.Brakvale.Cairnfolds_GP.Cairnfold_android", "isMusicEnable", "()Z"},
        {kHost, "isMusicEnabled", "()Z"},
        {kHost, "isMusicEnable", "()V"},
        {kHost, "isMusicEnable", "()I"},
        {kHost, "isMusicEnable", "(I)Z"},
        {kHost, "isMusicEnable", ""},
        {kHost, "exitGame", "()V"},
    };
    for (auto& m : misses) {
        SCOPED_TRACE(m[0] + " " + m[1] + " " + m[2]);
        LogCapture quiet;
        auto method = JavaBridge::getStaticMethod(m[0], m[1], m[2]);
        EXPECT_FALSE(method.found());
        // A method that was not found can still be called: it answers false or does nothing, so
        // callers need no check first.
        EXPECT_FALSE(method.callBoolean());
        method.callVoid();
        EXPECT_EQ(method.signature(), "");
    }
}

TEST_F(BridgeRegistry, RegistrationChecksTheSignatureAndCanBeUndone) {
    {
        LogCapture log;
        // The four refusals are a bool function for a void signature, a void function for a
        // boolean one, a signature with a parameter, and an empty function. Each logs one line.
        EXPECT_FALSE(JavaBridge::registerStaticMethod(kHost, "a", "()V", std::function<bool()>([] { return true; })));
        EXPECT_FALSE(JavaBridge::registerStaticMethod(kHost, "b", "()Z", std::function<void()>([] {})));
        EXPECT_FALSE(JavaBridge::registerStaticMethod(kHost, "c", "(Z)Z", std::function<bool()>([] { return true; })));
        EXPECT_FALSE(JavaBridge::registerStaticMethod(kHost, "d", "()Z", std::function<bool()>()));
        EXPECT_EQ(log.lines.size(), 4u);
        for (const char* name : {"a", "b", "c", "d"}) {
            // Both return types are looked up, so an entry stored under the type of the function
            // instead of the given signature would show up too.
            EXPECT_FALSE(JavaBridge::getStaticMethod(kHost, name, "()Z").found()) << name;
            EXPECT_FALSE(JavaBridge::getStaticMethod(kHost, name, "()V").found()) << name;
        }
    }
    JavaBridge::registerStaticMethod(kHost, "isMusicEnable", "()Z", std::function<bool()>([] { return false; }));
    JavaBridge::registerStaticMethod(kHost, "isMusicEnable", "()Z", std::function<bool()>([] { return true; }));
    EXPECT_TRUE(JavaBridge::getStaticMethod(kHost, "isMusicEnable", "()Z").callBoolean()) << "the later one wins";
    JavaBridge::unregisterStaticMethod(kHost, "isMusicEnable", "()Z");
    EXPECT_FALSE(JavaBridge::getStaticMethod(kHost, "isMusicEnable", "()Z").found());
}

TEST_F(BridgeRegistry, HostFunctionMayChangeTheRegistryWhileItRuns) {
    int calls = 0;
    // The function removes its own entry while it is running. The looked-up method must therefore
    // hold the function itself and not point into the registry, or the callable would be destroyed
    // in the middle of its call.
    JavaBridge::registerStaticMethod(kHost, "exitGame", "()V", std::function<void()>([&] {
        ++calls;
        JavaBridge::unregisterStaticMethod(kHost, "exitGame", "()V");
    }));
    auto exit = JavaBridge::getStaticMethod(kHost, "exitGame", "()V");
    exit.callVoid();
    exit.callVoid();  // the looked-up method keeps its function
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(JavaBridge::getStaticMethod(kHost, "exitGame", "()V").found());
}

}  // namespace
