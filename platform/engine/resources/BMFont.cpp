#include "engine/resources/BMFont.h"

#include <charconv>
#include <limits>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

// More pages than any real font has; keeps a hostile file from sizing a huge table.
constexpr int kMaxPages = 256;

struct Field {
    std::string_view key;
    std::string_view value;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits "tag key=value key="quoted value" ..." into its tag and fields.
bool splitLine(std::string_view line, std::string_view& tag, std::vector<Field>& fields, std::string& error) {
    fields.clear();
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < line.size() && isBlank(line[at])) ++at;
    };
    skipBlanks();
    const std::size_t tagStart = at;
    while (at < line.size() && !isBlank(line[at])) ++at;
    tag = line.substr(tagStart, at - tagStart);
    for (;;) {
        skipBlanks();
        if (at >= line.size()) return true;
        const std::size_t keyStart = at;
        while (at < line.size() && line[at] != '=' && !isBlank(line[at])) ++at;
        if (at >= line.size() || line[at] != '=') {
            error = "field without a value in a \"" + std::string(tag) + "\" line";
            return false;
        }
        Field field;
        field.key = line.substr(keyStart, at - keyStart);
        ++at;
        if (at < line.size() && line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                error = "unterminated quote in a \"" + std::string(tag) + "\" line";
                return false;
            }
            field.value = line.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            const std::size_t valueStart = at;
            while (at < line.size() && !isBlank(line[at])) ++at;
            field.value = line.substr(valueStart, at - valueStart);
        }
        fields.push_back(field);
    }
}

const Field* findField(const std::vector<Field>& fields, std::string_view key) {
    for (const auto& field : fields)
        if (field.key == key) return &field;
    return nullptr;
}

template <typename T>
bool readNumber(const std::vector<Field>& fields, std::string_view key, T& out, bool required,
                std::string& error, std::string_view tag) {
    const Field* field = findField(fields, key);
    if (field == nullptr) {
        if (!required) return true;
        error = "\"" + std::string(tag) + "\" line without " + std::string(key);
        return false;
    }
    const char* begin = field->value.data();
    const char* end = begin + field->value.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    if (ec != std::errc() || ptr != end) {
        error = "bad number for " + std::string(key) + " in a \"" + std::string(tag) + "\" line";
        return false;
    }
    return true;
}

