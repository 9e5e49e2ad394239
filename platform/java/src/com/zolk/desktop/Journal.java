package com.zolk.desktop;

import java.util.ArrayList;
import java.util.List;

/**
 * What the Java side was asked to do, in order, so tests and the desktop host can read it.
 * An entry reads: Class.method(type:value, ...), e.g. Ads.sharedOnEvent(String:"On Resume", int:1).
 */
public final class Journal {
    private static final List<String> entries = new ArrayList<>();
    private static String failing = null;

    private Journal() {}

    /** Logs one line and appends the entry; throws when a test armed a failure for this call. */
    public static void record(String call, Object... args) {
        StringBuilder entry = new StringBuilder(call).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) entry.append(", ");
            entry.append(render(args[i]));
        }
        String line = entry.append(')').toString();
        boolean fail;
        synchronized (Journal.class) {
            entries.add(line);
            fail = call.equals(failing);
            if (fail) failing = null;
        }
        System.err.println("java: " + line);
        if (fail) throw new IllegalStateException("forced failure of " + call);
    }

    public static synchronized String[] entries() {
        return entries.toArray(new String[0]);
    }

    public static synchronized void clear() {
        entries.clear();
        failing = null;
    }

    /** Makes the next call of `call` (e.g. "Ads.sharedOnEvent") throw after it is journaled. */
    public static synchronized void failNext(String call) {
        failing = call;
    }

    private static String render(Object value) {
        if (value == null) return "null";
        if (value instanceof String) return "String:" + quote((String) value);
        if (value instanceof Integer) return "int:" + value;
        if (value instanceof Long) return "long:" + value;
        if (value instanceof Boolean) return "boolean:" + value;
        if (value instanceof Float) return "float:" + value;
        if (value instanceof String[]) {
            String[] list = (String[]) value;
            StringBuilder b = new StringBuilder("String[]:[");
            for (int i = 0; i < list.length; ++i) {
                if (i > 0) b.append(", ");
                b.append(list[i] == null ? "null" : quote(list[i]));
            }
            return b.append(']').toString();
        }
        return value.getClass().getSimpleName() + ":" + value;
    }

    private static String quote(String text) {
        return '"' + text.replace("\\", "\\\\").replace("\"", "\\\"") + '"';
    }
}
