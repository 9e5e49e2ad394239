// A JVM without the app's classes, or with classes that lack the methods (ZOLK_HOLLOW_CLASSES):
// every bridge does nothing and answers 0, 0.0 or false.
#include <errno.h>
#include <gtest/gtest.h>

#include "Classes/JniCalls.h"
#include "Classes/NativeUtils.h"
#include "extensions/qv_ads/android_lib/jni/Java_com_quorbvex_qvads_Ads.h"
#include "extensions/qv_helper/qv_helper.h"
#include "platform/engine/base/Log.h"
#include "tests/java/java_fixture.h"

namespace {

#if ZOLK_HOLLOW_CLASSES
// Hollow classes are found, so a look-up gets as far as the method and fails there.
const char* const kMissing = "static method not found: ";
#else
// Without the classes, a look-up already fails at the class.
const char* const kMissing = "class not found: ";
#endif

class MissingClassesTest : public javatest::JavaTest {
protected:
    // The class name follows the prefix in both builds: it ends the "class not found" line, while
    // in the other line ".method" and the signature come after it. The search is for part of a
    // line, so one text serves both. The second count fails the test if a line of another kind was
    // logged.
    void expectOnlyClassNotFound(const char* className, size_t calls) {
        EXPECT_EQ(javatest::logLinesWith(std::string(kMissing) + className).size(), calls);
        EXPECT_EQ(engine::LogCapture::lines().size(), calls);
    }
};

using MissingClassesDeathTest = MissingClassesTest;

}  // namespace

TEST_F(MissingClassesTest, AdsDoesNothing) {
    auto ads = qv::Ads::shared();
    qv::AdMobParams adMob("a", "b");
    qv::ChartboostParams chartboost("c", "d");
    qv::AppLovinParams appLovin("e");
    qv::AdColonyParams adColony("f", "g");
    ads->initNetwork(qv::AdMob, &adMob);
    ads->initNetwork(qv::Chartboost, &chartboost);
    ads->initNetwork(qv::AppLovin, &appLovin);
    ads->initNetwork(qv::AdColony, &adColony);
    ads->setMinDelayBetweenEvents(5);
    ads->showBanner(qv::BannerAdMob);
    ads->hideBanner(qv::BannerAdMob);
    // The height has no Java answer to return, so it falls back to zero.
    EXPECT_EQ(ads->getBannerHeight(qv::BannerAdMob), 0.0f);
    ads->addNetworkToEvent(qv::InterstitialAdMob, qv::adEventOnResume);
    ads->onEvent(qv::adEventOnResume, true);
    ads->showRewardedVideo(qv::RewardedVideoAdColony);
    // Four initNetwork calls and seven others, each logging one failed look-up, make 11.
    expectOnlyClassNotFound("com/quorbvex/qvads/Ads", 11);
}

TEST_F(MissingClassesTest, HelperDoesNothingButStillStoresTheDialogCallback) {
    auto helper = qv::Helper::shared();
    EXPECT_FALSE(helper->canSendEmail());
    qv::Helper::EmailInfo info;
    info.textList = {"x"};
    helper->presentEmailComposer(info);
    helper->openUrl("https://example.org");
    // Each dialog adds its own offset, so a recorded number tells both the dialog and the button:
    // 302 is button 2 of the third dialog.
    std::vector<int> pressed;
    helper->showDialogBox("t", "m", "OK",
                          [&](qv::Helper::DialogBoxButtons b) { pressed.push_back(100 + b); });
    helper->showDialogBox("t", "m", "Yes", "No",
                          [&](qv::Helper::DialogBoxButtons b) { pressed.push_back(200 + b); });
    helper->showDialogBox("t", "m", "1", "2", "3",
                          [&](qv::Helper::DialogBoxButtons b) { pressed.push_back(300 + b); });
    // canSendEmail, presentEmailComposer, openUrl and the three dialogs log one line each.
    expectOnlyClassNotFound("com/quorbvex/qvhelper/Helper", 6);
    // The entry Java would call still reaches the last dialog's callback.
    Java_com_quorbvex_qvhelper_Helper_sharedOnDialogBoxCallback(javatest::env(), nullptr, 2);
    // The callback stays stored after its first use, so a second press is delivered too.
    Java_com_quorbvex_qvhelper_Helper_sharedOnDialogBoxCallback(javatest::env(), nullptr, 0);
    // No 100s or 200s appear, because each new dialog replaced the callback of the one before.
    EXPECT_EQ(pressed, (std::vector<int>{302, 300}));
}

