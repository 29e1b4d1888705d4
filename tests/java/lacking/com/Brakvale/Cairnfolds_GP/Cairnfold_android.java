package com.Brakvale.Cairnfolds_GP;

import cairnfolds.javahost.HostCalls;

/** An app whose methods do not match what the game looks for; the game must carry on without them. */
public final class Cairnfold_android {
    // Answers an int: "()I" instead of "()Z".
    public static int isMusicEnable() {
        HostCalls.record("isMusicEnable", "(the int one)");
        return 1;
    }

    // Not static.
    public void exitGame() {
        HostCalls.record("exitGame", "(the instance one)");
    }
}
