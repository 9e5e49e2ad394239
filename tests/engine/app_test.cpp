/*
 * Checks how an application is started and which defaults it has, without a window or a Java
 * machine. startApplication calls a hook that makes a TestApp, then has the context attributes
 * set, the view made and the launch method run; each step adds a line to g_events, so comparing
 * that list checks the order too. StartGlueTest puts in a view factory that makes headless views
 * or fails on request. The director, the log capture and the application instance are shared by
 * the whole process, so the tests reset them around their work.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/app/Application.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/app/MessageBox.h"
#include "platform/engine/app/StartGlue.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Scene.h"

namespace {

using namespace engine;

std::vector<std::string> g_events;
bool g_hookSawNullEnv = false;

class TestApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        View* view = Director::getInstance()->getOpenGLView();
        g_events.push_back(std::string("launched with view ") +
                           (view != nullptr ? view->getViewName() : "none"));
        Director::getInstance()->runWithScene(Scene::create());
        return launchResult;
    }
    void applicationDidEnterBackground() override { g_events.push_back("background"); }
    void applicationWillEnterForeground() override { g_events.push_back("foreground"); }
    void initGLContextAttrs() override {
        g_events.push_back("attrs");
        // The order is red, green, blue, alpha, depth and stencil bits, as the start test reads
        // them back.
        GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
    }
    // Static because the hook makes the object inside startApplication, so a test can only choose
    // the result beforehand.
    static inline bool launchResult = true;
};

void startHook(JNIEnv* env, jobject) {
    g_hookSawNullEnv = env == nullptr;
    g_events.push_back("hook");
    // The pointer is not kept: constructing an Application registers it as
    // Application::getInstance(), and the fixture's TearDown deletes it through that.
    new TestApp();
}

void hookWithoutApp(JNIEnv*, jobject) { g_events.push_back("hook"); }

class StartGlueTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        LogCapture::setEcho(false);
        LogCapture::clear();
        Director::getInstance()->reset();
        // Differs from what TestApp asks for, so the check for 8, 8, 8, 8, 24, 8 fails if the
        // application's own attributes do not reach the factory.
        GLView::setGLContextAttrs({5, 6, 5, 0, 16, 0});
        GLViewImpl::setFactory([this](const std::string& name, const GLContextAttrs& attrs) -> GLView* {
            g_events.push_back("view " + name);
            attrs_ = attrs;
            return failView_ ? nullptr : HeadlessGLView::create(name, 1080, 1920);
        });
    }
    void TearDown() override {
        // The factory captured this fixture, so it is taken out before the fixture is destroyed.
        GLViewImpl::setFactory(nullptr);
        // Frees the application the hook made; when there is none this deletes null, which does
        // nothing. A test of this fixture must therefore not put its application on the stack.
        delete Application::getInstance();
        TestApp::launchResult = true;
        Director::getInstance()->reset();
        LogCapture::setEcho(true);
    }
    std::optional<GLContextAttrs> attrs_;
    bool failView_ = false;
};

TEST_F(StartGlueTest, StartsLikeTheDeviceGlue) {
    ASSERT_TRUE(startApplication(&startHook));
    EXPECT_EQ(g_events, (std::vector<std::string>{"hook", "attrs", "view zolk", "launched with view zolk"}));
    EXPECT_TRUE(g_hookSawNullEnv);  // no JVM in this program
    ASSERT_TRUE(attrs_.has_value());
    const int bits[] = {attrs_->redBits,   attrs_->greenBits, attrs_->blueBits,
                        attrs_->alphaBits, attrs_->depthBits, attrs_->stencilBits};
    EXPECT_EQ(std::vector<int>(std::begin(bits), std::end(bits)), (std::vector<int>{8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(1080, 1920));

    enterBackground();
    enterForeground();
    EXPECT_EQ(g_events.back(), "foreground");
    EXPECT_EQ(g_events[g_events.size() - 2], "background");
}

TEST_F(StartGlueTest, AnExistingViewIsKept) {
    // With a view already set the factory is not asked: the list below has no "view zolk" line,
    // though the attributes are still set.
    Director::getInstance()->setOpenGLView(HeadlessGLView::create("mine", 320, 480));
    ASSERT_TRUE(startApplication(&startHook));
    EXPECT_EQ(g_events, (std::vector<std::string>{"hook", "attrs", "launched with view mine"}));
}

TEST_F(StartGlueTest, FailuresAreReportedNotCrashed) {
    EXPECT_FALSE(startApplication(nullptr));
    EXPECT_FALSE(startApplication(&hookWithoutApp));
    // The null hook does not log this line, so two failed starts give a count of 1.
    EXPECT_EQ(LogCapture::count("the start hook made no application"), 1);
    failView_ = true;
    EXPECT_FALSE(startApplication(&startHook));
    EXPECT_EQ(LogCapture::count("could not make the view"), 1);
    // The application from the failed start is still registered, so it is removed before the hook
    // makes the next one.
    delete Application::getInstance();
    failView_ = false;
    TestApp::launchResult = false;
    EXPECT_FALSE(startApplication(&startHook));
    EXPECT_EQ(LogCapture::count("applicationDidFinishLaunching failed"), 1);
}

TEST_F(StartGlueTest, FrameDriverRunsFramesOfTheInterval) {
    ASSERT_TRUE(startApplication(&startHook));
    advanceFrames(5);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 5u);
    // One second at the interval of 1/60 s is 60 more frames: 5 + 60 = 65.
    advanceSeconds(1.0);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 65u);
    // The cast holds because the fixture's factory makes only HeadlessGLView objects.
    auto* view = static_cast<HeadlessGLView*>(Director::getInstance()->getOpenGLView());
    EXPECT_EQ(view->swapCount(), 65);
}

// Unsets the named environment variables while it lives, then gives each its old value back, or
// leaves it unset if it had none. This changes the whole process, so no other thread should be
// reading the environment meanwhile.
class EnvGuard {
public:
    explicit EnvGuard(std::vector<std::string> names) : names_(std::move(names)) {
        for (const auto& n : names_) {
            const char* v = std::getenv(n.c_str());
            // Copies the text, because the pointer from getenv may not outlive the unsetenv below.
            // A variable set to an empty string stays distinct from one that was not set.
            saved_.push_back(v != nullptr ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(n.c_str());
        }
    }
    ~EnvGuard() {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (saved_[i])
                setenv(names_[i].c_str(), saved_[i]->c_str(), 1);
            else
                unsetenv(names_[i].c_str());
        }
    }

private:
    std::vector<std::string> names_;
    std::vector<std::optional<std::string>> saved_;
};

TEST(ApplicationDefaults, LanguageComesFromTheLocale) {
    // LC_ALL and LC_MESSAGES outrank LANG, so values from the machine running the tests would hide
    // the cases below.
    EnvGuard guard({"LC_ALL", "LC_MESSAGES", "LANG"});
    TestApp app;
    struct Case {
        const char* lang;
        LanguageType language;
        const char* code;
    };
    // The last three rows are the fallback: the plain "C" locale, an unknown language and an empty
    // value all give English.
    const Case cases[] = {
        {"en_US.UTF-8", LanguageType::ENGLISH, "en"}, {"ja_JP.UTF-8", LanguageType::JAPANESE, "ja"},
        {"zh_CN", LanguageType::CHINESE, "zh"},       {"ru_RU.UTF-8", LanguageType::RUSSIAN, "ru"},
        {"pt_BR", LanguageType::PORTUGUESE, "pt"},    {"ar_EG.UTF-8", LanguageType::ARABIC, "ar"},
        {"pl_PL", LanguageType::POLISH, "pl"},        {"hi_IN", LanguageType::HINDI, "hi"},
        {"nl_NL", LanguageType::DUTCH, "nl"},         {"C", LanguageType::ENGLISH, "en"},
        {"xx_YY", LanguageType::ENGLISH, "en"},       {"", LanguageType::ENGLISH, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(app.getCurrentLanguage(), c.language);
        EXPECT_STREQ(app.getCurrentLanguageCode(), c.code);
    }
    // Pins the numbers behind the names as well.
    EXPECT_EQ(int(LanguageType::JAPANESE), 9);
    EXPECT_EQ(int(LanguageType::HINDI), 17);
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LC_ALL", "fr_FR.UTF-8", 1);  // the stronger setting wins
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::FRENCH);
}

TEST(ApplicationDefaults, OtherDefaults) {
    LogCapture::setEcho(false);
    LogCapture::clear();
    Director::getInstance()->reset();
    {
        TestApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        app.setAnimationInterval(0.016666666666666666);
        EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 0.016666666666666666);
        app.setAnimationInterval(1.0 / 30);
        EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 30);
        EXPECT_EQ(app.getTargetPlatform(), Platform::Linux);
        // The address holds shell characters, which have to appear in the log unchanged, and the
        // call reports that nothing was opened.
        EXPECT_FALSE(app.openURL("https://example.invalid/?q=$(rm -rf /)"));
        EXPECT_EQ(LogCapture::count("open URL 'https://example.invalid/?q=$(rm -rf /)'"), 1);
        messageBox("Something went wrong", "Oops");
        EXPECT_EQ(LogCapture::count("Oops: Something went wrong"), 1);
    }
    // The application left its scope above, and its destructor must have cleared the instance.
    EXPECT_EQ(Application::getInstance(), nullptr);
    Director::getInstance()->reset();
    LogCapture::setEcho(true);
}

}  // namespace