TEST_F(MissingClassesTest, NativeUtilsDoesNothing) {
    EXPECT_FALSE(NativeUtils::isSignedIn());
    NativeUtils::signIn();
    NativeUtils::signOut();
    NativeUtils::submitScore("b", -1);
    NativeUtils::unlockAchievement("a");
    NativeUtils::incrementAchievement("a", 2);
    NativeUtils::showAchievements();
    NativeUtils::showLeaderboards();
    NativeUtils::showLeaderboard("b");
    NativeUtils::sharingTweet("t");
    NativeUtils::initAd();
    NativeUtils::showAd();
    NativeUtils::hideAd();
    EXPECT_FALSE(NativeUtils::isSignedIn());
    // There are 14 calls but 13 lines, because initAd makes no Java call. isSignedIn is called
    // twice and logs both times, so a failed look-up is tried again.
    expectOnlyClassNotFound("com/social/utils/NativeUtils", 13);
}

#if ZOLK_HOLLOW_CLASSES
// Binding needs the classes but not the static methods that the bridges call, so it succeeds here
// while those look-ups fail.
TEST_F(MissingClassesTest, TheKitsNativesStillBind) {
    EXPECT_TRUE(qv::registerAdsNatives(javatest::env()));
    EXPECT_TRUE(qv::registerHelperNatives(javatest::env()));
}
#else
// This build has to start its JVM with bindNatives false, because JvmEnvironment::SetUp asserts
// that binding succeeds.
TEST_F(MissingClassesTest, TheKitsNativesCannotBeBound) {
    EXPECT_FALSE(qv::registerAdsNatives(javatest::env()));
    EXPECT_FALSE(qv::registerHelperNatives(javatest::env()));
    // One line for each of the two classes.
    EXPECT_EQ(javatest::logLinesWith("not found; its native").size(), 2u);
}
#endif

TEST_F(MissingClassesTest, ANetworkRecordOfTheRightTypeNeverStops) {
    qv::AdMobParams adMob("a", "b");
    qv::Ads::shared()->initNetwork(qv::AdMob, &adMob);
    // With network value 4 even a null record neither stops the process nor logs. The single line
    // counted below comes from the AdMob call.
    qv::Ads::shared()->initNetwork(static_cast<qv::AdNetworks>(4), nullptr);
    EXPECT_EQ(engine::LogCapture::lines().size(), 1u);
}

// GoogleTest runs suites whose names end in DeathTest before the others.
TEST_F(MissingClassesDeathTest, AWrongOrMissingNetworkRecordStopsTheProcess) {
    qv::AdMobParams adMob("a", "b");
    qv::ChartboostParams chartboost("c", "d");
    qv::AppLovinParams appLovin("e");
    struct Case {
        qv::AdNetworks network;
        const qv::AdNetworkParams* params;
        const char* condition;
    };
    // Both a null record and the record of another network must end in the same condition, which
    // names the parameter type that the network expects.
    const Case cases[] = {
        {qv::AdMob, nullptr, "adMobParams != 0"},  {qv::AdMob, &chartboost, "adMobParams != 0"},
        {qv::Chartboost, &adMob, "cbParams != 0"}, {qv::AppLovin, &adMob, "alParams != 0"},
        {qv::AppLovin, nullptr, "alParams != 0"},  {qv::AdColony, &appLovin, "acParams != 0"},
    };
    // The C library's assertion report, as every fatal check of the kit writes it: the program, the
    // check's own file and line, the function, the condition with its message.
    const std::string report =
        std::string(program_invocation_short_name) +
        ": [^ ]*extensions/qv_ads/android_lib/jni/Java_com_quorbvex_qvads_Ads\\.cpp:[0-9]+: "
        "void qv::Ads::initNetwork\\([^)]*\\): Assertion `";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        // The call runs in a child process, so this loop goes on after each stop. The expected
        // text is a regular expression matched against the child's stderr, hence the escaped dots
        // and brackets. The condition is inserted unescaped, so it must contain no special
        // characters.
        EXPECT_DEATH(
            qv::Ads::shared()->initNetwork(c.network, c.params),
            report + c.condition + " && \"Ads::initNetwork: wrong network parameters\\.\"' failed\\.");
    }
}
