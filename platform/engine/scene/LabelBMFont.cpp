/*
 * Shows text as one textured quad per glyph, cut from a bitmap font's picture. A change of text,
 * width or alignment runs the layout again, which stores the placed glyphs and sets the content
 * size; drawing only replays the stored glyphs. The label retains the picture and keeps hold of
 * the font for later layouts.
 */
#include "platform/engine/scene/LabelBMFont.h"

#include "platform/engine/resources/BMFont.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"

namespace engine {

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
    // A missing font fails the creation, whereas a missing picture does not: such a label still
    // has its layout and size but draws nothing.
    if (font_ == nullptr) return false;
    assignRetained(texture_, TextureCache::shared().addImage(font_->atlasPath()));
    fntFile_ = fntFile;
    width_ = width;
    alignment_ = alignment;
    imageOffset_ = imageOffset;
    text_ = text;
    // Must come after the assignments above, since the layout reads the text, width, alignment and
    // offset from the fields.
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
    // Without a font the label has no glyphs, and its content size stays as it was.
    if (font_ == nullptr) return;
    // The layout takes alignment as a fraction: 0 for left, 0.5 for centre and 1 for any other
    // value, which includes right.
    const float alignment = alignment_ == TextHAlignment::LEFT     ? 0.0f
                            : alignment_ == TextHAlignment::CENTER ? 0.5f
                                                                   : 1.0f;
    BMFontTextLayout placed = layoutBMFontText(*font_, text_, width_, alignment, imageOffset_);
    glyphs_ = std::move(placed.glyphs);
    setContentSize(placed.size);
}

void LabelBMFont::draw(Renderer& renderer, const DrawState& state) {
    if (texture_ == nullptr) return;
    // The quads share one texture, transform and colour and differ only in their rectangles, so
    // moving or tinting the label needs no new layout.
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
