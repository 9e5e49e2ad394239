// qv::Ads: calls into the Java ads class, and interstitial/reward events back to observers.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "extensions/qv_ads/android_lib/jni/Java_com_quorbvex_qvads_Ads.h"
#include "platform/java/host/JavaSide.h"
#include "tests/java/java_fixture.h"

namespace {

// Tests the ads bridge in both directions. Calls on qv::Ads go to static Java methods, and the
// Java side's journal shows the method and arguments that arrived. Events go the other way, from
// Java or by direct calls on the bridge, to registered observers; Recorder objects write them into
// a shared Heard record with the thread they ran on. The bridge is one instance for the process,
// so observers must unregister before they die, and the Java side is reset after the bridge tests.
const char* const kAds = "com/quorbvex/qvads/Ads";

// What observers heard, in order, and on which threads.
struct Heard {
    // Guards both vectors, since observers can be called on a Java thread while the record belongs
    // to the test's thread.
    std::mutex mutex;
    std::vector<std::string> events;
    // Filled in the same step as events, so index i in both describes the same call.
    std::vector<std::thread::id> threads;
    void add(const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
    }
};

struct Recorder : qv::AdsObserver {
    Heard* heard = nullptr;
    std::string name;
    // Optional hook that lets a test change the observer list from inside a callback.
    std::function<void(Recorder&)> onWill;
    void onWillPresentInterstitial() override {
        // Recorded before the hook runs, so the event is kept whatever the hook does to the
        // observer list.
        heard->add(name + ".will");
        if (onWill) onWill(*this);
    }
    void onDidDismissInterstitial() override { heard->add(name + ".dismiss"); }
    void onVideoRewardReceived(qv::RewardedVideoNetworks network, unsigned int amount) override {
        heard->add(name + ".reward(" + std::to_string(network) + "," + std::to_string(amount) + ")");
    }
    // The shared bridge outlives the recorder and holds its plain address, so the recorder takes
    // itself off the list. This also works for one that was never added, as removing an unknown
    // observer does nothing.
    ~Recorder() override { qv::Ads::shared()->removeObserver(this); }
};

class AdsBridgeTest : public javatest::JavaTest {
protected:
    void TearDown() override {
        // Done before the base TearDown, and while the fixture's members still exist, since those
        // are destroyed only after TearDown returns.
        javatest::callStaticVoid(kAds, "awaitAndReset", "()V");
        javatest::JavaTest::TearDown();
    }
    // Initialised with the fixture, before SetUp and the test body, so in these tests the bridge
    // exists before Java calls back.
    std::shared_ptr<qv::Ads> ads = qv::Ads::shared();
    Heard heard;
};

// No member touches the bridge: the first use must come from Java.
class AdsFirstUseTest : public javatest::JavaTest {};

// Adds nothing to its base: it shows that the network argument selects how the record is read, and
// that a class derived from the expected record is accepted.
struct DerivedAdMobParams : qv::AdMobParams {
    DerivedAdMobParams() : qv::AdMobParams("ca-app-pub-11/22", "ca-app-pub-33/44") {}
};

}  // namespace

TEST_F(AdsBridgeTest, SharedIsOneInstance) {
    EXPECT_EQ(qv::Ads::shared().get(), ads.get());
    EXPECT_NE(ads, nullptr);
}

