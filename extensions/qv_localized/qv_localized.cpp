/*
 * Looks up game texts by key in English and in the current language, formats them, and scales
 * labels to the width of the English text. init loads the English table first and then calls
 * setLocalization, which loads the other language or copies the English table when there is no
 * file. File contents pass through parseStringsData, which strips each line and stores the value
 * ready for display. The formatted getters share format, which inspects a text before printf sees
 * it, and the scaling methods end in fitTo.
 */
#include "extensions/qv_localized/qv_localized.h"

#include <utf8.h>

#include <cstdio>
#include <vector>

#include "extensions/qv_localized/qv_format.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/LabelBMFont.h"

namespace qv {

std::shared_ptr<localized> sharedLocalized;

namespace {

const char* const kUnknownKey = "unknown key";
const char* const kStringsPrefix = "localized/localized_";
const std::size_t kFormatBuffer = 256;

using Table = std::map<std::string, std::string>;

// When the string holds nothing but characters of the set, the search gives npos and the whole
// string is erased.
void trimLeft(std::string& s, const char* set) { s.erase(0, s.find_first_not_of(set)); }

void trimRight(std::string& s, const char* set) {
    std::size_t end = s.find_last_not_of(set);
    s.erase(end == std::string::npos ? 0 : end + 1);
}

// Valid UTF-8 only; the caller checks.
bool isUtf8StringContainsArabicSymbols(const std::string& text) {
    auto it = text.begin();
    while (it != text.end()) {
        const std::uint32_t cp = utf8::next(it, text.end());
        // U+0600 to U+06FF is the Unicode block named Arabic; one such character is enough.
        if (cp >= 0x0600 && cp <= 0x06FF) return true;
    }
    return false;
}

// Valid UTF-8 only; the caller checks.
std::string getReversedUtf8String(const std::string& text) {
    // Reversal works on code points rather than bytes, so a character of several bytes stays
    // whole.
    std::vector<std::uint32_t> codePoints;
    auto it = text.begin();
    while (it != text.end()) codePoints.push_back(utf8::next(it, text.end()));
    std::string reversed;
    for (auto cp = codePoints.rbegin(); cp != codePoints.rend(); ++cp)
        utf8::append(*cp, std::back_inserter(reversed));
    return reversed;
}

void loadStringsFile(Table& table, const char* path) {
    std::vector<unsigned char> data;
    engine::FileUtils::shared().getDataFromFile(path, data);
    // When no data arrives, the table stays as it is.
    if (data.empty()) return;
    parseStringsData(table, std::string(data.begin(), data.end()));
}

std::string stringsPath(const std::string& code) {
    return engine::FileUtils::shared().fullPathForFilename(kStringsPrefix + code);
}

// Cuts at 255 bytes without splitting a UTF-8 sequence.
std::string fromBuffer(const char* buffer, int written) {
    std::string text(buffer);
    // vsnprintf returns the length the full text would have had, so 256 or more means it was cut
    // to 255 bytes. If these end in E2 82, two bytes of a three-byte sequence, end goes back to
    // 254, need is 3 against 2 bytes present, and both are erased.
    if (written >= static_cast<int>(kFormatBuffer)) {
        std::size_t end = text.size();
        while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
        if (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0x80) != 0) {
            const unsigned char lead = static_cast<unsigned char>(text[end - 1]);
            const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (text.size() - (end - 1) < need) text.erase(end - 1);
        }
    }
    return text;
}

}  // namespace

void parseStringsData(Table& table, const std::string& bytes) {
    if (bytes.empty()) return;
    // The last byte is dropped whatever it is, so the data has to end in one that does not matter,
    // such as a line break.
    const std::string text = bytes.substr(0, bytes.size() - 1);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;

        // A comment marker anywhere drops the whole line, so neither a key nor a value can contain
        // one.
        if (line.find("/*") != std::string::npos || line.find("//") != std::string::npos) continue;
        // The first equals sign divides the line, so a value may contain more of them but a key
        // may not.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);

        trimLeft(key, " \t");
        trimRight(key, " \t");
        trimLeft(key, "\"");
        trimRight(key, "\"");

        // The order matters, as each step uncovers the next character to strip: "Play";\r loses
        // the opening quote, then \r, then the semicolon, then the closing quote, which leaves
        // Play. Blanks inside the quotes stay.
        trimLeft(value, " \t");
        trimRight(value, " \t");
        trimLeft(value, "\"");
        trimRight(value, "\r");
        trimRight(value, ";");
        trimRight(value, "\"");

        // Turns a written backslash and n into a real line break; the search goes on behind the
        // inserted character.
        for (std::size_t at = value.find("\\n"); at != std::string::npos; at = value.find("\\n", at + 1))
            value.replace(at, 2, "\n");

        // Checked first because utf8::next throws on a malformed sequence.
        if (!utf8::is_valid(value.begin(), value.end())) {
            engine::log("qv::localized: value of key '%s' is not valid UTF-8; kept as written", key.c_str());
        } else if (isUtf8StringContainsArabicSymbols(value)) {
            value = getReversedUtf8String(value);
        }
        // A key that occurs twice keeps its last value.
        table[key] = value;
    }
}

