// The GLES2 renderer on Mesa, checked at known pixels of a 100 x 80 window.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/engine/base/Log.h"
#include "platform/engine/desktop/PngWriter.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"
#include "tests/desktop/gl_fixture.h"
#include "tests/support/TempFolder.h"

using engine::AffineTransform;
using engine::BlendFunc;
using engine::Color4B;
using engine::QuadCommand;
using engine::Rect;
using engine::Texture2D;
using zolktest::isColour;

// Mesa and libdbus leak at exit; LeakSanitizer would report them, not ours.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

// A picture from rows of RGBA pixels, top row first.
Texture2D* picture(int width, int height, std::vector<unsigned char> rgba) {
    return Texture2D::createWithPixels("test", width, height, std::move(rgba));
}
Texture2D* solid(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    return picture(2, 2, {r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a});
}

QuadCommand quadOf(const Texture2D* texture, const Rect& rect, const AffineTransform& transform = {}) {
    QuadCommand quad;
    quad.texture = texture;
    quad.textureRect = Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    quad.rect = rect;
    quad.transform = transform;
    quad.blend = BlendFunc::alphaNonPremultiplied();
    return quad;
}

AffineTransform translateScale(float tx, float ty, float s) { return {s, 0, 0, s, tx, ty}; }

using GlesRendererTest = zolktest::GlWindowTest;

TEST_F(GlesRendererTest, QuadsShowTheirPictureWhereTheTransformPutsThem) {
    // 1 x 2 picture: red on top, green below; shown on a 10 x 10 quad moved to (20, 30) and scaled 2x.
    Texture2D* stripes = picture(1, 2, {255, 0, 0, 255, 0, 255, 0, 255});
    begin();
    renderer().drawQuad(quadOf(stripes, Rect(0, 0, 10, 10), translateScale(20, 30, 2)));
    finish();
    EXPECT_TRUE(isColour(at(30, 46), 255, 0, 0));  // top quarter: the top row
    EXPECT_TRUE(isColour(at(30, 34), 0, 255, 0));  // bottom quarter
    EXPECT_TRUE(isColour(at(19, 40), 0, 0, 0));    // just outside, left
    EXPECT_TRUE(isColour(at(41, 40), 0, 0, 0));    // just outside, right
    EXPECT_TRUE(isColour(at(30, 51), 0, 0, 0));    // above

    // A quarter turn clockwise (engine rotations are clockwise): the top row ends up on the right.
    begin();
    const float c = std::cos(-M_PI / 2), s = std::sin(-M_PI / 2);
    const AffineTransform turn{c, s, -s, c, 50, 40};
    renderer().drawQuad(quadOf(stripes, Rect(-10, -10, 20, 20), turn));
    finish();
    EXPECT_TRUE(isColour(at(55, 40), 255, 0, 0));
    EXPECT_TRUE(isColour(at(44, 40), 0, 255, 0));
    stripes->release();
}

TEST_F(GlesRendererTest, TextureRectTintAndOpacity) {
    // 2 x 1 picture: white left, blue right; the quad shows the right pixel alone.
    Texture2D* pair = picture(2, 1, {255, 255, 255, 255, 0, 0, 255, 255});
    Texture2D* white = solid(255, 255, 255, 255);
    begin();
    QuadCommand right = quadOf(pair, Rect(0, 0, 40, 40));
    right.textureRect = Rect(1, 0, 1, 1);
    renderer().drawQuad(right);
    QuadCommand tinted = quadOf(white, Rect(50, 0, 20, 20));
    tinted.color = Color4B{255, 128, 0, 255};
    renderer().drawQuad(tinted);
    QuadCommand faded = quadOf(white, Rect(50, 40, 20, 20));
    faded.color = Color4B{255, 255, 255, 128};
    renderer().drawQuad(faded);
    // Straight-alpha pictures under the premultiplied blend still cover by their alpha, not fully.
    Texture2D* halfWhite = solid(255, 255, 255, 128);
    QuadCommand premultiplied = quadOf(halfWhite, Rect(75, 40, 20, 20));
    premultiplied.blend = BlendFunc::premultiplied();
    renderer().drawQuad(premultiplied);
    finish();
    // Linear filtering blends towards the neighbour pixel near the rect's left edge; past its centre
    // the quad is the right pixel alone.
    EXPECT_TRUE(isColour(at(25, 5), 0, 0, 255));
    EXPECT_TRUE(isColour(at(38, 35), 0, 0, 255));
    EXPECT_TRUE(isColour(at(60, 10), 255, 128, 0));
    EXPECT_TRUE(isColour(at(60, 50), 128, 128, 128));
    EXPECT_TRUE(isColour(at(85, 50), 128, 128, 128));
    pair->release();
    white->release();
    halfWhite->release();
}

