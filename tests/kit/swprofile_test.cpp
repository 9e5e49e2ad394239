// Social posting over the social-profile package. The package's outcomes (logins, story results) are
// delivered by the test, as the device's Java side would deliver them.
#include <gtest/gtest.h>

#include "extensions/qv_tandrel/qv_swprofile.h"
#include "platform/packages/profile/EventDispatcher.h"
#include "platform/packages/profile/Profile.h"
#include "platform/packages/profile/Provider.h"
#include "tests/kit/kit_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Kind = profile::Request::Kind;
// The events take networks and actions as numbers, so a test can also pass ones that have no text,
// such as 3 or -1.
constexpr int kFacebook = profile::FACEBOOK;
constexpr int kTwitter = profile::TWITTER;
constexpr int kStory = profile::UPDATE_STORY;

// The kit is watched from both sides: what it asks of the package is read from the package's list
// of requests, and what it does on an outcome is read from the captured log after the test fires
// the event. The kit hears events only after its init, which registers it with the dispatcher.
// Package, dispatcher and log are shared by the process, so each test starts from a reset package,
// an empty request list and an empty log.
class SWProfileTest : public kittest::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        package().reset();
        kit = qv::SWProfile::shared();
        // Init causes an event line of its own, so the requests and the log are cleared after it.
        // Tests can then compare both in full.
        kit->init("consumer-key", "consumer-secret-Q7");
        package().clearRequests();
        engine::LogCapture::clear();
    }
    void TearDown() override {
        // Releasing the kit also takes it off the shared dispatcher, so events fired in a later
        // test can't reach this instance.
        kit->releaseShared();
        package().reset();
        KitTest::TearDown();
    }
    static profile::Profile& package() { return profile::Profile::shared(); }
    static profile::EventDispatcher& events() { return profile::EventDispatcher::shared(); }
    // Gives the requests in the order they were made, so a test checks both what was asked and
    // when. Position i here matches requests()[i], where the fields are.
    static std::vector<Kind> kinds() {
        std::vector<Kind> result;
        for (const profile::Request& r : package().requests()) result.push_back(r.kind);
        return result;
    }
    // A message box reaches the test as log lines, so it is counted by its title or text. Counts
    // run from the last clearing of the log, not from the last event.
    static int boxes(const std::string& text) { return engine::LogCapture::count(text); }

    // A test that releases the kit must assign the new instance here, because TearDown releases
    // through this pointer.
    qv::SWProfile* kit = nullptr;
};

TEST_F(SWProfileTest, InitGivesThePackageOnlyTheTwitterKeysAndNeverLogsTheSecret) {
    // SetUp has already run init and cleared its log. Everything is taken down and started again
    // so that the log holds init from its first line and the search for the secret covers all of
    // it.
    kit->releaseShared();
    package().reset();
    engine::LogCapture::clear();
    kit = qv::SWProfile::shared();
    kit->init("consumer-key", "consumer-secret-Q7");
    // Facebook gets no settings from the kit, although the kit posts there too.
    EXPECT_EQ(package().configuredProviders(), (std::set<std::string>{"twitter"}));
    EXPECT_TRUE(package().isInitialized());
    EXPECT_EQ(engine::LogCapture::count("SWProfile: Profile has initialized"), 1);
    EXPECT_EQ(engine::LogCapture::count("consumer-secret-Q7"), 0);
}