bool fail(std::string* error, const std::string& reason) {
    if (error != nullptr) *error = reason;
    return false;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

const BMFontChar* BMFontConfiguration::findChar(unsigned id) const {
    const auto it = chars.find(id);
    return it == chars.end() ? nullptr : &it->second;
}

int BMFontConfiguration::kerningAmount(unsigned first, unsigned second) const {
    const auto it = kernings.find({first, second});
    return it == kernings.end() ? 0 : it->second;
}

bool parseBMFont(std::string_view text, BMFontConfiguration& out, std::string* error) {
    out = BMFontConfiguration{};
    BMFontConfiguration font;
    bool haveCommon = false;
    std::string reason;
    std::string_view tag;
    std::vector<Field> fields;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!splitLine(line, tag, fields, reason)) return fail(error, reason);
        if (tag == "info") {
            if (const Field* face = findField(fields, "face")) font.face = std::string(face->value);
            if (!readNumber(fields, "size", font.size, false, reason, tag)) return fail(error, reason);
        } else if (tag == "common") {
            if (!readNumber(fields, "lineHeight", font.lineHeight, true, reason, tag) ||
                !readNumber(fields, "base", font.base, true, reason, tag) ||
                !readNumber(fields, "scaleW", font.scaleW, true, reason, tag) ||
                !readNumber(fields, "scaleH", font.scaleH, true, reason, tag) ||
                !readNumber(fields, "pages", font.pages, false, reason, tag))
                return fail(error, reason);
            if (font.pages < 0 || font.pages > kMaxPages) return fail(error, "page count out of range");
            if (font.lineHeight < 0 || font.scaleW < 0 || font.scaleH < 0)
                return fail(error, "negative size");
            haveCommon = true;
        } else if (tag == "page") {
            int id = -1;
            if (!readNumber(fields, "id", id, true, reason, tag)) return fail(error, reason);
            const Field* file = findField(fields, "file");
            if (file == nullptr || file->value.empty()) return fail(error, "page without a file");
            if (id < 0 || id >= kMaxPages) return fail(error, "page id out of range");
            if (font.pageFiles.size() <= std::size_t(id)) font.pageFiles.resize(std::size_t(id) + 1);
            font.pageFiles[std::size_t(id)] = std::string(file->value);
        } else if (tag == "char") {
            BMFontChar glyph;
            if (!readNumber(fields, "id", glyph.id, true, reason, tag) ||
                !readNumber(fields, "x", glyph.x, false, reason, tag) ||
                !readNumber(fields, "y", glyph.y, false, reason, tag) ||
                !readNumber(fields, "width", glyph.width, false, reason, tag) ||
                !readNumber(fields, "height", glyph.height, false, reason, tag) ||
                !readNumber(fields, "xoffset", glyph.xoffset, false, reason, tag) ||
                !readNumber(fields, "yoffset", glyph.yoffset, false, reason, tag) ||
                !readNumber(fields, "xadvance", glyph.xadvance, false, reason, tag) ||
                !readNumber(fields, "page", glyph.page, false, reason, tag))
                return fail(error, reason);
            if (glyph.x < 0 || glyph.y < 0 || glyph.width < 0 || glyph.height < 0)
                return fail(error, "glyph " + std::to_string(glyph.id) + " has a negative rectangle");
            if (glyph.page < 0 || glyph.page >= kMaxPages)
                return fail(error, "glyph " + std::to_string(glyph.id) + " on a page out of range");
            font.chars[glyph.id] = glyph;
        } else if (tag == "kerning") {
            unsigned first = 0;
            unsigned second = 0;
            int amount = 0;
            if (!readNumber(fields, "first", first, true, reason, tag) ||
                !readNumber(fields, "second", second, true, reason, tag) ||
                !readNumber(fields, "amount", amount, true, reason, tag))
                return fail(error, reason);
            font.kernings[{first, second}] = amount;
        }
        // "chars", "kernings" (counts) and unknown lines carry nothing we need.
    }
    if (!haveCommon) return fail(error, "no \"common\" line");
    if (font.pageFiles.empty()) return fail(error, "no page");
    if (font.pages == 0) font.pages = int(font.pageFiles.size());
    if (font.pageFiles.size() > std::size_t(font.pages)) return fail(error, "more page lines than pages");
    for (std::size_t i = 0; i < font.pageFiles.size(); ++i)
        if (font.pageFiles[i].empty()) return fail(error, "page " + std::to_string(i) + " missing");
    for (const auto& [id, glyph] : font.chars)
        if (std::size_t(glyph.page) >= font.pageFiles.size())
            return fail(error, "glyph " + std::to_string(id) + " on a missing page");
    font.pagePaths = font.pageFiles;
    out = std::move(font);
    return true;
}

FontCache& FontCache::shared() {
    static FontCache instance;
    return instance;
}

std::shared_ptr<const BMFontConfiguration> FontCache::get(const std::string& fntPath) {
    const FileUtils& files = FileUtils::shared();
    const std::string fullPath = fntPath.empty() ? std::string() : files.fullPathForFilename(fntPath);
    if (const auto it = fonts_.find(fullPath); it != fonts_.end()) return it->second;
    std::vector<unsigned char> bytes;
    if (fntPath.empty() || !files.getDataFromFullPath(fullPath, bytes)) {
        if (failed_.firstFailure(fullPath))
            log("FontCache: cannot read font %s (%s)", fntPath.c_str(), fullPath.c_str());
        return nullptr;
    }
    auto font = std::make_shared<BMFontConfiguration>();
    std::string error;
    if (!parseBMFont(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), *font,
                     &error)) {
        if (failed_.firstFailure(fullPath))
            log("FontCache: %s is not a usable font: %s", fullPath.c_str(), error.c_str());
        return nullptr;
    }
    const std::string folder = folderOf(fullPath);
    for (auto& page : font->pagePaths)
        if (page.front() != '/') page = folder + page;
    failed_.loaded(fullPath);
    fonts_.emplace(fullPath, font);
    return font;
}

void FontCache::clear() {
    fonts_.clear();
    failed_.clear();
}

}  // namespace engine
