package com.social.utils;

/** A game-services class of another release: none of the methods the game calls. */
public final class NativeUtils {
    private NativeUtils() {}
}
