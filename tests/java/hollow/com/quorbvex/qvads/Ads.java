package com.quorbvex.qvads;

/** An ads class of another release: only the native entries, none of the methods the bridge calls. */
public final class Ads {
    private Ads() {}

    public static native void sharedOnWillPresentInterstitial();

    public static native void sharedOnDidDismissInterstitial();

    public static native void sharedOnVideoRewardReceived(int network, int amount);
}
