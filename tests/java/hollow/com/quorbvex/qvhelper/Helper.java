package com.quorbvex.qvhelper;

/** A helper class of another release: only the native entry. */
public final class Helper {
    private Helper() {}

    public static native void sharedOnDialogBoxCallback(int button);
}
