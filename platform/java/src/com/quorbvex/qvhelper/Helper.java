package com.quorbvex.qvhelper;

import com.zolk.desktop.Journal;

/** E-mail, links and dialog boxes as a desktop can honestly offer them: journaled, nothing opened. */
public final class Helper {
    private static volatile boolean canSendEmail = false;

    private Helper() {}

    public static boolean sharedCanSendEmail() {
        Journal.record("Helper.sharedCanSendEmail");
        return canSendEmail;
    }

    public static void sharedPresentEmailComposer(String firstText, String[] textList, String subject,
                                                  String messageBody) {
        Journal.record("Helper.sharedPresentEmailComposer", firstText, textList, subject, messageBody);
    }

    public static void sharedOpenUrl(String url) {
        Journal.record("Helper.sharedOpenUrl", url);
    }

    public static void sharedShowDialogBox(String first, String second, String button1, String button2,
                                           String button3) {
        Journal.record("Helper.sharedShowDialogBox", first, second, button1, button2, button3);
    }

    /** The pressed button of the last dialog; bound by the native side. */
    public static native void sharedOnDialogBoxCallback(int button);

    /** Whether this desktop says it can send e-mail. */
    public static void setCanSendEmail(boolean can) {
        canSendEmail = can;
    }

    /**
     * Presses `button` of the shown dialog from a thread of its own, as the device's UI thread
     * would, and returns once the report is delivered. False when the native side is not bound.
     */
    public static boolean simulateDialogButton(int button) throws InterruptedException {
        final boolean[] delivered = {false};
        Thread ui = new Thread(new Runnable() {
            @Override
            public void run() {
                try {
                    sharedOnDialogBoxCallback(button);
                    delivered[0] = true;
                } catch (UnsatisfiedLinkError e) {
                    System.err.println("java: Helper: no native dialog callback bound: " + e.getMessage());
                }
            }
        }, "helper-dialog");
        ui.start();
        ui.join();
        return delivered[0];
    }
}