TEST_F(AdsBridgeTest, InitNetworkPassesTheRecordsTextsInFieldOrder) {
    struct Case {
        qv::AdNetworks network;
        std::shared_ptr<qv::AdNetworkParams> params;
        std::string entry;
    };
    // Empty texts and texts with quotes must arrive unchanged; the backslashes before the quotes
    // come from the journal's notation.
    const Case cases[] = {
        {qv::AdMob, std::make_shared<qv::AdMobParams>("ca-app-pub-123/456", "ca-app-pub-789/012"),
         "Ads.sharedInitAdMob(String:\"ca-app-pub-123/456\", String:\"ca-app-pub-789/012\")"},
        {qv::AdMob, std::make_shared<DerivedAdMobParams>(),
         "Ads.sharedInitAdMob(String:\"ca-app-pub-11/22\", String:\"ca-app-pub-33/44\")"},
        {qv::Chartboost, std::make_shared<qv::ChartboostParams>("app-id", ""),
         "Ads.sharedInitChartboost(String:\"app-id\", String:\"\")"},
        {qv::AppLovin, std::make_shared<qv::AppLovinParams>("sdk \"key\""),
         "Ads.sharedInitAppLovin(String:\"sdk \\\"key\\\"\")"},
        {qv::AdColony, std::make_shared<qv::AdColonyParams>("first", "second"),
         "Ads.sharedInitAdColony(String:\"first\", String:\"second\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Cleared for each case, so a case passes only with exactly one Java call.
        javatest::clearJournal();
        ads->initNetwork(c.network, c.params.get());
        EXPECT_EQ(javatest::journal(), std::vector<std::string>{c.entry});
    }
}

TEST_F(AdsBridgeTest, InitNetworkAboveAdColonyDoesNothing) {
    qv::AdMobParams adMob("a", "b");
    // An unknown network has to be turned away before the record is read, because here the record
    // is null. The calls below show that a valid record makes no difference.
    ads->initNetwork(static_cast<qv::AdNetworks>(4), nullptr);
    ads->initNetwork(static_cast<qv::AdNetworks>(4), &adMob);
    ads->initNetwork(static_cast<qv::AdNetworks>(1000), &adMob);
    EXPECT_TRUE(javatest::journal().empty());
}

TEST_F(AdsBridgeTest, ARecordMayBeReleasedRightAfterInitNetwork) {
    {
        // The record dies at the end of this block, so its text must have been handed over by the
        // time initNetwork returns.
        auto params = std::make_unique<qv::AppLovinParams>("short-lived");
        ads->initNetwork(qv::AppLovin, params.get());
    }
    // A further call after the record is gone, to show that the bridge goes on working and both
    // entries are intact and in order.
    ads->onEvent(qv::adEventOnResume, false);
    EXPECT_EQ(javatest::journal(),
              (std::vector<std::string>{"Ads.sharedInitAppLovin(String:\"short-lived\")",
                                        "Ads.sharedOnEvent(String:\"On Resume\", int:0)"}));
}

TEST_F(AdsBridgeTest, EachOperationCallsItsJavaMethodWithItsArguments) {
    ads->setMinDelayBetweenEvents(30);
    // As a signed int the value is 4000000000 - 4294967296 = -294967296.
    ads->setMinDelayBetweenEvents(4000000000u);  // reaches Java as the same 32 bits
    ads->showBanner(qv::BannerAdMob);
    // Numbers without a named constant are passed on as they are, here and for the rewarded video
    // below, whereas initNetwork drops networks it doesn't know. Flags reach Java as int 1 or 0.
    ads->hideBanner(static_cast<qv::BannerNetworks>(3));
    ads->addNetworkToEvent(qv::InterstitialAdMob, qv::adEventOnLevelEnded);
    ads->onEvent(qv::adEvent1, true);
    ads->onEvent(qv::adEvent2, false);
    ads->onEvent("", true);
    ads->showRewardedVideo(static_cast<qv::RewardedVideoNetworks>(2));
    EXPECT_EQ(javatest::journal(), (std::vector<std::string>{
                                       "Ads.sharedSetMinDelayBetweenEvents(int:30)",
                                       "Ads.sharedSetMinDelayBetweenEvents(int:-294967296)",
                                       "Ads.sharedShowBanner(int:0)",
                                       "Ads.sharedHideBanner(int:3)",
                                       "Ads.sharedAddNetworkToEvent(int:0, String:\"On Level Ended\")",
                                       "Ads.sharedOnEvent(String:\"Event 1\", int:1)",
                                       "Ads.sharedOnEvent(String:\"Event 2\", int:0)",
                                       "Ads.sharedOnEvent(String:\"\", int:1)",
                                       "Ads.sharedShowRewardedVideo(int:2)",
                                   }));
}

TEST_F(AdsBridgeTest, BannerHeightIsWhatJavaAnswers) {
    EXPECT_EQ(ads->getBannerHeight(qv::BannerAdMob), 0.0f);
    ads->showBanner(qv::BannerAdMob);
    EXPECT_EQ(ads->getBannerHeight(qv::BannerAdMob), 50.0f);
    // Heights are kept per network: network 1 still answers 0 while the AdMob banner is showing.
    EXPECT_EQ(ads->getBannerHeight(static_cast<qv::BannerNetworks>(1)), 0.0f);
    ads->hideBanner(qv::BannerAdMob);
    EXPECT_EQ(ads->getBannerHeight(qv::BannerAdMob), 0.0f);
    // Four height queries plus one show and one hide. Index 2 is the second query, after the first
    // query and the show, so no answer is served from a cache.
    EXPECT_EQ(javatest::journal().size(), 6u);
    EXPECT_EQ(javatest::journal()[2], "Ads.sharedGetBannerHeight(int:0)");
}

TEST_F(AdsBridgeTest, ObserversHearEachEventInAscendingAddressOrderOnce) {
    // One array makes the address order known: low, mid, high. They are added as high, low, mid,
    // low, so the expected order can't come from the order of adding.
    Recorder r[3];
    const char* names[] = {"low", "mid", "high"};
    for (int i = 0; i < 3; ++i) {
        r[i].heard = &heard;
        r[i].name = names[i];
    }
    ads->addObserver(&r[2]);
    ads->addObserver(&r[0]);
    ads->addObserver(&r[1]);
    ads->addObserver(&r[0]);  // twice: still one entry
    ads->onWillPresentInterstitial();
    ads->onVideoRewardReceived(static_cast<qv::RewardedVideoNetworks>(1), 25);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"low.will", "mid.will", "high.will", "low.reward(1,25)",
                                                      "mid.reward(1,25)", "high.reward(1,25)"}));
}

