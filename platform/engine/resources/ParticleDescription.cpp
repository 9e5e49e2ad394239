/*
 * Turns a property-list XML text into a particle effect description. The parser walks the
 * dictionary as pairs of a key element and a value element; tables of member pointers send the
 * known numbers to their fields, and every pair is also kept as text. Checks on the finished
 * values and the derived emission rate wait until all pairs are read, since keys may come in any
 * order. The loading function wraps this with file access, failure logging and the search for the
 * picture beside the description. After a failure the caller's object holds the defaults, not a
 * half-read effect.
 */
#include "platform/engine/resources/ParticleDescription.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <vector>

#include "platform/engine/base/FailedFiles.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"

namespace engine {

namespace {

// Far beyond any effect the game draws; refuses a file that would size a huge particle pool.
constexpr double kMaxParticles = 100000;

bool fail(std::string* error, const std::string& reason) {
    if (error != nullptr) *error = reason;
    return false;
}

// Returns a view into the argument, so the string behind it has to stay alive and unchanged while
// the result is in use.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::strchr(" \t\r\n", text.front()) != nullptr) text.remove_prefix(1);
    while (!text.empty() && std::strchr(" \t\r\n", text.back()) != nullptr) text.remove_suffix(1);
    return text;
}

// Text of the file in a message, quoted, with control bytes escaped.
std::string quoted(std::string_view text) { return "\"" + escapeForLog(text) + "\""; }

// Encodes without checking; expandReferences has already ruled out zero, surrogates and values
// above 0x10FFFF. Character 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Expands XML's five predefined entities and character references in raw character data. Any other
// reference names an entity of a DOCTYPE, which we never expand (nor may a file make us read its
// literal name as a value): false, with the reason.
bool expandReferences(std::string_view raw, std::string& out, std::string& reason) {
    static constexpr struct {
        std::string_view name;
        char value;
    } kPredefined[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    // Appends to `out` without clearing it, since textOf gathers several pieces into one string.
    // The text is gone through once and the output is not scanned again, so "&amp;lt;" gives
    // "&lt;" and not "<".
    std::size_t at = 0;
    while (at < raw.size()) {
        const std::size_t amp = raw.find('&', at);
        // Copies the plain text up to the next reference, or all that is left when there is none.
        out.append(raw.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
        if (amp == std::string_view::npos) break;
        const std::size_t semicolon = raw.find(';', amp);
        if (semicolon == std::string_view::npos) {
            reason = "a lone & in " + quoted(raw);
            return false;
        }
        const std::string_view name = raw.substr(amp + 1, semicolon - amp - 1);
        // Moved past the semicolon before the name is judged, so that the messages below can quote
        // the whole reference, from the ampersand to the semicolon.
        at = semicolon + 1;
        bool known = false;
        for (const auto& p : kPredefined)
            if (name == p.name) {
                out += p.value;
                known = true;
            }
        if (known) continue;
        if (name.size() >= 2 && name[0] == '#') {
            // XML allows only the lower-case x here: "&#x41;" and "&#65;" both give 'A'.
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned cp = 0;
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // All the digits must be used, and from_chars reports a number too large for `cp`
            // through its error code. Zero, surrogates such as 0xD800 and values above 0x10FFFF
            // are no characters a document may name.
            if (!digits.empty() && ec == std::errc() && ptr == digits.data() + digits.size() && cp != 0 &&
                cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
                appendUtf8(out, cp);
                continue;
            }
            reason = "bad character reference " + quoted(raw.substr(amp, at - amp));
            return false;
        }
        reason = "entity reference " + quoted(raw.substr(amp, at - amp)) + " (only XML's own are read)";
        return false;
    }
    return true;
}

// The character data of an element (its text and CDATA children, in order), references expanded.
bool textOf(const pugi::xml_node& element, std::string& out, std::string& reason) {
    // The caller uses the same strings for every pair, so text of the previous one has to go
    // first.
    out.clear();
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // CDATA is literal by XML's rules: an "&amp;" inside it stays five characters. Comments
        // and nested elements add nothing to the text.
        if (child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_pcdata && !expandReferences(child.value(), out, reason))
            return false;
    }
    return true;
}

// A <real>, <integer>, <string> holding a number (`text`), or <true/> / <false/> as 1 / 0.
bool readNumber(const pugi::xml_node& value, std::string_view valueText, double& out) {
    const std::string_view name = value.name();
    // The boolean elements carry their value in their name, so their text is not looked at. The
    // comma expression stores the number and then returns true.
    if (name == "true") return out = 1.0, true;
    if (name == "false") return out = 0.0, true;
    const std::string_view text = trim(valueText);
    // Has to come before the look at the first character below.
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (*begin == '+') ++begin;
    // The default format also reads exponents, so "1.5e2" is 150, while infinities and "nan" are
    // turned down by the finiteness test. `out` may already be written when the result is false:
    // "12px" stores 12 and then fails for the rest, so callers must use it only on success.
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Ties a key of the file to the field it fills. Through the member pointer one loop can serve all
// the plain float fields.
struct FloatKey {
    const char* name;
    float ParticleDescription::*member;
};

// Needs two member pointers, one choosing the colour and one choosing the channel in it, because
// the file spells each channel as a key of its own.
struct ComponentKey {
    const char* name;
    Color4F ParticleDescription::*colour;
    float Color4F::*component;
};

// The same two steps for a vector and its x or y.
struct VectorKey {
    const char* name;
    Vec2 ParticleDescription::*vector;
    float Vec2::*component;
};

// Keys are compared exactly, case included. A new float field needs only a row here, but
// "emissionRate" is also tested by name in storeNumber and has to be spelled alike in both places.
constexpr FloatKey kFloatKeys[] = {
    {"duration", &ParticleDescription::duration},
    {"angle", &ParticleDescription::angle},
    {"angleVariance", &ParticleDescription::angleVariance},
    {"particleLifespan", &ParticleDescription::particleLifespan},
    {"particleLifespanVariance", &ParticleDescription::particleLifespanVariance},
    {"startParticleSize", &ParticleDescription::startParticleSize},
    {"startParticleSizeVariance", &ParticleDescription::startParticleSizeVariance},
    {"finishParticleSize", &ParticleDescription::finishParticleSize},
    {"finishParticleSizeVariance", &ParticleDescription::finishParticleSizeVariance},
    {"rotationStart", &ParticleDescription::rotationStart},
    {"rotationStartVariance", &ParticleDescription::rotationStartVariance},
    {"rotationEnd", &ParticleDescription::rotationEnd},
    {"rotationEndVariance", &ParticleDescription::rotationEndVariance},
    {"speed", &ParticleDescription::speed},
    {"speedVariance", &ParticleDescription::speedVariance},
    {"radialAcceleration", &ParticleDescription::radialAcceleration},
    {"radialAccelVariance", &ParticleDescription::radialAccelVariance},
    {"tangentialAcceleration", &ParticleDescription::tangentialAcceleration},
    {"tangentialAccelVariance", &ParticleDescription::tangentialAccelVariance},
    {"maxRadius", &ParticleDescription::maxRadius},
    {"maxRadiusVariance", &ParticleDescription::maxRadiusVariance},
    {"minRadius", &ParticleDescription::minRadius},
    {"minRadiusVariance", &ParticleDescription::minRadiusVariance},
    {"rotatePerSecond", &ParticleDescription::rotatePerSecond},
    {"rotatePerSecondVariance", &ParticleDescription::rotatePerSecondVariance},
    {"emissionRate", &ParticleDescription::emissionRate},
};

// The row for "startColorRed" makes storeNumber write to d.startColor.r. Channels the file leaves
// out keep the default of the description.
constexpr ComponentKey kColourKeys[] = {
    {"startColorRed", &ParticleDescription::startColor, &Color4F::r},
    {"startColorGreen", &ParticleDescription::startColor, &Color4F::g},
    {"startColorBlue", &ParticleDescription::startColor, &Color4F::b},
    {"startColorAlpha", &ParticleDescription::startColor, &Color4F::a},
    {"startColorVarianceRed", &ParticleDescription::startColorVariance, &Color4F::r},
    {"startColorVarianceGreen", &ParticleDescription::startColorVariance, &Color4F::g},
    {"startColorVarianceBlue", &ParticleDescription::startColorVariance, &Color4F::b},
    {"startColorVarianceAlpha", &ParticleDescription::startColorVariance, &Color4F::a},
    {"finishColorRed", &ParticleDescription::finishColor, &Color4F::r},
    {"finishColorGreen", &ParticleDescription::finishColor, &Color4F::g},
    {"finishColorBlue", &ParticleDescription::finishColor, &Color4F::b},
    {"finishColorAlpha", &ParticleDescription::finishColor, &Color4F::a},
    {"finishColorVarianceRed", &ParticleDescription::finishColorVariance, &Color4F::r},
    {"finishColorVarianceGreen", &ParticleDescription::finishColorVariance, &Color4F::g},
    {"finishColorVarianceBlue", &ParticleDescription::finishColorVariance, &Color4F::b},
    {"finishColorVarianceAlpha", &ParticleDescription::finishColorVariance, &Color4F::a},
};

// The axis is a lower-case letter joined to the name, with no separator.
constexpr VectorKey kVectorKeys[] = {
    {"gravityx", &ParticleDescription::gravity, &Vec2::x},
    {"gravityy", &ParticleDescription::gravity, &Vec2::y},
    {"sourcePositionx", &ParticleDescription::sourcePosition, &Vec2::x},
    {"sourcePositiony", &ParticleDescription::sourcePosition, &Vec2::y},
    {"sourcePositionVariancex", &ParticleDescription::sourcePositionVariance, &Vec2::x},
    {"sourcePositionVariancey", &ParticleDescription::sourcePositionVariance, &Vec2::y},
};

// Stores the number of a known key; false when the key is known but its value is not a number.
bool storeNumber(ParticleDescription& d, std::string_view key, const pugi::xml_node& value,
                 std::string_view text, std::string& reason) {
    // Reads the value and, on failure, sets the reason, so the branches below only have to pass
    // the false on.
    auto number = [&](double& out) {
        if (readNumber(value, text, out)) return true;
        reason = "value of " + quoted(key) + " is not a number";
        return false;
    };
    // A finite double beyond float's range would turn into infinity (or undefined behaviour).
    auto floatNumber = [&](float& out) {
        double n = 0.0;
        if (!number(n)) return false;
        if (std::fabs(n) > double(std::numeric_limits<float>::max())) {
            reason = "value of " + quoted(key) + " out of range";
            return false;
        }
        // The range test above has to come first; within it the conversion loses at most
        // precision.
        out = float(n);
        return true;
    };
    double n = 0.0;
    for (const auto& k : kFloatKeys)
        if (key == k.name) {
            if (!floatNumber(d.*k.member)) return false;
            // Set only after the number was stored. It lets parseParticleDescription tell a rate
            // of 0 given in the file from a missing one, which it derives instead.
            if (key == "emissionRate") d.hasEmissionRate = true;
            return true;
        }
    for (const auto& k : kColourKeys)
        if (key == k.name) return floatNumber((d.*k.colour).*k.component);
    for (const auto& k : kVectorKeys)
        if (key == k.name) return floatNumber((d.*k.vector).*k.component);
    struct IntKey {
        const char* name;
        int ParticleDescription::*member;
    };
    static constexpr IntKey kIntKeys[] = {
        {"maxParticles", &ParticleDescription::maxParticles},
        {"emitterType", &ParticleDescription::emitterType},
        {"blendFuncSource", &ParticleDescription::blendFuncSource},
        {"blendFuncDestination", &ParticleDescription::blendFuncDestination},
        {"yCoordFlipped", &ParticleDescription::yCoordFlipped},
    };
    for (const auto& k : kIntKeys)
        if (key == k.name) {
            if (!number(n)) return false;
            // Keeps the number within what a 32-bit int and lround's result can hold; converting a
            // larger one would not give a defined value.
            if (n < -1e9 || n > 1e9) {
                reason = "value of " + quoted(key) + " out of range";
                return false;
            }
            // Fractions go to the nearest integer and halves away from zero, so 2.5 becomes 3.
            // <true/> and <false/> work here too, as 1 and 0.
            d.*k.member = int(std::lround(n));
            return true;
        }
    if (key == "rotationIsDir") {
        if (!number(n)) return false;
        // Any number other than 0 switches it on, as <true/> does.
        d.rotationIsDir = n != 0.0;
    }
    // An unknown key is no error: its value is not even looked at here, and the caller keeps it as
    // text.
    return true;
}

}  // namespace

bool parseParticleDescription(std::string_view xml, ParticleDescription& out, std::string* error) {
    // Done before anything can fail, so each early return leaves the defaults. The pairs are
    // gathered in a local description and moved out at the end.
    out = ParticleDescription{};
    pugi::xml_document document;
    // Without parse_escapes: references are expanded here, where those naming a DOCTYPE's entities are
    // refused (pugixml would leave them as literal text).
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_escapes);
    if (!parsed) return fail(error, std::string("not XML: ") + parsed.description());
    // pugixml returns an empty node for a missing child and lets it be asked for children again,
    // so the chain needs no test in between. A <dict> at the top of the document is accepted as
    // well.
    pugi::xml_node dict = document.child("plist").child("dict");
    if (!dict) dict = document.child("dict");
    if (!dict) return fail(error, "no <plist><dict>");

    ParticleDescription d;
    std::string reason;
    std::string keyText;
    std::string valueText;
    for (pugi::xml_node node = dict.first_child(); node; node = node.next_sibling()) {
        // Passes over comments and stray text between the elements.
        if (node.type() != pugi::node_element) continue;
        if (std::strcmp(node.name(), "key") != 0)
            return fail(error, "<" + escapeForLog(node.name()) + "> without a key");
        if (!textOf(node, keyText, reason)) return fail(error, "a key holds " + reason);
        const std::string key(trim(keyText));
        // The value is the next element after the key, whatever text or comments lie between.
        // Finding another key there, or nothing, means this one has no value.
        pugi::xml_node value = node.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value || std::strcmp(value.name(), "key") == 0)
            return fail(error, "key " + quoted(key) + " has no value");
        // Moves the loop on to the value, so that its own step leads to the next key. Otherwise
        // the value would be taken for the next key and the file refused.
        node = value;
        if (!textOf(value, valueText, reason))
            return fail(error, "value of " + quoted(key) + " holds " + reason);
        // Runs for every key, known or not; it fails only when a known numeric field gets
        // something unusable.
        if (!storeNumber(d, key, value, valueText, reason)) return fail(error, reason);
        const std::string_view kind = value.name();
        // The boolean elements have no text, so their name is kept in its place. A key that
        // appears twice ends with its last value, here as in the numeric fields.
        d.values[key] = kind == "true" || kind == "false" ? std::string(kind) : std::string(trim(valueText));
        if (key == "textureFileName") {
            d.textureFileName = d.values[key];
            // The picture's loader names its path in the log; a real file name has no control bytes.
            const std::string& name = d.textureFileName;
            if (std::any_of(name.begin(), name.end(),
                            [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; }))
                return fail(error, "textureFileName " + quoted(name) + " with control bytes");
        }
        // Kept as the trimmed text of the file; nothing here decodes it.
        if (key == "textureImageData") d.textureImageData = d.values[key];
    }
    // Tested after the loop, on the value that finally stands, so a negative or huge count cannot
    // reach the division below.
    if (d.maxParticles < 0 || d.maxParticles > kMaxParticles) return fail(error, "maxParticles out of range");
    if (d.emitterType != ParticleDescription::kGravity && d.emitterType != ParticleDescription::kRadius)
        return fail(error, "unknown emitterType " + std::to_string(d.emitterType));
    // The derived rate replaces as many particles as die: 200 particles with a lifespan of 2 give
    // 100. A lifespan of 0 or less gives 0, which also avoids the division by zero.
    if (!d.hasEmissionRate)
        d.emissionRate = d.particleLifespan > 0.0f ? float(d.maxParticles) / d.particleLifespan : 0.0f;
    // A tiny lifespan makes the derived rate infinite.
    if (!std::isfinite(d.emissionRate)) return fail(error, "emissionRate out of range");
    // Concerns rates given in the file, since a derived one cannot be negative: the count is at
    // least 0 and the lifespan above 0.
    if (d.emissionRate < 0.0f) return fail(error, "negative emissionRate");
    // A starting value, and the final one for text parsed from memory; loadParticleDescription may
    // replace it.
    d.texturePath = d.textureFileName;
    out = std::move(d);
    return true;
}

