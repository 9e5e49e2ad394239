/*
 * Keeps the pointer to the running application and supplies the base class's default behaviour.
 * The device language comes from the locale environment variables: the locale name is cut to two
 * lower-case letters, matched against one table, and turned back into a code through the same
 * table. The frame interval goes to the director, while screen size changes and links are only
 * logged.
 */
#include "platform/engine/app/Application.h"

#include <cctype>
#include <cstdlib>

#include "platform/engine/base/Log.h"
#include "platform/engine/scene/Director.h"

namespace engine {

namespace {
Application* g_instance = nullptr;

struct LanguageRow {
    const char* code;
    LanguageType language;
};
constexpr LanguageRow kLanguages[] = {
    {"en", LanguageType::ENGLISH},  {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},  {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},    {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE}, {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},   {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
    {"tr", LanguageType::TURKISH},  {"uk", LanguageType::UKRAINIAN}, {"hi", LanguageType::HINDI},
};

std::string localeName() {
    // The usual precedence of the C library's message locale.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, so an empty LC_ALL and LC_MESSAGES with LANG=de_DE
        // yield de_DE.
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}
}  // namespace

// "pt_BR" is cut to "pt" and gives Portuguese; "C" is too short and "POSIX" becomes "po", which
// has no row, so both give English.
LanguageType languageFromCode(const std::string& code) {
    if (code.size() < 2) return LanguageType::ENGLISH;
    // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
    // the casts.
    const std::string two{char(std::tolower(static_cast<unsigned char>(code[0]))),
                          char(std::tolower(static_cast<unsigned char>(code[1])))};
    // The table has only "nb" for Norwegian, so languageCode has a single answer; the two other
    // codes are accepted here.
    if (two == "no" || two == "nn") return LanguageType::NORWEGIAN;
    for (const LanguageRow& row : kLanguages)
        if (two == row.code) return row.language;
    return LanguageType::ENGLISH;
}

const char* languageCode(LanguageType language) {
    for (const LanguageRow& row : kLanguages)
        if (row.language == language) return row.code;
    return "en";
}

Application::Application() { g_instance = this; }

Application::~Application() {
    // Destroying an older application must not unregister a newer one that has taken its place.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

void Application::setAnimationInterval(double seconds) {
    Director::getInstance()->setAnimationInterval(seconds);
}

void Application::initGLContextAttrs() {}

LanguageType Application::getCurrentLanguage() { return languageFromCode(localeName()); }

const char* Application::getCurrentLanguageCode() { return languageCode(getCurrentLanguage()); }

Platform Application::getTargetPlatform() { return Platform::Linux; }

bool Application::openURL(const std::string& url) {
    // Logged only: nothing here hands a link to a shell or a browser.
    log("Application: open URL '%s' (no browser on this platform)", url.c_str());
    return false;
}

void Application::applicationScreenSizeChanged(int width, int height) {
    log("Application: screen size changed to %d x %d", width, height);
}

}  // namespace engine