TEST_F(SWProfileTest, EveryEventWritesItsLine) {
    // The user and the contact list are made once and captured by reference in the lambdas below,
    // so they have to live until the loop has run.
    auto* twitterUser = profile::UserProfile::create(kTwitter, "id", "name");
    engine::Array* contacts = engine::Array::create();
    contacts->addObject(profile::UserProfile::create(kFacebook, "friend", "Friend"));

    struct Case {
        std::function<void()> fire;
        const char* line;
    };
    // Each row pairs one event with the full text it must log. The line of a finished login
    // carries just the payload, not the user's name or network. A finished feed may come with a
    // null list, since the line needs only the network and the payload.
    const Case cases[] = {
        {[&] { events().fireProfileInitialized(); }, "SWProfile: Profile has initialized"},
        {[&] { events().fireUserRating(); }, "SWProfile: Market rating page has opened"},
        {[&] { events().fireLoginFailed(kFacebook, "no network", "p1"); },
         "SWProfile: Login to facebook has failed: no network (p1)"},
        {[&] { events().fireLoginFinished(twitterUser, "p2"); }, "SWProfile: onLoginFinished (p2)"},
        {[&] { events().fireLoginStarted(profile::GOOGLE, "p3"); },
         "SWProfile: Login to google has started (p3)"},
        {[&] { events().fireLogoutFailed(kTwitter, "busy"); },
         "SWProfile: Logout from twitter has FAILED: busy"},
        {[&] { events().fireLogoutFinished(kTwitter); }, "SWProfile: Logout from twitter has finished"},
        {[&] { events().fireLogoutStarted(kFacebook); }, "SWProfile: Logout from facebook has started"},
        {[&] { events().fireGetContactsFailed(kFacebook, "denied", "p4"); },
         "SWProfile: Get contacts from facebook has FAILED: denied (p4)"},
        {[&] { events().fireGetContactsFinished(kFacebook, contacts, "p5"); },
         "SWProfile: Get contacts from facebook has finished (p5)"},
        {[&] { events().fireGetContactsStarted(kTwitter, "p6"); },
         "SWProfile: Get contacts from twitter has started (p6)"},
        {[&] { events().fireGetFeedFailed(profile::GOOGLE, "gone", "p7"); },
         "SWProfile: Get feed from google has FAILED: gone (p7)"},
        {[&] { events().fireGetFeedFinished(kTwitter, nullptr, "p8"); },
         "SWProfile: Get feed from twitter has finished (p8)"},
        {[&] { events().fireGetFeedStarted(kFacebook, "p9"); },
         "SWProfile: Get feed from facebook has started (p9)"},
        {[&] { events().fireSocialActionFailed(kFacebook, profile::UPLOAD_IMAGE, "too big", "pa"); },
         "SWProfile: Social action UPLOAD_IMAGE on facebook has FAILED: too big (pa)"},
        {[&] { events().fireSocialActionFinished(profile::GOOGLE, profile::UPDATE_STATUS, "pb"); },
         "SWProfile: Social action UPDATE_STATUS on google has finished (pb)"},
        {[&] { events().fireSocialActionStarted(kTwitter, profile::GET_FEED, "pc"); },
         "SWProfile: Social action GET_FEED on twitter has started (pc)"},
        {[&] { events().fireLoginCancelled(kTwitter, "pd"); },
         "SWProfile: Login to twitter has cancelled (pd)"},
        {[&] { events().fireUserProfileUpdated(twitterUser); }, "SWProfile: onUserProfileUpdatedEvent"},
        // Numbers without a text show an empty one.
        {[&] { events().fireLoginStarted(3, "pe"); }, "SWProfile: Login to  has started (pe)"},
        {[&] { events().fireSocialActionStarted(kFacebook, 9, "pf"); },
         "SWProfile: Social action  on facebook has started (pf)"},
        {[&] { events().fireSocialActionStarted(-1, profile::GET_CONTACTS, ""); },
         "SWProfile: Social action GET_CONTACTS on  has started ()"},
    };
    for (const Case& c : cases) {
        engine::LogCapture::clear();
        c.fire();
        // The whole log must be this single line. That also shows that a finished login with no
        // post waiting sends nothing, and that story events bring up no box before a post has
        // asked for one.
        EXPECT_EQ(log(), Lines{c.line});
    }
}

TEST_F(SWProfileTest, ATwitterPostWhileLoggedInGoesOutAndItsOutcomesShowBoxes) {
    package().setLoggedIn(kTwitter, true);
    kit->postTwitter("I survived 12 s", "https://example.test/zolk", true);

    ASSERT_EQ(kinds(), std::vector<Kind>{Kind::Story});
    const profile::Request& story = package().requests()[0];
    EXPECT_EQ(story.provider, kTwitter);
    // The whole map is compared, so the fields the kit doesn't use must be sent as empty strings
    // and not left out. The text travels as the message, and the payload stays empty.
    EXPECT_EQ(story.fields, (std::map<std::string, std::string>{{"message", "I survived 12 s"},
                                                                {"name", ""},
                                                                {"caption", ""},
                                                                {"description", ""},
                                                                {"link", "https://example.test/zolk"},
                                                                {"picture", ""},
                                                                {"payload", ""}}));
    EXPECT_FALSE(kit->isTwitterPostPending());

    events().fireSocialActionFinished(kTwitter, kStory, "");
    EXPECT_EQ(boxes("Sharing message has been posted."), 1);
    EXPECT_EQ(boxes("Success!"), 1);
    // The flag stays for later Twitter story outcomes, until the next post says otherwise.
    events().fireSocialActionFailed(kTwitter, kStory, "rate limited", "");
    EXPECT_EQ(boxes("Posting sharing message has failed."), 1);
    EXPECT_EQ(boxes("Error!"), 1);
    // The log hasn't been cleared since the first success, so the second box brings the count to
    // 2.
    events().fireSocialActionFinished(kTwitter, kStory, "");
    EXPECT_EQ(boxes("Sharing message has been posted."), 2);

    // This post goes out like the first, but its false replaces the flag left by the earlier one.
    // The same two outcomes then bring no boxes.
    kit->postTwitter("quiet", "", false);
    engine::LogCapture::clear();
    events().fireSocialActionFinished(kTwitter, kStory, "");
    events().fireSocialActionFailed(kTwitter, kStory, "x", "");
    EXPECT_EQ(boxes("Sharing message has been posted."), 0);
    EXPECT_EQ(boxes("Posting sharing message has failed."), 0);
}

