// qv::Helper: e-mail, links and dialog boxes through the Java helper class, and the pressed button back.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "extensions/qv_helper/qv_helper.h"
#include "platform/java/host/JavaSide.h"
#include "tests/java/java_fixture.h"

namespace {

// Tests the helper bridge, which sends e-mail, link and dialog requests to static Java methods and
// brings the pressed button back. Requests are checked through the Java side's journal of calls.
// For dialogs, showDialogBox stores one callback in the shared helper, and a button report from a
// Java thread runs the callback stored last. State on both sides outlives a single test, so the
// Java e-mail flag is put back after each one.
const char* const kHelper = "com/quorbvex/qvhelper/Helper";

class HelperBridgeTest : public javatest::JavaTest {
protected:
    void TearDown() override {
        // The flag is static on the Java side; left on, it would break the test that expects false
        // at its start. The base TearDown comes after it because this is still a Java call.
        javatest::callStaticVoid(kHelper, "setCanSendEmail", "(Z)V", jboolean(JNI_FALSE));
        javatest::JavaTest::TearDown();
    }
    bool pressButton(int button) { return javaside::simulateDialogButton(button); }
    std::shared_ptr<qv::Helper> helper = qv::Helper::shared();
};

}  // namespace

TEST_F(HelperBridgeTest, CanSendEmailIsWhatJavaAnswers) {
    EXPECT_FALSE(helper->canSendEmail());
    javatest::callStaticVoid(kHelper, "setCanSendEmail", "(Z)V", jboolean(JNI_TRUE));
    EXPECT_TRUE(helper->canSendEmail());
    // Two questions give two Java calls, so the answer is never remembered on the native side.
    EXPECT_EQ(javatest::journal(),
              (std::vector<std::string>{"Helper.sharedCanSendEmail()", "Helper.sharedCanSendEmail()"}));
}

TEST_F(HelperBridgeTest, TheEmailComposerGetsFirstTextListSubjectAndBody) {
    struct Case {
        const char* name;
        qv::Helper::EmailInfo info;
        std::string entry;
    };
    qv::Helper::EmailInfo full;
    full.firstText = "support@zolk.example";
    full.subject = "Hello";
    full.messageBody = "Line one\nline two";
    // The empty entry must keep its place in the array, and the quotes must arrive as part of the
    // text.
    full.textList = {"a@zolk.example", "", "b \"c\""};
    qv::Helper::EmailInfo onlySubjectAndBody;
    onlySubjectAndBody.subject = "S";
    onlySubjectAndBody.messageBody = "M";
    qv::Helper::EmailInfo manyEntries;
    // JNI guarantees a native method room for only 16 local references. With 40 entries, a bridge
    // that kept a reference to each string could run out.
    for (int i = 0; i < 40; ++i) manyEntries.textList.push_back(std::to_string(i));
    std::string many = "Helper.sharedPresentEmailComposer(String:\"\", String[]:[";
    // Builds the journal's list form: the first entry has no comma before it, giving "0", "1" and
    // so on up to "39".
    for (int i = 0; i < 40; ++i) many += (i ? ", \"" : "\"") + std::to_string(i) + "\"";
    many += "], String:\"\", String:\"\")";
    const Case cases[] = {
        {"full", full,
         "Helper.sharedPresentEmailComposer(String:\"support@zolk.example\", "
         "String[]:[\"a@zolk.example\", \"\", \"b \\\"c\\\"\"], String:\"Hello\", String:\"Line one\nline "
         "two\")"},
        {"subject and body only", onlySubjectAndBody,
         "Helper.sharedPresentEmailComposer(String:\"\", String[]:[], String:\"S\", String:\"M\")"},
        {"more entries than local references", manyEntries, many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        javatest::clearJournal();
        helper->presentEmailComposer(c.info);
        EXPECT_EQ(javatest::journal(), std::vector<std::string>{c.entry});
    }
    EXPECT_EQ(full.textList.size(), 3u);  // taken by value: the caller's record is untouched
}

TEST_F(HelperBridgeTest, OpenUrlPassesTheLinkAnEmptyOneAsAnEmptyString) {
    // The link holds quotes and a scheme other than http, and must reach Java unaltered.
    helper->openUrl("market://search?q=pub:\"Plovikam\"");
    helper->openUrl("");
    EXPECT_EQ(javatest::journal(),
              (std::vector<std::string>{
                  "Helper.sharedOpenUrl(String:\"market://search?q=pub:\\\"Plovikam\\\"\")",
                  "Helper.sharedOpenUrl(String:\"\")",
              }));
}

TEST_F(HelperBridgeTest, DialogsWithFewerButtonsPassEmptyLabels) {
    // The nullptr is the callback, not an end marker for the labels. The number of labels selects
    // the overload, and Java receives five strings each time: title, text and three labels.
    helper->showDialogBox("Title", "Text", "OK", nullptr);
    helper->showDialogBox("Title", "Text", "Yes", "No", nullptr);
    helper->showDialogBox("", "", "1", "2", "3", nullptr);
    EXPECT_EQ(
        javatest::journal(),
        (std::vector<std::string>{
            "Helper.sharedShowDialogBox(String:\"Title\", String:\"Text\", String:\"OK\", String:\"\", "
            "String:\"\")",
            "Helper.sharedShowDialogBox(String:\"Title\", String:\"Text\", String:\"Yes\", String:\"No\", "
            "String:\"\")",
            "Helper.sharedShowDialogBox(String:\"\", String:\"\", String:\"1\", String:\"2\", String:\"3\")",
        }));
}

TEST_F(HelperBridgeTest, APressedButtonReachesTheLastDialogsCallbackOnTheJavaThread) {
    std::vector<std::string> calls;
    std::thread::id callbackThread;
    helper->showDialogBox("Quit?", "", "Yes", "No", [&](qv::Helper::DialogBoxButtons button) {
        calls.push_back("first:" + std::to_string(button));
        callbackThread = std::this_thread::get_id();
    });
    // The press must have been delivered before the recorded calls mean anything, so a failure
    // ends the test.
    ASSERT_TRUE(pressButton(1));
    ASSERT_TRUE(pressButton(0));  // the callback stays stored
    // Replaces the first callback: from here on only "second" entries may appear.
    helper->showDialogBox("Again?", "", "OK", [&](qv::Helper::DialogBoxButtons button) {
        calls.push_back("second:" + std::to_string(button));
    });
    // This dialog has a single button, yet 2 is reported as it came; the number isn't checked
    // against the labels shown.
    ASSERT_TRUE(pressButton(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "first:0", "second:2"}));
    EXPECT_NE(callbackThread, std::this_thread::get_id());
}

