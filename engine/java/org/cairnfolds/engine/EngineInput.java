package org.cairnfolds.engine;

/** Touches and keys, delivered on the drawing thread between frames. */
public final class EngineInput {
    private EngineInput() {}

    public static final int TOUCH_DOWN = 0, TOUCH_MOVE = 1, TOUCH_UP = 2, TOUCH_CANCEL = 3;

    /** One finger at surface pixels, origin top left. */
    public static native void nativeTouch(int phase, float x, float y);

    /** The phone's Back key. */
    public static native void nativeBackPressed();
}
