package com.Brakvale.Cairnfolds_GP;

/** The game's own native entries, as the phone app declares them. */
public final class NativeMethods {
    private NativeMethods() {}

    public static native void handleOnWindowFocusChanged(boolean hasFocus);

    /** Saves, frees the game and ends it; the app calls this once the player chose to quit. */
    public static native void nativeCloseGame();
}