// A handler that shows the next dialog replaces the stored callback while it runs; it must live on
// until it returns (its captures are still read after the new dialog is shown).
TEST_F(HelperBridgeTest, AHandlerMayShowTheNextDialogFromTheJavaThread) {
    // Static because a local class can't use the automatic variables of its function. Its value
    // survives a repeated run, hence the reset on the next line.
    static bool handlerGone = false;
    handlerGone = false;
    struct Sentinel {
        ~Sentinel() { handlerGone = true; }
    };
    std::vector<std::string> calls;
    // Lives as long as some copy of the handler does, so its destructor marks the moment the last
    // copy is released.
    auto sentinel = std::make_shared<Sentinel>();
    helper->showDialogBox(
        "First?", "", "Next", [&calls, sentinel, this](qv::Helper::DialogBoxButtons button) {
            // Overwrites the stored callback while that callback is running. The helper must
            // therefore run a copy of its own; otherwise the captures read below would already be
            // destroyed.
            helper->showDialogBox("Second?", "", "OK", [&calls](qv::Helper::DialogBoxButtons b) {
                calls.push_back("second:" + std::to_string(b));
            });
            // Still this handler's own state, after its stored copy has been replaced.
            calls.push_back(std::string(handlerGone ? "gone" : "alive") + ":" + std::to_string(button) + ":" +
                            std::to_string(sentinel.use_count()));
        });
    // Gives up the test's own reference, so that only the handler keeps the sentinel alive.
    sentinel.reset();
    ASSERT_TRUE(pressButton(0));
    EXPECT_TRUE(handlerGone);  // released once it returned
    ASSERT_TRUE(pressButton(1));
    ASSERT_EQ(calls.size(), 2u);
    // Tests for a prefix only, because the use count at the end depends on how many copies of the
    // handler the helper holds.
    EXPECT_EQ(calls[0].rfind("alive:0:", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1], "second:1");
}

TEST_F(HelperBridgeTest, AReportWithoutACallbackIsIgnored) {
    // A separate helper that never had a callback, next to the shared one given an empty callback
    // below. Calling an empty std::function throws, so the helper has to check before it calls.
    qv::Helper fresh;
    fresh.onDialogBoxCallback(qv::Helper::FirstButton);
    helper->showDialogBox("t", "m", "OK", nullptr);  // an empty callback
    EXPECT_TRUE(pressButton(0));
}

TEST_F(HelperBridgeTest, AJavaExceptionIsLoggedAndClearedAfterEachCall) {
    const std::vector<javatest::JavaCallCase> cases = {
        {"Helper.sharedCanSendEmail", [&] { EXPECT_FALSE(helper->canSendEmail()); }},
        {"Helper.sharedPresentEmailComposer", [&] { helper->presentEmailComposer({}); }},
        {"Helper.sharedOpenUrl", [&] { helper->openUrl("u"); }},
        {"Helper.sharedShowDialogBox", [&] { helper->showDialogBox("a", "b", "c", nullptr); }},
    };
    // With the flag on, the false expected in the first case can come only from the exception and
    // not from the flag.
    javatest::callStaticVoid(kHelper, "setCanSendEmail", "(Z)V", jboolean(JNI_TRUE));
    javatest::expectEachExceptionLoggedAndCleared(cases);
    // The same question now gets the real answer, so neither the exception nor the fallback value
    // lingers.
    EXPECT_TRUE(helper->canSendEmail());
}