TEST_F(SWProfileTest, OnlyTwitterStoryOutcomesShowBoxes) {
    package().setLoggedIn(kTwitter, true);
    kit->postTwitter("m", "l", true);
    engine::LogCapture::clear();
    // The flag is on, and each event misses one condition: the first two come from the other
    // network, the last two are not stories. A box would add lines beyond the one each event logs,
    // so a log of 4 rules it out.
    events().fireSocialActionFinished(kFacebook, kStory, "");
    events().fireSocialActionFailed(kFacebook, kStory, "e", "");
    events().fireSocialActionFinished(kTwitter, profile::UPDATE_STATUS, "");
    events().fireSocialActionFailed(kTwitter, profile::UPLOAD_IMAGE, "e", "");
    EXPECT_EQ(log().size(), 4u) << "the four event lines and no box";
}

TEST_F(SWProfileTest, AFacebookPostWhileLoggedInOpensTheStoryDialog) {
    package().setLoggedIn(kFacebook, true);
    kit->postFacebook("my message", "https://example.test/l", "https://example.test/p.png");
    // Facebook gets a dialog instead of a direct story. The message goes into the payload, and
    // there is no message field at all, unlike the Twitter request.
    ASSERT_EQ(kinds(), std::vector<Kind>{Kind::StoryDialog});
    const profile::Request& dialog = package().requests()[0];
    EXPECT_EQ(dialog.provider, kFacebook);
    EXPECT_EQ(dialog.fields, (std::map<std::string, std::string>{{"name", ""},
                                                                 {"caption", ""},
                                                                 {"description", ""},
                                                                 {"link", "https://example.test/l"},
                                                                 {"picture", "https://example.test/p.png"},
                                                                 {"payload", "my message"}}));
    events().fireSocialActionFinished(kFacebook, kStory, "my message");
    // A Facebook post has no option to show its result, so the finished story is logged as an
    // event and brings up no box.
    EXPECT_EQ(boxes("MessageBox"), 0);
}

// The waiting-post states of one network, driven through the package's events.
TEST_F(SWProfileTest, TwoFacebookPostsWhileLoggedOutSendTheSecondOnceAfterTheLogin) {
    // There is room for one waiting post per network. Each call asks for a login again, but the
    // second overwrites the first's text, link and picture, so a single dialog with "second"
    // follows the login and "first" is never sent.
    kit->postFacebook("first", "l1", "p1");
    kit->postFacebook("second", "l2", "p2");
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Login, Kind::Login}));
    EXPECT_EQ(package().requests()[1].provider, kFacebook);
    EXPECT_TRUE(kit->isFacebookPostPending());

    package().completeLogin(kFacebook);
    ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::Login, Kind::Login, Kind::StoryDialog}));
    EXPECT_EQ(package().requests()[2].fields.at("payload"), "second");
    EXPECT_EQ(package().requests()[2].fields.at("link"), "l2");
    EXPECT_FALSE(kit->isFacebookPostPending());

    package().completeLogin(kFacebook);
    // Sending the post cleared its waiting state, so another finished login finds nothing to send
    // and the list stays at 3 requests.
    EXPECT_EQ(package().requests().size(), 3u) << "nothing waits any more";
}

