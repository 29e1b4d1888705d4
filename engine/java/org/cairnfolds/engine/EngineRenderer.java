package org.cairnfolds.engine;

/**
 * The drawing side of the engine as a Java host sees it. A host calls these on the one thread
 * that draws: nativeInit when its surface exists (again when the surface was made anew), then
 * nativeDrawFrame once a frame.
 */
public final class EngineRenderer {
    private EngineRenderer() {}

    /** The surface is width x height pixels. The first call starts the game. */
    public static native void nativeInit(int width, int height);

    /** Steps and draws one frame; false once the game has ended. */
    public static native boolean nativeDrawFrame();

    /** The last drawn frame as a PNG file; false when it cannot be written. */
    public static native boolean nativeSaveScreenshot(String path);

    /** The running scene as JSON, for tests; false when it cannot be written. */
    public static native boolean nativeDumpScene(String path);
}
