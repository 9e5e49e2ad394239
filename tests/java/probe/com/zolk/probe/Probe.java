package com.zolk.probe;

import com.zolk.desktop.Journal;

/** One static method per signature of the game's JNI call family; each journals its arguments. */
public final class Probe {
    private static volatile boolean answer = false;

    private Probe() {}

    public static void setAnswer(boolean value) { answer = value; }

    public static int intCall(String text) { Journal.record("Probe.intCall", text); return text.length(); }
    public static int intCall(String text, boolean flag) {
        Journal.record("Probe.intCall", text, flag);
        return flag ? -text.length() : text.length();
    }
    public static void voidCall(String text) { Journal.record("Probe.voidCall", text); }
    public static void voidCall(String text, boolean flag) { Journal.record("Probe.voidCall", text, flag); }
    public static void voidCall(String text, long value) { Journal.record("Probe.voidCall", text, value); }
    public static void voidCall(String text, int value) { Journal.record("Probe.voidCall", text, value); }
    public static void voidCall() { Journal.record("Probe.voidCall"); }
    public static void voidCall(int value) { Journal.record("Probe.voidCall", value); }
    public static void voidCall(float value) { Journal.record("Probe.voidCall", value); }
    public static float floatCall() { Journal.record("Probe.floatCall"); return -2.5f; }
    public static boolean boolCall() { Journal.record("Probe.boolCall"); return answer; }
    public static boolean boolCall(int value) { Journal.record("Probe.boolCall", value); return value != 0; }
}
