#include "engine/scene/LabelBMFont.h"

#include <algorithm>

#include "engine/resources/BMFont.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"

namespace engine {

namespace {

// UTF-8 to code points; a broken sequence becomes U+FFFD and decoding goes on with the next byte.
std::vector<unsigned> decodeUtf8(const std::string& text) {
    std::vector<unsigned> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned c = s[i];
        std::size_t extra = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        if ((c >> 5) == 0x6) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if ((c >> 4) == 0xE) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if ((c >> 3) == 0x1E) {
            extra = 3;
            cp = c & 0x07u;
        }
        bool ok = extra != 0 && i + extra < n;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const unsigned cc = s[i + k];
            ok = (cc & 0xC0u) == 0x80u;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

using Line = std::vector<unsigned>;

float lineWidth(const BMFontConfiguration& font, const Line& line) {
    float pen = 0.0f, right = 0.0f;
    unsigned prev = 0;
    for (unsigned cp : line) {
        const BMFontChar* g = font.findChar(cp);
        if (g == nullptr) {
            prev = 0;
            continue;
        }
        if (prev != 0) pen += float(font.kerningAmount(prev, cp));
        right = std::max(right, pen + float(g->xoffset + g->width));
        pen += float(g->xadvance);
        prev = cp;
    }
    return std::max(pen, right);
}

std::vector<Line> breakLines(const BMFontConfiguration& font, const std::vector<unsigned>& text,
                             float maxWidth) {
    std::vector<Line> paragraphs(1);
    for (unsigned cp : text) {
        if (cp == '\n')
            paragraphs.emplace_back();
        else
            paragraphs.back().push_back(cp);
    }
    if (maxWidth <= 0.0f) return paragraphs;
    std::vector<Line> lines;
    for (const Line& paragraph : paragraphs) {
        // Words and the single spaces between them; a word wider than the limit gets a line of its own.
        std::vector<Line> words(1);
        for (unsigned cp : paragraph) {
            if (cp == ' ')
                words.emplace_back();
            else
                words.back().push_back(cp);
        }
        Line line;
        bool lineEmpty = true;
        for (const Line& word : words) {
            Line candidate = line;
            if (!lineEmpty) candidate.push_back(' ');
            candidate.insert(candidate.end(), word.begin(), word.end());
            if (!lineEmpty && lineWidth(font, candidate) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = std::move(candidate);
            }
            lineEmpty = false;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

LabelBMFont::LabelBMFont() { anchor_ = Vec2(0.5f, 0.5f); }

LabelBMFont::~LabelBMFont() {
    if (texture_ != nullptr) texture_->release();
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    auto* label = new LabelBMFont();
    return autoreleaseIfInitialised(label,
                                    label->initWithString(text, fntFile, width, alignment, imageOffset));
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    if (!Node::init()) return false;
    // A bad font or page picture is logged by its cache, once; a line per label would repeat it.
    font_ = FontCache::shared().get(fntFile);
    if (font_ == nullptr) return false;
    assignRetained(texture_, TextureCache::shared().addImage(font_->atlasPath()));
    fntFile_ = fntFile;
    width_ = width;
    alignment_ = alignment;
    imageOffset_ = imageOffset;
    text_ = text;
    layout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    layout();
}

void LabelBMFont::setWidth(float width) {
    width_ = width;
    layout();
}

void LabelBMFont::layout() {
    glyphs_.clear();
    if (font_ == nullptr) return;
    const BMFontConfiguration& font = *font_;
    const std::vector<unsigned> text = decodeUtf8(text_);
    if (text.empty()) {
        setContentSize(Size());
        return;
    }
    const std::vector<Line> lines = breakLines(font, text, width_);
    std::vector<float> widths;
    float widest = 0.0f;
    for (const Line& line : lines) {
        widths.push_back(lineWidth(font, line));
        widest = std::max(widest, widths.back());
    }
    const float lineHeight = float(font.lineHeight);
    const float height = lineHeight * float(lines.size());
    const float alignFactor = alignment_ == TextHAlignment::LEFT     ? 0.0f
                              : alignment_ == TextHAlignment::CENTER ? 0.5f
                                                                     : 1.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float top = height - lineHeight * float(i);
        float pen = (widest - widths[i]) * alignFactor;
        unsigned prev = 0;
        for (unsigned cp : lines[i]) {
            const BMFontChar* g = font.findChar(cp);
            if (g == nullptr) {
                prev = 0;
                continue;
            }
            if (prev != 0) pen += float(font.kerningAmount(prev, cp));
            if (g->width > 0 && g->height > 0) {
                Glyph glyph;
                glyph.codePoint = cp;
                glyph.textureRect = Rect(float(g->x) + imageOffset_.x, float(g->y) + imageOffset_.y,
                                         float(g->width), float(g->height));
                glyph.rect = Rect(pen + float(g->xoffset), top - float(g->yoffset) - float(g->height),
                                  float(g->width), float(g->height));
                glyphs_.push_back(glyph);
            }
            pen += float(g->xadvance);
            prev = cp;
        }
    }
    setContentSize(Size(widest, height));
}

void LabelBMFont::draw(Renderer& renderer, const DrawState& state) {
    if (texture_ == nullptr) return;
    for (const Glyph& glyph : glyphs_) {
        QuadCommand quad;
        quad.texture = texture_;
        quad.textureRect = glyph.textureRect;
        quad.rect = glyph.rect;
        quad.transform = state.transform;
        quad.color = Color4B{state.color.r, state.color.g, state.color.b, state.opacity};
        quad.node = this;
        renderer.drawQuad(quad);
    }
}

}  // namespace engine
