package org.cairnfolds.engine;

/** What a Java host tells the engine before nativeInit. */
public final class EngineSetup {
    private EngineSetup() {}

    /**
     * Assets are read from assetsDir and saves kept in saveDir. A headless engine steps a
     * virtual clock 1/60 s a frame, plays no sound and draws offscreen. False when the save
     * folder cannot be opened: the game then keeps its progress in memory.
     */
    public static native boolean nativeConfigure(String assetsDir, String saveDir, boolean headless);
}