TEST_F(SWProfileTest, ALoginToTheOtherNetworkLeavesThePostWaiting) {
    kit->postFacebook("fb", "l", "p");
    // The two networks wait independently: this post adds a second login request and leaves the
    // Facebook one in place.
    kit->postTwitter("tw", "l", false);
    EXPECT_EQ(package().requests()[1].provider, kTwitter);

    package().completeLogin(kTwitter);
    // The finished login is matched by its network, so just the Twitter story goes out. A second
    // Twitter login adds nothing, and the Facebook post still waits for its own.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Login, Kind::Login, Kind::Story}));
    EXPECT_FALSE(kit->isTwitterPostPending());
    EXPECT_TRUE(kit->isFacebookPostPending());

    package().completeLogin(kTwitter);
    EXPECT_EQ(package().requests().size(), 3u);
    EXPECT_TRUE(kit->isFacebookPostPending());
}

TEST_F(SWProfileTest, AFailedOrCancelledLoginKeepsThePostForTheNextFinishedOne) {
    kit->postFacebook("fb", "l", "p");
    // Neither outcome drops the post or asks for a new login, so the list still holds the one
    // request from the start. Whichever Facebook login finishes next sends the post.
    events().fireLoginCancelled(kFacebook, "");
    events().fireLoginFailed(kFacebook, "no network", "");
    EXPECT_TRUE(kit->isFacebookPostPending());
    EXPECT_EQ(kinds(), std::vector<Kind>{Kind::Login});

    package().completeLogin(kFacebook);
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Login, Kind::StoryDialog}));
    EXPECT_FALSE(kit->isFacebookPostPending());
}

TEST_F(SWProfileTest, AFinishedLoginThatLeftTheUserLoggedOutWaitsAgain) {
    kit->postTwitter("tw", "l", true);
    // The event is fired directly, without completeLogin, so the package still reports the user as
    // logged out. The kit checks that state instead of trusting the event: it asks for a login
    // again and keeps the text and the show-result flag for the next try.
    events().fireLoginFinished(profile::UserProfile::create(kTwitter, "", ""), "");  // state not updated
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Login, Kind::Login}));
    EXPECT_TRUE(kit->isTwitterPostPending());
    EXPECT_TRUE(kit->isTwitterShowResult());

    package().completeLogin(kTwitter);
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Login, Kind::Login, Kind::Story}));
    EXPECT_EQ(package().requests()[2].fields.at("message"), "tw");
}

TEST_F(SWProfileTest, LoginsAndStoriesAreReportedAsStartedAtOnce) {
    kit->postTwitter("tw", "l", false);
    package().completeLogin(kTwitter, "from-java");
    // The order matters here: the finished login is logged before the waiting post goes out, so
    // the story's line comes last. The kit's own requests carry an empty payload, while
    // "from-java" comes from the side that finished the login.
    EXPECT_EQ(log(),
              (Lines{"SWProfile: Login to twitter has started ()", "SWProfile: onLoginFinished (from-java)",
                     "SWProfile: Social action UPDATE_STORY on twitter has started ()"}));
}

TEST_F(SWProfileTest, TheRatingPageIsAskedOfThePackage) {
    kit->openAppRatingPage();
    EXPECT_EQ(kinds(), std::vector<Kind>{Kind::RatingPage});
    EXPECT_EQ(log(), Lines{"SWProfile: Market rating page has opened"});
}

TEST_F(SWProfileTest, ReleaseUnregistersAndDestroysTheInstance) {
    kit->postFacebook("fb", "l", "p");
    EXPECT_EQ(kit->getReferenceCount(), 2u) << "the kit's and the dispatcher's";
    qv::SWProfile* old = kit;
    // The extra reference keeps the object alive so that it can be examined after its release. The
    // count goes from 2 to 3, releaseShared drops the kit's and the dispatcher's, and the 1 left
    // is given up by release() below.
    old->retain();
    old->releaseShared();
    EXPECT_FALSE(events().isRegistered(old));
    EXPECT_EQ(old->getReferenceCount(), 1u);
    old->release();

    // The new instance is left without init on purpose of the check: the login that follows would
    // have sent the old post if the old instance were still registered, and the new one has
    // neither heard of it nor taken over the waiting post.
    kit = qv::SWProfile::shared();
    engine::LogCapture::clear();
    package().completeLogin(kFacebook);
    EXPECT_TRUE(log().empty()) << "a new instance hears nothing before its init";
    EXPECT_FALSE(kit->isFacebookPostPending());
}

}  // namespace
