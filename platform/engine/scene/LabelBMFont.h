#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/resources/BMFont.h"
#include "platform/engine/scene/Node.h"
#include "platform/engine/scene/Renderer.h"

namespace engine {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };

/// Text drawn with a bitmap font (.fnt). Its content size comes from the glyph layout: the widest
/// line (advances and kerning, and the last glyph's own width where it reaches further) by the line
/// height times the number of lines. Lines break at '\n' and, with a maximum line width, at the last
/// space before a word would pass it. Default anchor: its centre.
class LabelBMFont : public Node {
public:
    /// Label of UTF-8 `text` in the font `fntFile`; `width` is the maximum line width in points
    /// (0: none); `imageOffset` shifts every glyph's rectangle on the font picture. Null when the font
    /// cannot be read; a font whose picture cannot be read lays out its text unseen (the caches log
    /// the bad file).
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0.0f,
                               TextHAlignment alignment = TextHAlignment::LEFT,
                               const Vec2& imageOffset = Vec2());
    ~LabelBMFont() override;
    bool initWithString(const std::string& text, const std::string& fntFile, float width,
                        TextHAlignment alignment, const Vec2& imageOffset);

    /// Replaces the text; the layout and content size follow at once.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }
    void setWidth(float width);
    float getWidth() const { return width_; }
    const std::string& getFntFile() const { return fntFile_; }

    /// One placed glyph: its rectangle on the font picture (pixels, top left origin) and where it lies
    /// in the label's content space (points, bottom left origin).
    using Glyph = BMFontGlyph;
    const std::vector<Glyph>& getGlyphs() const { return glyphs_; }

    void draw(Renderer& renderer, const DrawState& state) override;

private:
    LabelBMFont();
    void layout();

    std::string text_;
    std::string fntFile_;
    float width_ = 0.0f;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    Vec2 imageOffset_;
    std::shared_ptr<const BMFontConfiguration> font_;
    Texture2D* texture_ = nullptr;
    std::vector<Glyph> glyphs_;
};

}  // namespace engine
