package com.Brakvale.Cairnfolds_GP;

import cairnfolds.javahost.HostCalls;

/** The app's answers to the game's two questions. */
public final class Cairnfold_android {
    private Cairnfold_android() {}

    public static boolean isMusicEnable() {
        String answer = HostCalls.answer();
        HostCalls.record("isMusicEnable", "-> " + answer);
        if (answer.equals("throw")) throw new IllegalStateException("the host cannot tell whether sound is on");
        return Boolean.parseBoolean(answer);
    }

    /**
     * A phone shows its dialog later and returns at once; the test's run answers "yes" with its
     * close, or, with cairnfolds.closeAtOnce, before returning.
     */
    public static void exitGame() {
        HostCalls.record("exitGame", "");
        if (HostCalls.answer().equals("throw")) throw new IllegalStateException("the host cannot show its dialog");
        if (Boolean.getBoolean("cairnfolds.closeAtOnce")) NativeMethods.nativeCloseGame();
    }
}