TEST_F(AdsBridgeTest, AddingAndRemovingDuringAWalkTakesEffectFromTheNextEvent) {
    Recorder r[4];  // one array, so the address order is the index order
    const char* names[] = {"a", "b", "c", "late"};
    for (int i = 0; i < 4; ++i) {
        r[i].heard = &heard;
        r[i].name = names[i];
        if (i < 3) ads->addObserver(&r[i]);
    }
    // "a" removes itself and "c", and adds "late": this walk still calls "c", never "late".
    r[0].onWill = [&](Recorder& self) {
        // The walk goes over the observers as they were when the event began. An observer removed
        // from inside a callback may therefore still be called once, and must stay alive until
        // that event is over.
        ads->removeObserver(&self);
        ads->removeObserver(&r[2]);
        ads->addObserver(&r[3]);
        self.onWill = nullptr;
    };
    ads->onWillPresentInterstitial();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"a.will", "b.will", "c.will"}));
    heard.events.clear();
    // The changes show now: "a" and "c" are gone and "late" has joined, so only two observers hear
    // this event.
    ads->onDidDismissInterstitial();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"b.dismiss", "late.dismiss"}));
}

TEST_F(AdsBridgeTest, RemovingAnUnknownObserverDoesNothing) {
    // Both write into the same record, so a wrong removal or a call to the unregistered one would
    // show in it.
    Recorder known, unknown;
    known.heard = unknown.heard = &heard;
    known.name = "known";
    unknown.name = "unknown";
    ads->addObserver(&known);
    ads->removeObserver(&unknown);
    ads->onDidDismissInterstitial();
    EXPECT_EQ(heard.events, std::vector<std::string>{"known.dismiss"});
}

TEST_F(AdsBridgeTest, AnObserverThatOverridesNothingIsFine) {
    qv::AdsObserver quiet;
    Recorder loud;
    loud.heard = &heard;
    loud.name = "loud";
    ads->addObserver(&quiet);
    ads->addObserver(&loud);
    ads->onWillPresentInterstitial();
    ads->onVideoRewardReceived(static_cast<qv::RewardedVideoNetworks>(0), 1);
    // A Recorder unregisters in its destructor; this plain observer has to be removed by hand
    // before it goes out of scope.
    ads->removeObserver(&quiet);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"loud.will", "loud.reward(0,1)"}));
}

TEST_F(AdsBridgeTest, AnInterstitialFromAJavaThreadIsAnnouncedThenDismissed) {
    Recorder r;
    r.heard = &heard;
    r.name = "app";
    ads->addObserver(&r);
    javaside::simulateInterstitial();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"app.will", "app.dismiss"}));
    // Stops the test here on failure, because the next lines index the vector.
    ASSERT_EQ(heard.threads.size(), 2u);
    // Observers run on the Java thread that raised the event, not on the thread that registered
    // them, and both events of one interstitial share that thread.
    EXPECT_NE(heard.threads[0], std::this_thread::get_id());
    EXPECT_EQ(heard.threads[0], heard.threads[1]);
}

