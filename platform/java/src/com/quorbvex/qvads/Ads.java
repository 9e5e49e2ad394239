package com.quorbvex.qvads;

import com.zolk.desktop.Journal;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Ad networks as a desktop can honestly run them: set-ups and requests are journaled; an event
 * with an interstitial network attached "presents" one from a thread of its own, announcing and
 * then dismissing it through the native entries, as the device does.
 */
public final class Ads {
    /** Height of a shown banner, in dp (a standard 320 x 50 banner). */
    public static final float BANNER_HEIGHT = 50.0f;

    private static final Map<String, List<Integer>> eventNetworks = new HashMap<>();
    private static final Map<Integer, Boolean> bannersShown = new HashMap<>();
    private static final List<Thread> presentations = new ArrayList<>();

    private Ads() {}

    public static void sharedInitAdMob(String firstAdUnitId, String secondAdUnitId) {
        Journal.record("Ads.sharedInitAdMob", firstAdUnitId, secondAdUnitId);
    }

    public static void sharedInitChartboost(String appId, String appSignature) {
        Journal.record("Ads.sharedInitChartboost", appId, appSignature);
    }

    public static void sharedInitAppLovin(String sdkKey) {
        Journal.record("Ads.sharedInitAppLovin", sdkKey);
    }

    public static void sharedInitAdColony(String firstValue, String secondValue) {
        Journal.record("Ads.sharedInitAdColony", firstValue, secondValue);
    }

    public static void sharedSetMinDelayBetweenEvents(int delay) {
        Journal.record("Ads.sharedSetMinDelayBetweenEvents", delay);
    }

    public static void sharedShowBanner(int network) {
        Journal.record("Ads.sharedShowBanner", network);
        synchronized (Ads.class) {
            bannersShown.put(network, true);
        }
    }

    public static void sharedHideBanner(int network) {
        Journal.record("Ads.sharedHideBanner", network);
        synchronized (Ads.class) {
            bannersShown.remove(network);
        }
    }

    public static float sharedGetBannerHeight(int network) {
        Journal.record("Ads.sharedGetBannerHeight", network);
        synchronized (Ads.class) {
            return bannersShown.containsKey(network) ? BANNER_HEIGHT : 0.0f;
        }
    }

    public static void sharedAddNetworkToEvent(int network, String event) {
        Journal.record("Ads.sharedAddNetworkToEvent", network, event);
        synchronized (Ads.class) {
            List<Integer> networks = eventNetworks.get(event);
            if (networks == null) {
                networks = new ArrayList<>();
                eventNetworks.put(event, networks);
            }
            networks.add(network);
        }
    }

    public static void sharedOnEvent(String event, int flag) {
        Journal.record("Ads.sharedOnEvent", event, flag);
        boolean attached;
        synchronized (Ads.class) {
            attached = eventNetworks.containsKey(event);
        }
        if (attached) presentInterstitial();
    }

    public static void sharedShowRewardedVideo(int network) {
        Journal.record("Ads.sharedShowRewardedVideo", network);
    }

    public static native void sharedOnWillPresentInterstitial();

    public static native void sharedOnDidDismissInterstitial();

    public static native void sharedOnVideoRewardReceived(int network, int amount);

    /** Presents an interstitial from a thread of its own and returns at once. */
    public static Thread presentInterstitial() {
        Thread shower = new Thread(new Runnable() {
            @Override
            public void run() {
                try {
                    sharedOnWillPresentInterstitial();
                    sharedOnDidDismissInterstitial();
                } catch (UnsatisfiedLinkError e) {
                    System.err.println("java: Ads: no native interstitial entries bound: " + e.getMessage());
                }
            }
        }, "ads-interstitial");
        synchronized (Ads.class) {
            presentations.add(shower);
        }
        shower.start();
        return shower;
    }

    /** Presents an interstitial from a thread of its own and waits until it is dismissed. */
    public static void simulateInterstitial() throws InterruptedException {
        presentInterstitial().join();
    }

    /** Pays a rewarded video out from a thread of its own and waits for the report. */
    public static void simulateVideoReward(int network, int amount) throws InterruptedException {
        Thread payer = new Thread(new Runnable() {
            @Override
            public void run() {
                try {
                    sharedOnVideoRewardReceived(network, amount);
                } catch (UnsatisfiedLinkError e) {
                    System.err.println("java: Ads: no native reward entry bound: " + e.getMessage());
                }
            }
        }, "ads-reward");
        payer.start();
        payer.join();
    }

    /** Waits for every interstitial presented so far; forgets attached networks and banners. */
    public static void awaitAndReset() throws InterruptedException {
        List<Thread> started;
        synchronized (Ads.class) {
            started = new ArrayList<>(presentations);
            presentations.clear();
        }
        for (Thread t : started) t.join();
        synchronized (Ads.class) {
            eventNetworks.clear();
            bannersShown.clear();
        }
    }
}
