// Particle property lists as editors write them (DOCTYPE, comments, CDATA, XML's own references), and
// ones whose values lean on entities a DOCTYPE declares, which are refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/base/Log.h"
#include "platform/engine/resources/ParticleDescription.h"

namespace {

// The usual plist opening. Its DOCTYPE names an outside DTD but declares no entities itself, so
// files starting this way must be accepted.
const std::string kDoctype =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

TEST(ParticleDescriptionText, DoctypeCommentsCdataAndXmlsOwnReferencesAreRead) {
    // Each entry mixes in one thing a simple text search would get wrong: a comment inside a
    // number, markup characters inside CDATA, and references in both a value and a key.
    const std::string xml =
        kDoctype +
        "<!-- made by a particle editor -->\n"
        "<plist version=\"1.0\"><dict>\n"
        "  <key>maxParticles</key><integer>4<!-- four --></integer>\n"
        "  <key>textureFileName</key><string><![CDATA[sparks &amp; <co>.png]]></string>\n"
        "  <key>note</key><string>salt &amp; pepper &lt;&gt; &quot;&apos; &#65;&#x42;&#xe9;</string>\n"
        "  <key>sp&#x61;ced</key><string>x</string>\n"
        "</dict></plist>\n";
    engine::ParticleDescription d;
    std::string error;
    ASSERT_TRUE(engine::parseParticleDescription(xml, d, &error)) << error;
    // The comment after the digit is dropped, leaving "4" to be read as the number.
    EXPECT_EQ(d.maxParticles, 4);
    EXPECT_EQ(d.textureFileName, "sparks &amp; <co>.png");  // CDATA is taken as it stands
    // Numeric references work in decimal and hex: &#65; is A, &#x42; is B, and &#xe9; becomes the
    // two UTF-8 bytes C3 A9.
    EXPECT_EQ(d.values.at("note"), "salt & pepper <> \"' AB\xC3\xA9");
    // &#x61; is the letter a, so the key is stored under its decoded name and callers can look it
    // up as "spaced".
    EXPECT_EQ(d.values.at("spaced"), "x");
}

TEST(ParticleDescriptionText, ValuesUsingOtherEntitiesAreRefusedWithOneLine) {
    // Keeps the XML declaration from kDoctype and swaps its DOCTYPE for one that declares
    // entities. lol9 is built from lol1, which is built from lol, so expanding it would multiply
    // the text at each level; xxe points at a local file.
    const std::string lol = kDoctype.substr(0, kDoctype.find("<!DOCTYPE")) +
                            "<!DOCTYPE plist [\n"
                            "  <!ENTITY lol \"lol\">\n"
                            "  <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                            "  <!ENTITY lol9 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
                            "  <!ENTITY xxe SYSTEM \"file:///etc/passwd\">\n"
                            "]>\n";
    // Declaring an entity does not make it usable: the first three are declared and still refused,
    // in values and in keys. The last two are character references whose numbers, 0 and D800, are
    // not characters XML allows.
    const struct {
        const char* name;
        std::string xml;
        const char* named;
    } refused[] = {
        {"expanding entity",
         lol + "<plist><dict><key>textureFileName</key><string>&lol9;</string></dict></plist>", "\"&lol9;\""},
        {"external entity",
         lol + "<plist><dict><key>textureFileName</key><string>a&xxe;.png</string></dict></plist>",
         "\"&xxe;\""},
        {"entity in a key", lol + "<plist><dict><key>&lol;</key><real>1</real></dict></plist>", "\"&lol;\""},
        {"undeclared entity", kDoctype + "<plist><dict><key>speed</key><real>&one;</real></dict></plist>",
         "\"&one;\""},
        {"character reference to nothing",
         kDoctype + "<plist><dict><key>a</key><string>&#0;</string></dict></plist>", "\"&#0;\""},
        {"character reference to a surrogate",
         kDoctype + "<plist><dict><key>a</key><string>&#xD800;</string></dict></plist>", "\"&#xD800;\""},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        engine::ParticleDescription d;
        std::string error;
        EXPECT_FALSE(engine::parseParticleDescription(r.xml, d, &error));
        // The error quotes the reference as written in the file, such as "&xxe;" out of
        // a&xxe;.png, which shows it was never replaced.
        EXPECT_NE(error.find(r.named), std::string::npos) << error;
        // A refused file must not leave a half-read texture name behind for the caller to use.
        EXPECT_TRUE(d.textureFileName.empty());
    }
}

}  // namespace