TEST_F(GlesRendererTest, AdditiveQuadsAddUp) {
    Texture2D* dimRed = solid(100, 0, 0, 255);
    begin();
    QuadCommand spark = quadOf(dimRed, Rect(10, 10, 30, 30));
    spark.blend = BlendFunc::additive();
    renderer().drawQuad(spark);
    spark.rect = Rect(20, 20, 30, 30);
    renderer().drawQuad(spark);
    finish();
    EXPECT_TRUE(isColour(at(15, 15), 100, 0, 0));
    EXPECT_TRUE(isColour(at(30, 30), 200, 0, 0));
    dimRed->release();
}

TEST_F(GlesRendererTest, ClippingShowsContentOnlyWhereTheStencilIsOpaqueEnough) {
    // Stencil picture: opaque left column, alpha 100 right column, stretched over 0..80 x 0..80.
    Texture2D* stencil = picture(2, 1, {255, 255, 255, 255, 255, 255, 255, 100});
    Texture2D* red = solid(255, 0, 0, 255);
    struct Case {
        float threshold;
        bool rightShows;
    } cases[] = {{0.9f, false}, {0.2f, true}, {1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        begin();
        renderer().beginClip(c.threshold);
        renderer().drawQuad(quadOf(stencil, Rect(0, 0, 80, 80)));
        renderer().beginClipContent();
        renderer().drawQuad(quadOf(red, Rect(0, 0, 100, 80)));
        renderer().endClip();
        finish();
        EXPECT_TRUE(isColour(at(10, 40), 255, 0, 0));  // opaque part: content shows
        EXPECT_TRUE(isColour(at(70, 40), c.rightShows ? 255 : 0, 0, 0));
        EXPECT_TRUE(isColour(at(90, 40), 0, 0, 0));  // beyond the stencil's quad
    }
    stencil->release();
    red->release();
}

TEST_F(GlesRendererTest, NestedClipsIntersectAndUnwind) {
    Texture2D* white = solid(255, 255, 255, 255);
    Texture2D* green = solid(0, 255, 0, 255);
    begin();
    renderer().beginClip(0.5f);
    renderer().drawQuad(quadOf(white, Rect(0, 0, 50, 80)));  // left half
    renderer().beginClipContent();
    renderer().beginClip(0.5f);
    renderer().drawQuad(quadOf(white, Rect(0, 40, 100, 40)));  // top half
    renderer().beginClipContent();
    renderer().drawQuad(quadOf(green, Rect(0, 0, 100, 80)));
    renderer().endClip();
    QuadCommand blue = quadOf(white, Rect(0, 0, 100, 40));
    blue.color = Color4B{0, 0, 255, 255};
    renderer().drawQuad(blue);  // back in the outer region: bottom left only
    renderer().endClip();
    QuadCommand red = quadOf(white, Rect(90, 0, 10, 10));
    red.color = Color4B{255, 0, 0, 255};
    renderer().drawQuad(red);  // no region open: anywhere
    finish();
    EXPECT_TRUE(isColour(at(20, 60), 0, 255, 0));
    EXPECT_TRUE(isColour(at(70, 60), 0, 0, 0));
    EXPECT_TRUE(isColour(at(20, 20), 0, 0, 255));
    EXPECT_TRUE(isColour(at(70, 20), 0, 0, 0));
    EXPECT_TRUE(isColour(at(95, 5), 255, 0, 0));
    white->release();
    green->release();
}

TEST_F(GlesRendererTest, ARegionLeavesNoMarksForTheNextOne) {
    Texture2D* white = solid(255, 255, 255, 255);
    Texture2D* green = solid(0, 255, 0, 255);
    for (bool markWithRect : {false, true}) {
        SCOPED_TRACE(markWithRect ? "stencil drawn as a solid rectangle" : "stencil drawn as a quad");
        begin();
        renderer().beginClip(0.5f);
        if (markWithRect)
            renderer().drawSolidRect(Rect(0, 0, 50, 80), Color4B{255, 255, 255, 255});
        else
            renderer().drawQuad(quadOf(white, Rect(0, 0, 50, 80)));  // left half
        renderer().beginClipContent();
        renderer().endClip();
        // A second region of the same depth: only its own stencil (the top half) may let content in.
        renderer().beginClip(0.5f);
        renderer().drawQuad(quadOf(white, Rect(0, 40, 100, 40)));
        renderer().beginClipContent();
        renderer().drawQuad(quadOf(green, Rect(0, 0, 100, 80)));
        renderer().endClip();
        finish();
        EXPECT_TRUE(isColour(at(20, 60), 0, 255, 0));
        EXPECT_TRUE(isColour(at(80, 60), 0, 255, 0));
        EXPECT_TRUE(isColour(at(20, 20), 0, 0, 0)) << "the first region's mark leaked into the second";
    }
    white->release();
    green->release();
}

// The colour is cleared only when the frame's first drawing leaves some of the window uncovered; the
// stencil is cleared when a frame left marks behind.
TEST_F(GlesRendererTest, EachFrameStartsBlackUnlessAnOpaquePictureCoversItAll) {
    Texture2D* red = solid(255, 0, 0, 255);
    Texture2D* halfGreen = solid(0, 255, 0, 128);
    Texture2D* white = solid(255, 255, 255, 255);
    begin();
    renderer().drawQuad(quadOf(red, Rect(-5, -5, 110, 90)));  // over the whole window
    finish();
    EXPECT_TRUE(isColour(at(50, 40), 255, 0, 0));
    struct Case {
        const char* what;
        std::function<void()> draw;
        std::array<int, 3> left, right;  // at (20, 40) and (80, 40)
    };
    const Case cases[] = {
        {"nothing drawn", [] {}, {0, 0, 0}, {0, 0, 0}},
        {"an opaque picture over the left half",
         [&] { renderer().drawQuad(quadOf(white, Rect(0, 0, 50, 80))); },
         {255, 255, 255},
         {0, 0, 0}},
        {"a translucent picture over everything",
         [&] { renderer().drawQuad(quadOf(halfGreen, Rect(0, 0, 100, 80))); },
         {0, 128, 0},
         {0, 128, 0}},
        {"a rectangle first, then the covering picture",
         [&] {
             renderer().drawSolidRect(Rect(0, 0, 10, 10), Color4B{0, 0, 255, 255});
             QuadCommand dim = quadOf(red, Rect(0, 0, 100, 80));
             dim.color.a = 254;  // not opaque, so it blends over what was cleared
             renderer().drawQuad(dim);
         },
         {254, 0, 0},
         {254, 0, 0}},
        {"an opaque picture over everything, turned a little",
         [&] {
             renderer().drawQuad(quadOf(white, Rect(0, 0, 50, 80)));
             renderer().drawQuad(
                 quadOf(red, Rect(-20, -20, 140, 120), AffineTransform{1, 0.01f, -0.01f, 1, 0, 0}));
         },
         {255, 0, 0},
         {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame before fills the window, so a skipped clear would show.
        begin();
        renderer().drawQuad(quadOf(white, Rect(0, 0, 100, 80)));
        finish();
        begin();
        c.draw();
        finish();
        EXPECT_TRUE(isColour(at(20, 40), c.left[0], c.left[1], c.left[2]));
        EXPECT_TRUE(isColour(at(80, 40), c.right[0], c.right[1], c.right[2]));
    }

    // A frame that ends with a region open leaves its marks; the next frame's regions do not see them.
    begin();
    renderer().beginClip(0.5f);
    renderer().drawQuad(quadOf(white, Rect(0, 0, 50, 80)));
    engine::LogCapture::clear();
    finish();
    begin();
    renderer().beginClip(0.5f);
    renderer().drawQuad(quadOf(white, Rect(50, 0, 50, 80)));
    renderer().beginClipContent();
    renderer().drawQuad(quadOf(red, Rect(0, 0, 100, 80)));
    renderer().endClip();
    finish();
    EXPECT_TRUE(isColour(at(20, 40), 0, 0, 0)) << "the open region's marks let content in";
    EXPECT_TRUE(isColour(at(80, 40), 255, 0, 0));
    red->release();
    halfGreen->release();
    white->release();
}

// The warm-up draws between frames, a piece after each swap: no frame shows any of it, the stencil
// keeps no mark of it, and it ends.
TEST_F(GlesRendererTest, TheWarmUpBetweenFramesLeavesNoTrace) {
    Texture2D* white = solid(255, 255, 255, 255);
    Texture2D* red = solid(255, 0, 0, 255);
    int frames = 0;
    for (; frames < 200; ++frames) {
        begin();
        renderer().beginClip(0.5f);
        renderer().drawQuad(quadOf(white, Rect(0, 0, 50, 80)));
        renderer().beginClipContent();
        renderer().drawQuad(quadOf(red, Rect(0, 0, 100, 80)));
        renderer().endClip();
        finish();
        ASSERT_TRUE(isColour(at(0, 0), 255, 0, 0)) << "frame " << frames;
        ASSERT_TRUE(isColour(at(60, 0), 0, 0, 0)) << "frame " << frames;
        ASSERT_TRUE(isColour(at(99, 79), 0, 0, 0)) << "frame " << frames;
        const int before = view_->swapCount();
        view_->swapBuffers();
        ASSERT_EQ(view_->swapCount(), before + 1);
        if (!renderer().warmUpStep()) break;  // one more piece here; none left: done
    }
    EXPECT_LT(frames, 200) << "the warm-up never ended";
    EXPECT_GT(frames, 5);
    white->release();
    red->release();
}

// A piece of the warm-up may also run inside a frame, after its drawing, while that is rasterised: it
// changes none of the frame's pixels.
TEST_F(GlesRendererTest, TheWarmUpInsideAFrameChangesNoPixel) {
    Texture2D* grey = solid(90, 90, 90, 255);
    int pieces = 0;
    for (bool more = true; more && pieces < 200; ++pieces) {
        begin();
        renderer().drawQuad(quadOf(grey, Rect(0, 0, kWidth, kHeight)));
        renderer().endFrame();
        more = renderer().warmUpStep();
        finish();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_TRUE(isColour(at(x, y), 90, 90, 90, 0))
                    << "piece " << pieces << " at " << x << ", " << y;
    }
    EXPECT_LT(pieces, 200) << "the warm-up never ended";
    EXPECT_GT(pieces, 5);
    grey->release();
}

TEST_F(GlesRendererTest, SolidRectsAndUniformColourGeometry) {
    Texture2D* white = solid(255, 255, 255, 255);
    begin();
    renderer().drawQuad(quadOf(white, Rect(0, 0, 100, 80)));
    // The fade's black layer at half strength over the top half.
    renderer().drawSolidRect(Rect(0, 40, 100, 40), Color4B{0, 0, 0, 128});
    // A triangle of (0,0) (1,0) (0,1) under a model-view of scale 20 and offset (10, 5).
    renderer().pushMatrix();
    engine::Mat4 modelView;
    modelView.m[0] = modelView.m[5] = 20.0f;
    modelView.m[12] = 10.0f;
    modelView.m[13] = 5.0f;
    renderer().loadMatrix(modelView);
    renderer().drawVertices(engine::PrimitiveMode::Triangles, {{0, 0}, {1, 0}, {0, 1}},
                            engine::Color4F{1, 0, 1, 1});
    renderer().popMatrix();
    // The same points after the pop land untransformed: a line along the bottom row.
    renderer().drawVertices(engine::PrimitiveMode::Lines, {{50, 0.5f}, {100, 0.5f}},
                            engine::Color4F{0, 0, 1, 1});
    finish();
    EXPECT_TRUE(isColour(at(50, 60), 127, 127, 127, 4));
    EXPECT_TRUE(isColour(at(50, 20), 255, 255, 255));
    EXPECT_TRUE(isColour(at(13, 8), 255, 0, 255));
    EXPECT_TRUE(isColour(at(25, 20), 255, 255, 255));  // beyond the hypotenuse
    EXPECT_TRUE(isColour(at(75, 0), 0, 0, 255));
    EXPECT_EQ(renderer().matrixDepth(), 1u);
    white->release();
}

// A picture with a wide transparent border around a 2 x 2 blue middle: quads shrink to the visible
// part where the border would draw nothing, and keep their whole area where it matters.
TEST_F(GlesRendererTest, TransparentBordersDrawNothingAndStencilsWithoutAlphaTestKeepTheirQuad) {
    std::vector<unsigned char> rgba(8 * 8 * 4, 0);
    for (int y = 3; y < 5; ++y)
        for (int x = 3; x < 5; ++x) {
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * 8 + x) * 4];
            p[2] = 255;
            p[3] = 255;
        }
    Texture2D* framed = picture(8, 8, rgba);
    Texture2D* white = solid(255, 255, 255, 255);
    Texture2D* clear = solid(255, 255, 255, 0);
    Texture2D* red = solid(255, 0, 0, 255);

    struct Case {
        const char* name;
        BlendFunc blend;
    } cases[] = {{"over", BlendFunc::alphaNonPremultiplied()},
                 {"additive", BlendFunc::additive()},
                 {"premultiplied", BlendFunc::premultiplied()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        renderer().drawQuad(quadOf(white, Rect(0, 0, 100, 80)));
        QuadCommand grey = quadOf(white, Rect(0, 0, 50, 80));
        grey.color = Color4B{128, 128, 128, 255};
        renderer().drawQuad(grey);
        // 80 x 80 points: the blue middle covers 30..50 on both axes, flipped half way across.
        QuadCommand shown = quadOf(framed, Rect(0, 0, 80, 80), translateScale(0, 0, 1));
        shown.blend = c.blend;
        renderer().drawQuad(shown);
        renderer().drawQuad(quadOf(clear, Rect(60, 0, 40, 40)));  // nothing visible at all
        finish();
        EXPECT_TRUE(isColour(at(40, 40), c.blend == BlendFunc::additive() ? 128 : 0,
                             c.blend == BlendFunc::additive() ? 128 : 0, 255));
        EXPECT_TRUE(isColour(at(5, 5), 128, 128, 128));
        EXPECT_TRUE(isColour(at(60, 70), 255, 255, 255));
        EXPECT_TRUE(isColour(at(75, 20), 255, 255, 255));
        // Linear filtering reaches one texel beyond the middle: the edge keeps its soft rim.
        EXPECT_FALSE(isColour(at(29, 40), 128, 128, 128, 1));
    }

    // With no alpha test the stencil marks its whole quad, transparent border and all.
    begin();
    renderer().beginClip(1.0f);
    renderer().drawQuad(quadOf(framed, Rect(0, 0, 80, 80)));
    renderer().beginClipContent();
    renderer().drawQuad(quadOf(red, Rect(0, 0, 100, 80)));
    renderer().endClip();
    finish();
    EXPECT_TRUE(isColour(at(5, 5), 255, 0, 0));
    EXPECT_TRUE(isColour(at(40, 40), 255, 0, 0));
    EXPECT_TRUE(isColour(at(90, 40), 0, 0, 0));

    // With an alpha test only the middle lets content in, and its border leaves no mark behind.
    begin();
    renderer().beginClip(0.5f);
    renderer().drawQuad(quadOf(framed, Rect(0, 0, 80, 80)));
    renderer().beginClipContent();
    renderer().drawQuad(quadOf(red, Rect(0, 0, 100, 80)));
    renderer().endClip();
    renderer().beginClip(0.5f);
    renderer().drawQuad(quadOf(white, Rect(0, 0, 20, 20)));
    renderer().beginClipContent();
    QuadCommand green = quadOf(white, Rect(0, 0, 100, 80));
    green.color = Color4B{0, 255, 0, 255};
    renderer().drawQuad(green);
    renderer().endClip();
    finish();
    EXPECT_TRUE(isColour(at(40, 40), 255, 0, 0));
    EXPECT_TRUE(isColour(at(25, 60), 0, 0, 0));
    EXPECT_TRUE(isColour(at(10, 10), 0, 255, 0));
    EXPECT_TRUE(isColour(at(25, 25), 0, 0, 0));
    framed->release();
    white->release();
    clear->release();
    red->release();
}

TEST_F(GlesRendererTest, UntintedAndTintedQuadsOfOnePictureShareABatch) {
    Texture2D* white = solid(255, 255, 255, 255);
    begin();
    renderer().drawQuad(quadOf(white, Rect(0, 0, 20, 20)));
    QuadCommand tinted = quadOf(white, Rect(30, 0, 20, 20));
    tinted.color = Color4B{0, 0, 255, 255};
    renderer().drawQuad(tinted);
    renderer().drawQuad(quadOf(white, Rect(60, 0, 20, 20)));
    finish();
    EXPECT_EQ(renderer().drawCallsLastFrame(), 1);
    EXPECT_TRUE(isColour(at(10, 10), 255, 255, 255));
    EXPECT_TRUE(isColour(at(40, 10), 0, 0, 255));  // the tint is not lost to the untinted program
    EXPECT_TRUE(isColour(at(70, 10), 255, 255, 255));
    white->release();
}

TEST_F(GlesRendererTest, BatchesQuadsOfOneTextureIntoOneDrawCall) {
    Texture2D* white = solid(255, 255, 255, 255);
    Texture2D* other = solid(255, 0, 0, 255);
    begin();
    for (int i = 0; i < 50; ++i) renderer().drawQuad(quadOf(white, Rect(float(i), 0, 1, 1)));
    renderer().drawQuad(quadOf(other, Rect(0, 50, 5, 5)));
    finish();
    EXPECT_EQ(renderer().drawCallsLastFrame(), 2);
    white->release();
    other->release();
}

// 4 x 4 of one colour, opaque.
std::vector<unsigned char> plain(unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> rgba;
    for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    return rgba;
}

// The path of a 4 x 4 PNG of one colour written into `folder`; empty when it cannot be written.
std::string plainFile(const zolktest::TempFolder& folder, const std::string& name, unsigned char r,
                      unsigned char g, unsigned char b) {
    const std::string path = folder.file(name);
    return engine::writePng(path, plain(r, g, b), 4, 4) ? path : std::string();
}

// The cache's pictures reach the GL when a frame first draws them, or between frames a few at a time,
// so the first frame pays only for what it shows; each is uploaded once.
TEST_F(GlesRendererTest, TexturesAreUploadedOnceWhenFirstDrawnOrBetweenFrames) {
    zolktest::TempFolder folder;
    const std::string early = plainFile(folder, "early.png", 255, 255, 0),
                      red = plainFile(folder, "red.png", 255, 0, 0),
                      blue = plainFile(folder, "blue.png", 0, 0, 255),
                      dropped = plainFile(folder, "dropped.png", 0, 255, 0);
    auto& cache = engine::TextureCache::shared();

    // Held before the renderer attaches, or taken after: each one waits for its upload.
    view_->release();
    view_ = nullptr;
    Texture2D* first = cache.addImage(early);
    ASSERT_NE(first, nullptr);
    SetUp();
    const int warmUp = renderer().uploadCount();  // the warm-up's own pictures
    const std::vector<Texture2D*> later = {cache.addImage(red), cache.addImage(blue)};
    ASSERT_NE(later[0], nullptr);
    ASSERT_NE(later[1], nullptr);
    EXPECT_EQ(renderer().uploadCount(), warmUp);
    EXPECT_EQ(renderer().pendingUploadCount(), 3u);
    for (Texture2D* texture : {first, later[0], later[1]}) {
        EXPECT_EQ(texture->getRendererHandle(), 0u);
        EXPECT_TRUE(texture->hasPixels()) << "a picture waiting for the GL keeps its pixels";
    }

    // One asked for while the others wait is uploaded there, and shows as it should.
    begin();
    renderer().drawQuad(quadOf(later[1], Rect(0, 0, 50, 80)));
    finish();
    EXPECT_EQ(renderer().uploadCount(), warmUp + 1);
    EXPECT_TRUE(isColour(at(25, 40), 0, 0, 255));
    EXPECT_FALSE(later[1]->hasPixels());
    EXPECT_EQ(renderer().readTexture(later[0]), plain(255, 0, 0)) << "not uploaded: its own pixels";

    // A picture the cache lets go before its turn is never uploaded.
    Texture2D* gone = cache.addImage(dropped);
    ASSERT_NE(gone, nullptr);
    cache.removeTextureForKey(dropped);

    // Between frames the rest goes, each once, before any piece of the warm-up.
    int gaps = 0;
    while (renderer().pendingUploadCount() > 0 && renderer().stepBetweenFrames() && gaps < 100) ++gaps;
    EXPECT_LT(gaps, 100) << "the steps between frames never ended";
    EXPECT_EQ(renderer().pendingUploadCount(), 0u);
    EXPECT_EQ(renderer().uploadCount(), warmUp + 3);
    for (Texture2D* texture : {first, later[0], later[1]}) {
        EXPECT_NE(texture->getRendererHandle(), 0u);
        EXPECT_FALSE(texture->hasPixels());
    }
    begin();
    renderer().drawQuad(quadOf(first, Rect(0, 0, 50, 80)));
    renderer().drawQuad(quadOf(later[0], Rect(50, 0, 50, 80)));
    finish();
    EXPECT_EQ(renderer().uploadCount(), warmUp + 3);
    EXPECT_TRUE(isColour(at(25, 40), 255, 255, 0));
    EXPECT_TRUE(isColour(at(75, 40), 255, 0, 0));

    // Dropping the last reference frees the GL copy.
    engine::GlesApi gl;
    ASSERT_TRUE(gl.load([](const char* name) { return SDL_GL_GetProcAddress(name); }));
    const unsigned handle = later[0]->getRendererHandle();
    EXPECT_TRUE(gl.glIsTexture(handle));
    cache.removeTextureForKey(red);
    EXPECT_FALSE(gl.glIsTexture(handle));
    cache.removeAllTextures();
}

// The first pictures decoded ahead (about 4 MB) go up with the renderer, before anyone asks for them;
// the rest waits to be asked for, as ever.
TEST_F(GlesRendererTest, TheFirstPicturesDecodedAheadGoUpWhenTheRendererAttaches) {
    zolktest::TempFolder folder;
    const std::string big = folder.file("big.png"), small = plainFile(folder, "small.png", 255, 0, 0);
    std::vector<unsigned char> green(1024 * 1024 * 4, 0);
    for (std::size_t i = 1; i < green.size(); i += 2) green[i] = 255;  // G and A of each pixel
    ASSERT_TRUE(engine::writePng(big, green, 1024, 1024));
    auto& cache = engine::TextureCache::shared();
    view_->release();
    view_ = nullptr;
    cache.decodeAhead({big, small});
    cache.decodeAhead({});  // waits for them
    const std::vector<Texture2D*> ahead = cache.decodedAhead();
    ASSERT_EQ(ahead.size(), 2u);

    SetUp();
    EXPECT_NE(ahead[0]->getRendererHandle(), 0u);
    EXPECT_FALSE(ahead[0]->hasPixels());
    EXPECT_EQ(ahead[1]->getRendererHandle(), 0u) << "past the first 4 MB: not before it is asked for";
    const int uploads = renderer().uploadCount();

    const std::vector<Texture2D*> taken = cache.addImages({big, small});
    EXPECT_EQ(taken, ahead);
    EXPECT_EQ(renderer().pendingUploadCount(), 1u);
    begin();
    renderer().drawQuad(quadOf(taken[0], Rect(0, 0, 50, 80)));
    renderer().drawQuad(quadOf(taken[1], Rect(50, 0, 50, 80)));
    finish();
    EXPECT_EQ(renderer().uploadCount(), uploads + 1);
    EXPECT_TRUE(isColour(at(25, 40), 0, 255, 0));
    EXPECT_TRUE(isColour(at(75, 40), 255, 0, 0));
    cache.removeAllTextures();
}

// A quad wholly outside the window (a button waiting off screen to slide in) draws nothing, so its
// picture need not reach the GL yet; a quad reaching in a little shows its part.
TEST_F(GlesRendererTest, AQuadWhollyOutsideTheWindowSendsNoPicture) {
    zolktest::TempFolder folder;
    auto& cache = engine::TextureCache::shared();
    Texture2D* texture = cache.addImage(plainFile(folder, "blue.png", 0, 0, 255));
    ASSERT_NE(texture, nullptr);
    const int before = renderer().uploadCount();

    struct Case {
        const char* where;
        Rect rect;
        AffineTransform transform;
    };
    const float c = std::cos(-M_PI / 4), s = std::sin(-M_PI / 4);
    const Case outside[] = {
        {"left, touching the edge", Rect(-50, 0, 50, 80), {}},
        {"right", Rect(100, 0, 30, 80), {}},
        {"above", Rect(0, 0, 100, 20), translateScale(0, 80, 1)},
        {"below, scaled", Rect(0, -40, 50, 20), translateScale(0, 0, 2)},
        {"turned, beyond a corner", Rect(-10, -10, 20, 20), AffineTransform{c, s, -s, c, -15, -15}},
    };
    for (const Case& k : outside) {
        begin();
        renderer().drawQuad(quadOf(texture, k.rect, k.transform));
        finish();
        EXPECT_EQ(renderer().drawCallsLastFrame(), 0) << k.where;
        EXPECT_EQ(renderer().uploadCount(), before) << k.where;
    }
    EXPECT_EQ(renderer().pendingUploadCount(), 1u);

    begin();
    renderer().drawQuad(quadOf(texture, Rect(-10, 0, 20, 80)));
    finish();
    EXPECT_EQ(renderer().uploadCount(), before + 1);
    EXPECT_TRUE(isColour(at(5, 40), 0, 0, 255));
    EXPECT_TRUE(isColour(at(15, 40), 0, 0, 0));
    cache.removeAllTextures();
}

// A renderer that goes while pictures still wait for it leaves them whole, and the next one takes them.
TEST_F(GlesRendererTest, PicturesStillWaitingOutliveTheirRenderer) {
    zolktest::TempFolder folder;
    auto& cache = engine::TextureCache::shared();
    Texture2D* texture = cache.addImage(plainFile(folder, "green.png", 0, 255, 0));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(renderer().pendingUploadCount(), 1u);
    view_->release();
    view_ = nullptr;
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "only the cache holds it again";
    EXPECT_EQ(texture->getPixels(), plain(0, 255, 0));
    SetUp();
    EXPECT_EQ(renderer().pendingUploadCount(), 1u);
    const int warmUp = renderer().uploadCount();
    begin();
    renderer().drawQuad(quadOf(texture, Rect(0, 0, 100, 80)));
    finish();
    EXPECT_TRUE(isColour(at(50, 40), 0, 255, 0));
    EXPECT_EQ(renderer().uploadCount(), warmUp + 1);
    cache.removeAllTextures();
}

TEST_F(GlesRendererTest, AnUploadedPictureKeepsOnlyItsGlCopyAndGetsItsPixelsBackWhenTheRendererGoes) {
    // 3 x 2, top row red, green, blue; bottom row half-transparent grey, clear, white.
    const std::vector<unsigned char> rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                             128, 128, 128, 128, 9, 9,   9, 0,   255, 255, 255, 255};
    Texture2D* texture = picture(3, 2, rgba);
    ASSERT_TRUE(texture->hasPixels());
    renderer().upload(texture);
    EXPECT_FALSE(texture->hasPixels()) << "the CPU copy is freed once the GL has it";
    EXPECT_EQ(texture->alphaAt(0, 0), 0);
    EXPECT_EQ(renderer().readTexture(texture), rgba);
    begin();
    renderer().drawQuad(quadOf(texture, Rect(0, 40, 30, 40)));
    finish();
    EXPECT_TRUE(isColour(at(5, 70), 255, 0, 0, 20));  // filtering reaches a little into the next texel
    EXPECT_TRUE(isColour(at(25, 70), 0, 0, 255, 20));

    // A renderer that goes hands the pixels back, so the next one uploads the same picture.
    view_->release();
    view_ = nullptr;
    ASSERT_TRUE(texture->hasPixels());
    EXPECT_EQ(texture->getPixels(), rgba);
    SetUp();
    begin();
    renderer().drawQuad(quadOf(texture, Rect(0, 40, 30, 40)));
    finish();
    EXPECT_TRUE(isColour(at(15, 70), 0, 255, 0, 20));
    EXPECT_FALSE(texture->hasPixels());
    texture->release();
}

TEST(TexturePictures, OpacityAndVisibleTexelsAreFoundWhenThePictureIsMade) {
    struct Case {
        const char* what;
        std::vector<unsigned char> alphas;  // 3 x 3, rows top down
        bool opaque;
        engine::TexelBounds visible;
    };
    const Case cases[] = {
        {"all opaque", {255, 255, 255, 255, 255, 255, 255, 255, 255}, true, {0, 0, 3, 3}},
        {"one faint texel", {0, 0, 0, 0, 0, 1, 0, 0, 0}, false, {2, 1, 3, 2}},
        {"a corner and a middle", {7, 0, 0, 0, 255, 0, 0, 0, 0}, false, {0, 0, 2, 2}},
        {"nothing visible", {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> rgba;
        for (unsigned char a : c.alphas) rgba.insert(rgba.end(), {10, 20, 30, a});
        Texture2D* texture = picture(3, 3, rgba);
        ASSERT_NE(texture, nullptr) << c.what;
        EXPECT_EQ(texture->isOpaque(), c.opaque) << c.what;
        EXPECT_EQ(texture->visibleTexels(), c.visible) << c.what;
        texture->release();
    }
}

}  // namespace
