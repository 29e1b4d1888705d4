/*
 * Checks how calls to the host pass through the bridge: a handler registered under the host class,
 * name and signature is run, and its absence gives a fixed log line and a default answer. The
 * registry is shared by the process, so it is cleared before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JniMethods.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"

namespace {

using engine::JavaBridge;

class JniMethodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaBridge::clearRegistry();
        // The sink captures this, so TearDown has to remove it before the fixture goes.
        sink_ = engine::addLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        engine::removeLogSink(sink_);
        JavaBridge::clearRegistry();
    }
    std::vector<std::string> lines_;
    int sink_ = 0;
};

TEST_F(JniMethodsTest, AsksTheRegisteredHostMethods) {
    // Both answers are tried, because true alone could not be told from the default. The second
    // registration takes the place of the first.
    for (bool answer : {false, true}) {
        JavaBridge::registerStaticMethod(JniMethods::kHostClass, "isMusicEnable", "()Z",
                                         std::function<bool()>([answer] { return answer; }));
        EXPECT_EQ(JniMethods::isMusicEnable(), answer);
    }
    int exits = 0;
    JavaBridge::registerStaticMethod(JniMethods::kHostClass, "exitGame", "()V",
                                     std::function<void()>([&] { ++exits; }));
    JniMethods::showExitDialog();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(JniMethodsTest, MissingHostMethodsLogTheirLineAndCarryOn) {
    // The same names under another class, or with another signature, are not the host's.
    JavaBridge::registerStaticMethod("com/other/Host", "isMusicEnable", "()Z",
                                     std::function<bool()>([] { return false; }));
    JavaBridge::registerStaticMethod(JniMethods::kHostClass, "exitGame", "()Z",
                                     std::function<bool()>([] { return false; }));
    // The decoy answers false, so a true here proves that it was not called.
    EXPECT_TRUE(JniMethods::isMusicEnable());  // sound on when the host cannot say
    JniMethods::showExitDialog();
    // Comparing the whole list also fixes the order and that each call logs just one line.
    EXPECT_EQ(lines_, (std::vector<std::string>{"jni::函数不存在isMusicEnable()",
                                                "jni:此函数不存在showExitDialog()"}));
}

}  // namespace
