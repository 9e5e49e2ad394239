#pragma once

#include <cstdarg>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/app/Application.h"
#include "platform/engine/base/Geometry.h"

namespace engine {
class LabelBMFont;
}

namespace qv {

/// The localisation service: English texts and texts of the current language, read from the strings
/// files "localized/localized_<code>" of the assets, by key; font folders "fonts/<code>/"; bitmap-font
/// labels measured and scaled against their English text. Main thread.
class localized {
public:
    /// The service, created and initialised on the first call.
    static std::shared_ptr<localized> shared();

    localized();
    ~localized();

    /// Fills the language table, loads English, and selects the current language (the device's unless
    /// one was chosen before).
    void init();
    /// Makes `lang` current: its strings file is merged into the current table, or English is used when
    /// that language has no file.
    void setLocalization(engine::LanguageType lang);
    engine::LanguageType getLanguage() const { return language; }

    /// English text of the key, or "unknown key". Valid while the English table is unchanged.
    const char* getEnString(const char* key);
    /// Current-language text of the key, or "unknown key".
    std::string getLocString(const char* key);
    /// The key's text used as a printf format (at most 255 bytes result); "unknown key" when missing.
    std::string getEnStringF(const char* key, ...);
    std::string getLocStringF(const char* key, ...);

    /// "fonts/<code>/", English's for a language without a row.
    std::string getFontFolderForLanguage(engine::LanguageType lang);
    const std::string& getLocFontFolder() const { return locFontFolder; }

    /// Content size, in points, of a label of the key's English text in that font.
    engine::Size getEnLabelSize(const char* fontFile, const char* key);
    engine::Size getEnLabelSizeF(const char* fontFile, const char* key, ...);
    /// Shrinks the label (never grows it) to the width of the key's English text.
    void scaleLabelToFitEng(engine::LabelBMFont* label, const char* fontFile, const char* key);
    /// Scales the label to the width of the formatted English text, growing it too.
    void scaleLabelToFitEngF(engine::LabelBMFont* label, const char* fontFile, const char* key, ...);
    /// Shrinks the label (never grows it) to the width of its own text in `fontFile`.
    void scaleLabelToFitEng(engine::LabelBMFont* label, const char* fontFile);

private:
    std::string format(const std::map<std::string, std::string>& table, const char* key, va_list args);
    engine::Size measure(const std::string& text, const char* fontFile);
    /// Scales the label to the width of `englishText` in `fontFile`; a text that cannot be measured
    /// (an unreadable font) leaves the scale as it was, with a log line.
    void fitTo(engine::LabelBMFont* label, const std::string& englishText, const char* fontFile,
               bool mayGrow);

    std::map<engine::LanguageType, std::string> languageCodes;
    std::map<std::string, std::string> enStrings;
    std::map<std::string, std::string> locStrings;
    std::string enFontFolder;
    std::string locFontFolder;
    engine::LanguageType language = engine::LanguageType::ENGLISH;
};

/// The service once created.
extern std::shared_ptr<localized> sharedLocalized;

/// Adds the entries of a strings file's bytes to `table` (a later key wins).
void parseStringsData(std::map<std::string, std::string>& table, const std::string& bytes);

}  // namespace qv
