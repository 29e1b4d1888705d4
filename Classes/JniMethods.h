// JniMethods: the game's two questions to its host application, asked through the engine's
// Java bridge: whether sound starts on, and the exit dialog. A host that lacks a method gets
// a log line and the game carries on.
#pragma once

class JniMethods {
public:
    static constexpr const char* kHostClass = "com/Brakvale/Cairnfolds_GP/Cairnfold_android";

    // The host's answer; sound on when the host has no such method.
    static bool isMusicEnable();
    // Asks the host to show its exit question; returns at once.
    static void showExitDialog();
};
