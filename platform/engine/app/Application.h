#pragma once

#include <string>

namespace engine {

/// Languages as the localisation service numbers them.
enum class LanguageType : int {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
    NORWEGIAN = 13,
    POLISH = 14,
    TURKISH = 15,
    UKRAINIAN = 16,
    HINDI = 17,
};

/// Language of a two-letter code ("en", "ja"... case ignored, anything after the two letters too);
/// English for codes it does not know.
LanguageType languageFromCode(const std::string& code);
/// Two-letter code of a language ("en" for English).
const char* languageCode(LanguageType language);

enum class Platform { Linux, Android, IOS, Windows, Mac };

/// Base of the game's application object. Constructing one makes it the running application; the
/// engine drives it through the life cycle below. Main thread.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The running application: the one constructed last and not yet destroyed; null when none.
    static Application* getInstance();

    /// Launching has finished: build the first scene. False stops the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    /// Sets the director's frame interval, in seconds.
    virtual void setAnimationInterval(double seconds);
    /// Hands the GL context attributes to GLView::setGLContextAttrs. Default: keeps the view's defaults.
    virtual void initGLContextAttrs();
    /// The device language; here from $LANG ("ja_JP.UTF-8" is Japanese), English when unset or unknown.
    virtual LanguageType getCurrentLanguage();
    /// Its code, e.g. "en".
    virtual const char* getCurrentLanguageCode();
    virtual Platform getTargetPlatform();
    /// No browser here: logs the link and returns false.
    virtual bool openURL(const std::string& url);
    /// The window was resized to `width` x `height` points: logs it.
    virtual void applicationScreenSizeChanged(int width, int height);
};

}  // namespace engine