namespace {
// Nothing caches descriptions (the game asks again at each wall touch), so the record is the process's.
FailedFiles& failedDescriptions() {
    static FailedFiles failed;
    return failed;
}
}  // namespace

void clearParticleDescriptionFailures() { failedDescriptions().clear(); }

bool loadParticleDescription(const std::string& path, ParticleDescription& out) {
    // Needed although the parser does the same, because an unreadable file returns before the
    // parser is called.
    out = ParticleDescription{};
    const FileUtils& files = FileUtils::shared();
    const std::string fullPath = files.fullPathForFilename(path);
    std::vector<unsigned char> bytes;
    // An empty name is refused without trying to read anything.
    if (path.empty() || !files.getDataFromFullPath(fullPath, bytes)) {
        // The record goes by full path, so one name that resolves to different places is reported
        // for each of them.
        if (failedDescriptions().firstFailure(fullPath))
            log("ParticleDescription: cannot read %s (%s)", path.c_str(), fullPath.c_str());
        return false;
    }
    std::string error;
    // The view only borrows `bytes`, which therefore has to live until the parser returns.
    if (!parseParticleDescription(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  out, &error)) {
        if (failedDescriptions().firstFailure(fullPath))
            log("ParticleDescription: %s is not a particle description: %s", fullPath.c_str(), error.c_str());
        return false;
    }
    // Forgets an earlier failure, so that the file is logged again should it break later.
    failedDescriptions().loaded(fullPath);
    // Only a relative name is looked for beside the description; an absolute one is already in
    // texturePath.
    if (!out.textureFileName.empty() && out.textureFileName.front() != '/') {
        const std::size_t slash = fullPath.rfind('/');
        // For "/data/fx/fire.plist" and the name "spark.png" this is "/data/fx/spark.png".
        const std::string besideFile = slash == std::string::npos
                                           ? out.textureFileName
                                           : fullPath.substr(0, slash + 1) + out.textureFileName;
        // When no such file exists, texturePath keeps the name as the description gives it. A
        // missing picture is no failure here: the load still succeeds.
        if (files.isFileExist(besideFile)) out.texturePath = besideFile;
    }
    return true;
}

}  // namespace engine