localized::localized() = default;

localized::~localized() = default;

std::shared_ptr<localized> localized::shared() {
    if (sharedLocalized) return sharedLocalized;
    // Assigned before init runs, so a call to shared from inside init gets this object instead of
    // starting over.
    sharedLocalized = std::make_shared<localized>();
    sharedLocalized->init();
    return sharedLocalized;
}

void localized::init() {
    using L = engine::LanguageType;
    // setLocalization looks its code up here, so the map is filled before that call.
    languageCodes = {{L::ENGLISH, "en"},  {L::CHINESE, "zh"},   {L::FRENCH, "fr"},     {L::ITALIAN, "it"},
                     {L::GERMAN, "de"},   {L::SPANISH, "es"},   {L::RUSSIAN, "ru"},    {L::KOREAN, "ko"},
                     {L::JAPANESE, "ja"}, {L::HUNGARIAN, "hu"}, {L::PORTUGUESE, "pt"}, {L::ARABIC, "ar"},
                     {L::POLISH, "pl"},   {L::HINDI, "hi"}};

    const std::string path = stringsPath("en");
    ENGINE_ASSERT(engine::FileUtils::shared().isFileExist(path), "English localization file not found");
    loadStringsFile(enStrings, path.c_str());
    enFontFolder = "fonts/en/";

    // English counts as no choice made, so the application is asked for its language; any other
    // language already set is kept.
    if (language == L::ENGLISH) {
        engine::Application* app = engine::Application::getInstance();
        language = app != nullptr ? app->getCurrentLanguage() : L::ENGLISH;
    }
    setLocalization(language);
}

void localized::setLocalization(engine::LanguageType lang) {
    language = lang;
    auto row = languageCodes.find(lang);
    // A language that is not in the map gets the code en, and with it the English file and font
    // folder.
    const std::string code = row != languageCodes.end() ? row->second : "en";
    const std::string path = stringsPath(code);
    locFontFolder = "fonts/" + code + "/";

    if (lang == engine::LanguageType::ENGLISH) {
        locStrings = enStrings;
        locFontFolder = enFontFolder;
    } else if (engine::FileUtils::shared().isFileExist(path)) {
        loadStringsFile(locStrings, path.c_str());
        engine::log("qv::localized: Localized strings precached successfully.");
    } else {
        locStrings = enStrings;
        locFontFolder = enFontFolder;
        engine::log("qv::localized: Localized strings file not found, rolling back to english.");
    }
}

const char* localized::getEnString(const char* key) {
    // A null key is looked up as the empty one. The returned pointer leads into the table or to a
    // constant, so it holds only while that entry stays unchanged.
    auto it = enStrings.find(key != nullptr ? key : "");
    return it != enStrings.end() ? it->second.c_str() : kUnknownKey;
}

std::string localized::getLocString(const char* key) {
    auto it = locStrings.find(key != nullptr ? key : "");
    return it != locStrings.end() ? it->second : kUnknownKey;
}