TEST_F(AdsBridgeTest, AnEventWithAnAttachedNetworkPresentsAnInterstitial) {
    Recorder r;
    r.heard = &heard;
    r.name = "app";
    ads->addObserver(&r);
    // Must present nothing. Only the second onEvent may do so, which is why a single will and
    // dismiss pair is expected.
    ads->onEvent(qv::adEventOnResume, true);  // nothing attached yet
    ads->addNetworkToEvent(qv::InterstitialAdMob, qv::adEventOnResume);
    ads->onEvent(qv::adEventOnResume, true);
    // The interstitial is presented on another thread, so the test waits for it before reading
    // what was heard.
    javatest::callStaticVoid(kAds, "awaitAndReset", "()V");
    EXPECT_EQ(heard.events, (std::vector<std::string>{"app.will", "app.dismiss"}));
    EXPECT_NE(heard.threads.at(0), std::this_thread::get_id());
}

TEST_F(AdsBridgeTest, ARewardFromJavaReachesObserversWithNetworkAndAmount) {
    Recorder r;
    r.heard = &heard;
    r.name = "app";
    ads->addObserver(&r);
    // The network number and the amount come through in the order Java gave them, and 2 is passed
    // on without a check against the named networks.
    javatest::callStaticVoid(kAds, "simulateVideoReward", "(II)V", jint(2), jint(7));
    javatest::callStaticVoid(kAds, "simulateVideoReward", "(II)V", jint(0), jint(-1));  // taken as unsigned
    EXPECT_EQ(heard.events, (std::vector<std::string>{"app.reward(2,7)", "app.reward(0,4294967295)"}));
    EXPECT_NE(heard.threads.at(0), std::this_thread::get_id());
}

TEST_F(AdsFirstUseTest, ACallbackBeforeAnyUseCreatesTheBridgeAndCallsNoObserver) {
    // A fresh process, so that the Java callback is the very first use of the bridge.
    auto firstUse = [] {
        // Java reaches the bridge before anything native has asked for it, and no observer exists
        // yet. The event must simply pass, leaving the bridge ready for the observer added below.
        javatest::callStaticVoid(kAds, "simulateInterstitial", "()V");
        Heard fresh;
        Recorder r;
        r.heard = &fresh;
        r.name = "first";
        qv::Ads::shared()->addObserver(&r);
        javatest::callStaticVoid(kAds, "simulateInterstitial", "()V");
        bool ok = fresh.events == std::vector<std::string>{"first.will", "first.dismiss"};
        // A child process can report only through its exit code, so a wrong event list and a
        // failed check inside the child both become 3.
        std::exit(ok && !::testing::Test::HasFailure() ? 0 : 3);
    };
    EXPECT_EXIT(firstUse(), ::testing::ExitedWithCode(0), "");
}

TEST_F(AdsBridgeTest, AJavaExceptionIsLoggedAndClearedAfterEachCall) {
    qv::AdMobParams adMob("x", "y");
    // Each case pairs the Java method that throws with the native call that reaches it. The record
    // above is declared outside the lambdas because they capture it by reference.
    const std::vector<javatest::JavaCallCase> cases = {
        {"Ads.sharedInitAdMob", [&] { ads->initNetwork(qv::AdMob, &adMob); }},
        {"Ads.sharedSetMinDelayBetweenEvents", [&] { ads->setMinDelayBetweenEvents(1); }},
        {"Ads.sharedShowBanner", [&] { ads->showBanner(qv::BannerAdMob); }},
        {"Ads.sharedGetBannerHeight", [&] { EXPECT_EQ(ads->getBannerHeight(qv::BannerAdMob), 0.0f); }},
        {"Ads.sharedAddNetworkToEvent", [&] { ads->addNetworkToEvent(qv::InterstitialAdMob, "e"); }},
        {"Ads.sharedOnEvent", [&] { ads->onEvent("e", true); }},
        {"Ads.sharedShowRewardedVideo", [&] { ads->showRewardedVideo(qv::RewardedVideoAdColony); }},
    };
    javatest::expectEachExceptionLoggedAndCleared(cases);
    // The bridge still works afterwards.
    javatest::clearJournal();
    // JNI forbids most calls while an exception is pending, so one clean journal entry shows that
    // nothing was left over from the cases.
    ads->hideBanner(qv::BannerAdMob);
    EXPECT_EQ(javatest::journal(), std::vector<std::string>{"Ads.sharedHideBanner(int:0)"});
}
