// Bridge calls whose arguments Java cannot hold (a 24 MB text on a 16 MB heap): the call stops at the
// argument that fails, with one log line, nothing pending and no Java call; no JNI call is made with
// the exception pending (the JVM's checks would warn, failing the test).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "extensions/qv_ads/android_lib/jni/Java_com_quorbvex_qvads_Ads.h"
#include "extensions/qv_helper/qv_helper.h"
#include "tests/java/java_fixture.h"

namespace {

class OutOfMemoryTest : public javatest::JavaTest {};

TEST_F(OutOfMemoryTest, ACallWhoseTextCannotBeMadeIsNotMade) {
    const std::string huge(24u << 20, 'x');
    auto helper = qv::Helper::shared();
    auto ads = qv::Ads::shared();
    const struct {
        const char* name;
        std::function<void()> call;
    } calls[] = {
        {"sharedOpenUrl", [&] { helper->openUrl(huge); }},
        {"sharedShowDialogBox", [&] { helper->showDialogBox(huge, "b", "c", "d", "e", nullptr); }},
        {"sharedShowDialogBox", [&] { helper->showDialogBox("a", "b", "c", "d", huge, nullptr); }},
        {"sharedPresentEmailComposer",
         [&] {
             qv::Helper::EmailInfo info;
             info.textList = {"one", huge, "three"};
             helper->presentEmailComposer(info);
         }},
        {"sharedInitAdMob",
         [&] {
             const qv::AdMobParams params(huge, "second");
             ads->initNetwork(qv::AdNetworks::AdMob, &params);
         }},
        {"sharedOnEvent", [&] { ads->onEvent(huge, true); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        javatest::clearJournal();
        const std::size_t linesBefore = javatest::logLinesWith(c.name).size();
        c.call();
        EXPECT_FALSE(javatest::env()->ExceptionCheck());
        EXPECT_TRUE(javatest::journal().empty());
        const auto lines = javatest::logLinesWith(c.name);
        ASSERT_EQ(lines.size(), linesBefore + 1);
        EXPECT_NE(lines.back().find("could not be made"), std::string::npos) << lines.back();
        EXPECT_EQ(javatest::jvmOutput().find("WARNING"), std::string::npos) << javatest::jvmOutput();
    }
    // The bridge works again once the texts fit.
    helper->openUrl("https://example.org");
    EXPECT_EQ(javatest::journal().size(), 1u);
}

}  // namespace