std::string localized::format(const Table& table, const char* key, va_list args) {
    const std::string name = key != nullptr ? key : "";
    auto it = table.find(name);
    if (it == table.end()) return kUnknownKey;

    // The formats come from asset files: one that printf cannot read safely with the caller's arguments
    // (a %n, or a translation that differs from the English text's conversions) is not used as a format.
    std::string format = it->second;
    std::string signature;
    if (!printfSignature(format, signature)) {
        engine::log("qv::localized: text of key '%s' is not a safe format; shown unformatted", name.c_str());
        return format;
    }
    // Compared by address, as English needs no check against itself. For English "%d coins" (i) a
    // translation with "%s" (s) is replaced, while "%2$s %1$d" is accepted for "%d %s", since both
    // give "is". Without a readable English format the translation is used on its own.
    if (&table != &enStrings) {
        auto english = enStrings.find(name);
        std::string englishSignature;
        if (english != enStrings.end() && printfSignature(english->second, englishSignature) &&
            englishSignature != signature) {
            engine::log("qv::localized: format of key '%s' does not match the English one; using English",
                        name.c_str());
            format = english->second;
        }
    }
    char buffer[kFormatBuffer];
    const int written = std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
    // A negative result reports a failed conversion, after which the buffer is not used.
    if (written < 0) return std::string();
    return fromBuffer(buffer, written);
}

std::string localized::getEnStringF(const char* key, ...) {
    va_list args;
    va_start(args, key);
    std::string text = format(enStrings, key, args);
    // The text is already a finished string of its own, so args can be closed before it is
    // returned.
    va_end(args);
    return text;
}

std::string localized::getLocStringF(const char* key, ...) {
    va_list args;
    va_start(args, key);
    std::string text = format(locStrings, key, args);
    va_end(args);
    return text;
}

std::string localized::getFontFolderForLanguage(engine::LanguageType lang) {
    auto row = languageCodes.find(lang);
    return row != languageCodes.end() ? "fonts/" + row->second + "/" : "fonts/en/";
}

engine::Size localized::measure(const std::string& text, const char* fontFile) {
    // The same limit of two window widths as in fitTo, so both lay a text out alike.
    const float maxWidth = engine::Director::getInstance()->getWinSize().width * 2.0f;
    engine::LabelBMFont* label = engine::LabelBMFont::create(
        text, fontFile != nullptr ? fontFile : "", maxWidth, engine::TextHAlignment::CENTER, engine::Vec2());
    return label != nullptr ? label->getContentSize() : engine::Size();
}

engine::Size localized::getEnLabelSize(const char* fontFile, const char* key) {
    return measure(getEnString(key), fontFile);
}

engine::Size localized::getEnLabelSizeF(const char* fontFile, const char* key, ...) {
    va_list args;
    va_start(args, key);
    std::string text = format(enStrings, key, args);
    va_end(args);
    return measure(text, fontFile);
}

void localized::fitTo(engine::LabelBMFont* label, const std::string& englishText, const char* fontFile,
                      bool mayGrow) {
    if (label == nullptr) return;
    const float scale = label->getScale();
    const float width = label->getContentSize().width;
    // A label without width cannot be fitted: its scale stays.
    if (width <= 0.0f) return;
    const float maxWidth = engine::Director::getInstance()->getWinSize().width * 2.0f;
    engine::LabelBMFont* measured =
        engine::LabelBMFont::create(englishText, fontFile != nullptr ? fontFile : "", maxWidth,
                                    engine::TextHAlignment::CENTER, engine::Vec2());
    if (measured == nullptr) {
        // No width to fit to: a scale of 0 would make the label vanish.
        engine::log("qv::localized: cannot measure the English text in font %s; the label keeps its scale",
                    fontFile != nullptr ? fontFile : "(none)");
        return;
    }
    const float englishWidth = measured->getContentSize().width;
    // At scale 1, a width of 200 against an English width of 150 gives 0.75. An English width of
    // 300 gives 1.5 when mayGrow is set and otherwise changes nothing.
    if (mayGrow || englishWidth < width) label->setScale(scale * englishWidth / width);
}

void localized::scaleLabelToFitEng(engine::LabelBMFont* label, const char* fontFile, const char* key) {
    fitTo(label, getEnString(key), fontFile, false);
}

void localized::scaleLabelToFitEngF(engine::LabelBMFont* label, const char* fontFile, const char* key, ...) {
    if (label == nullptr) return;
    va_list args;
    va_start(args, key);
    std::string text = format(enStrings, key, args);
    va_end(args);
    // A formatted label may also be enlarged to the English width; the other two forms only
    // shrink.
    fitTo(label, text, fontFile, true);
}

void localized::scaleLabelToFitEng(engine::LabelBMFont* label, const char* fontFile) {
    // Needed although fitTo tests as well, because getString is called on the label before that.
    if (label == nullptr) return;
    fitTo(label, label->getString(), fontFile, false);
}

}  // namespace qv
