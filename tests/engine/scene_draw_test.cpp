/*
 * Builds small scenes, runs a few frames and checks the drawing commands the renderer recorded, so
 * order, transforms and colours are compared as numbers and not as pixels. The pictures, fonts and
 * particle files are written by the tests themselves, which gives them known sizes and lets the
 * expected positions be worked out by hand. Label layout is read straight from the label, without
 * a frame. Particle tests count frames against the emission time and the particles' life. The last
 * test checks what files that cannot be loaded leave in the log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/resources/ParticleDescription.h"
#include "platform/engine/scene/Animation.h"
#include "platform/engine/scene/ClippingNode.h"
#include "platform/engine/scene/CustomDrawNode.h"
#include "platform/engine/scene/LabelBMFont.h"
#include "platform/engine/scene/Menu.h"
#include "platform/engine/scene/ParticleSystem.h"
#include "platform/engine/scene/Sprite.h"
#include "tests/engine/scene_fixture.h"

namespace {

using namespace engine;
using scenetest::SceneTest;
using Kind = RecordingRenderer::Kind;

// Checks a transform by where it sends a point instead of by its matrix members. One point cannot
// tell a turn about itself from no turn, so rotated nodes need a second one away from the centre.
void expectMaps(const AffineTransform& t, Vec2 from, Vec2 to) {
    const Vec2 got = t.apply(from);
    EXPECT_NEAR(got.x, to.x, 1e-3) << "from " << from.x << "," << from.y;
    EXPECT_NEAR(got.y, to.y, 1e-3) << "from " << from.x << "," << from.y;
}

class Drawing : public SceneTest {};

TEST_F(Drawing, SmallSceneDrawsInOrderWithItsTransformsTintAndOpacity) {
    Scene* scene = runScene();
    Sprite* back = Sprite::create(picture("back.png", 720, 1280));
    back->setPosition(360, 640);
    scene->addChild(back);
    Node* board = Node::create();
    board->setPosition(100, 200);
    board->setScale(2);
    board->setOpacity(128);  // does not cascade from a plain node
    scene->addChild(board);
    Sprite* blade = Sprite::create(picture("blade.png", 40, 20));
    blade->setPosition(10, 10);
    blade->setRotation(90);
    blade->setColor({255, 0, 0});
    blade->setOpacity(51);
    board->addChild(blade, 1);
    Sprite* under = Sprite::create(picture("under.png", 8, 8));
    under->setAnchorPoint({0, 0});
    // Added after the blade but with a lower order, so it has to be drawn before it.
    board->addChild(under, -1);
    Sprite* hidden = Sprite::create(picture("hidden.png", 8, 8));
    hidden->setVisible(false);
    scene->addChild(hidden);

    frames(1);
    EXPECT_EQ(renderer_.frameSize(), Size(720, 1280));
    const auto quads = renderer_.quads();
    // Three quads for five nodes: the board is a plain node with nothing of its own to draw, and
    // the hidden sprite is left out.
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].node, back);
    EXPECT_EQ(quads[1].node, under);
    EXPECT_EQ(quads[2].node, blade);

    expectMaps(quads[0].transform, {0, 0}, {0, 0});
    expectMaps(quads[0].transform, {720, 1280}, {720, 1280});
    // The sprite's corner (8, 8) is doubled by the board and moved by its position: 100 + 16 and
    // 200 + 16.
    expectMaps(quads[1].transform, {8, 8}, {116, 216});
    // The blade's centre at board (10, 10) = window (120, 220); its width runs downwards after a
    // clockwise quarter turn, doubled by the board.
    expectMaps(quads[2].transform, {20, 10}, {120, 220});
    // The middle of the right edge is 20 from the centre, 40 once doubled. With y growing upwards,
    // the clockwise turn puts it at 220 - 40 = 180.
    expectMaps(quads[2].transform, {40, 10}, {120, 180});
    EXPECT_EQ(quads[2].rect, Rect(0, 0, 40, 20));
    EXPECT_EQ(quads[2].textureRect, Rect(0, 0, 40, 20));
    // The opacity goes into the alpha alone: red stays 255 instead of being scaled by 51 / 255.
    EXPECT_EQ(quads[2].color, (Color4B{255, 0, 0, 51}));
    EXPECT_EQ(quads[1].color, (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(quads[2].texture->getPath(), "blade.png");
}

// The counterpart of the plain board above: a menu item does hand its opacity down, so 100 has to
// arrive at the image, which was given none itself.
TEST_F(Drawing, MenuItemOpacityCascadesToItsImages) {
    Scene* scene = runScene();
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    scene->addChild(menu);
    auto* item = MenuItemSprite::create(Sprite::create(picture("n.png", 10, 10)),
                                        Sprite::create(picture("s.png", 10, 10)), [](Ref*) {});
    item->setOpacity(100);
    menu->addChild(item);
    frames(1);
    const auto quads = renderer_.quads();
    // Both images belong to the item, but one is drawn at a time, and an item nobody has pressed
    // shows the normal one.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].node, item->getNormalImage());
    EXPECT_EQ(quads[0].color.a, 100);
}

TEST_F(Drawing, ClippingNodeDrawsStencilThenContentBetweenClipMarks) {
    Scene* scene = runScene();
    Sprite* stencil = Sprite::create(picture("stencil.png", 16, 16));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.9f);
    clip->setPosition(50, 60);
    // The stencil's 16 by 16 does not become the clipping node's size.
    EXPECT_EQ(clip->getContentSize(), Size());
    Sprite* overlay = Sprite::create(picture("overlay.png", 16, 16));
    overlay->setRotation(90);
    clip->addChild(overlay, 1);
    scene->addChild(clip);
    // The stencil was never passed to addChild, yet it has to enter the scene together with its
    // clipping node.
    EXPECT_TRUE(stencil->isRunning());
    frames(1);
    const auto& c = renderer_.commands();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].kind, Kind::BeginClip);
    EXPECT_FLOAT_EQ(c[0].alphaThreshold, 0.9f);
    EXPECT_EQ(c[1].kind, Kind::Quad);
    EXPECT_EQ(c[1].quad.node, stencil);
    expectMaps(c[1].quad.transform, {8, 8}, {50, 60});  // the stencil is centred on the clipping node
    EXPECT_EQ(c[2].kind, Kind::BeginClipContent);
    EXPECT_EQ(c[3].kind, Kind::Quad);
    EXPECT_EQ(c[3].quad.node, overlay);
    EXPECT_EQ(c[4].kind, Kind::EndClip);
    // Begin and end marks have to pair up, or the clip would stay open for whatever is drawn next.
    EXPECT_EQ(renderer_.openClips(), 0);
}

TEST_F(Drawing, CustomDrawingRunsInTheNodesSpaceOnTheMatrixStack) {
    Scene* scene = runScene();
    Node* field = Node::create();
    field->setScale(1.5f);
    field->setPosition(10, 0);
    scene->addChild(field);
    std::size_t depthInside = 0;
    field->addChild(CustomDrawNode::create([&](Renderer& r) {
        depthInside = r.matrixDepth();
        r.drawVertices(PrimitiveMode::LineLoop, {{0, 0}, {100, 0}, {100, 200}}, Color4F{1, 0, 0, 1});
        r.pushMatrix();
        // The new matrix works on a point before the field's does: (1, 1) becomes (2, 2), then (3,
        // 3) by the scale of 1.5, then (13, 3) by the position.
        r.multiplyMatrix(Mat4::fromAffine(AffineTransform{2, 0, 0, 2, 0, 0}));
        r.drawVertices(PrimitiveMode::Points, {{1, 1}}, Color4F{});
        // Undoes the push above. A callback has to leave the stack as deep as it found it, which
        // the depth of 1 after the frame confirms.
        r.popMatrix();
    }));
    frames(1);
    // One level for the base and one that carries the node's own transform while the callback
    // runs.
    EXPECT_EQ(depthInside, 2u);
    EXPECT_EQ(renderer_.matrixDepth(), 1u);
    const auto& c = renderer_.commands();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].mode, PrimitiveMode::LineLoop);
    ASSERT_EQ(c[0].points.size(), 3u);
    // 100 * 1.5 + 10 = 160 across and 200 * 1.5 = 300 up: the points are recorded in window space,
    // not in the node's.
    EXPECT_NEAR(c[0].points[2].x, 160, 1e-4);
    EXPECT_NEAR(c[0].points[2].y, 300, 1e-4);
    EXPECT_NEAR(c[1].points[0].x, 13, 1e-4);
    EXPECT_NEAR(c[1].points[0].y, 3, 1e-4);
}

class Labels : public SceneTest {
protected:
    // Writes a font small enough to lay out by hand. W has a box of 20 but an advance of 14, so
    // its picture sticks out past the pen; the space has an advance and an empty box. The page
    // picture lies beside the font file, which names it without a folder.
    void SetUp() override {
        SceneTest::SetUp();
        picture("fonts/test.png", 64, 64);
        // A: 10 wide, drawn 1 right of the pen, advance 11; V: 9 wide, advance 10; A then V kerns by -2.
        zolktest::writeText((dir_ / "fonts/test.fnt").string(),
                            "info face=\"Test Font\" size=16 bold=0\n"
                            "common lineHeight=16 base=13 scaleW=64 scaleH=64 pages=1\n"
                            "page id=0 file=\"test.png\"\n"
                            "chars count=3\n"
                            "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=11 page=0\n"
                            "char id=86 x=10 y=0 width=9 height=12 xoffset=0 yoffset=2 xadvance=10 page=0\n"
                            "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n"
                            "char id=87 x=20 y=0 width=20 height=12 xoffset=0 yoffset=2 xadvance=14 page=0\n"
                            "kernings count=1\n"
                            "kerning first=65 second=86 amount=-2\n");
    }
};

TEST_F(Labels, ContentSizeFollowsTheGlyphLayout) {
    struct Case {
        const char* text;
        float width, height;
    };
    // A line is as wide as the farther of two things: where the pen stops and where the last box
    // ends. For W the pen stops at 14 and the box at 20, so 20 counts. For "A A" the pen goes 11 +
    // 5 + 11 = 27.
    const Case cases[] = {
        {"A", 11, 16},                      // the advance
        {"AV", 19, 16},                     // 11 - 2 + 10
        {"VA", 21, 16},                     // no kerning this way round
        {"W", 20, 16},                      // the glyph reaches past its advance
        {"AV\nA", 19, 32},                  // two lines
        {"A A", 27, 16},                    // a space advances
        {"", 0, 0},        {"A?", 11, 16},  // a character the font lacks takes no room
    };
    LabelBMFont* label = LabelBMFont::create("A", "fonts/test.fnt");
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One label takes all the texts in turn, so a size left over from the text before would
        // show up as a failure.
        label->setString(c.text);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.height);
    }
}

TEST_F(Labels, GlyphsSitWhereTheFontPutsThem) {
    // The last argument is the image offset: it moves where glyphs are cut from the picture and
    // leaves their place in the label alone.
    LabelBMFont* label = LabelBMFont::create("AV", "fonts/test.fnt", 0, TextHAlignment::LEFT, Vec2(2, 3));
    const auto& glyphs = label->getGlyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    // Line top at y = 16; A's 12 high box starts 2 below it.
    EXPECT_EQ(glyphs[0].rect, Rect(1, 2, 10, 12));
    // The pen stands at 11 after the A, and the kerning of -2 pulls the V back to 9. Its bottom is
    // 16 - 2 - 12 = 2, as for the A.
    EXPECT_EQ(glyphs[1].rect, Rect(9, 2, 9, 12));
    // The font file has the V at (10, 0) in the picture.
    EXPECT_EQ(glyphs[1].textureRect, Rect(12, 3, 9, 12));  // shifted by the image offset
}

TEST_F(Labels, WrapsAtTheMaximumWidthAndAligns) {
    // On one line the text would need 19 + 5 + 11 = 35, more than the 25 allowed, so it breaks at
    // the space. The size then follows the longest line, 19, and neither the limit nor the space
    // at the break adds to it.
    LabelBMFont* label = LabelBMFont::create("AV A", "fonts/test.fnt", 25, TextHAlignment::RIGHT);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 19);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 32);
    // Right alignment pushes the short second line ("A", 11 wide) to the right edge.
    const auto& glyphs = label->getGlyphs();
    // The space yields no glyph, so index 2 is the A on the second line.
    ASSERT_EQ(glyphs.size(), 3u);
    // The line starts at 19 - 11 = 8, and the A is drawn 1 right of the pen.
    EXPECT_FLOAT_EQ(glyphs[2].rect.origin.x, 19 - 11 + 1);
    label->setAlignment(TextHAlignment::CENTER);
    // Centring halves the free room: (19 - 11) / 2 = 4. The label is laid out again at once, with
    // no frame needed.
    EXPECT_FLOAT_EQ(label->getGlyphs()[2].rect.origin.x, 4 + 1);
}

TEST_F(Labels, DrawsOneQuadPerGlyphAndBadFontsYieldNull) {
    Scene* scene = runScene();
    LabelBMFont* label = LabelBMFont::create("AVA", "fonts/test.fnt");
    label->setPosition(100, 100);
    scene->addChild(label);
    frames(1);
    EXPECT_EQ(renderer_.quads().size(), 3u);
    // A font that is absent and one that cannot be parsed both give null, so callers have to test
    // the result before using it.
    EXPECT_EQ(LabelBMFont::create("A", "fonts/missing.fnt"), nullptr);
    zolktest::writeText((dir_ / "fonts/broken.fnt").string(), "char id=65 x=zz\n");
    EXPECT_EQ(LabelBMFont::create("A", "fonts/broken.fnt"), nullptr);
}

class Particles : public SceneTest {
protected:
    // 0.1 s at 100 a second makes about 10 particles, well under the limit of 20, so the limit
    // never holds emission back. With a life of 0.2 s the last one is gone about 0.3 s after the
    // start. Tests change single fields of the returned copy.
    ParticleDescription sparks() {
        ParticleDescription d;
        d.maxParticles = 20;
        d.duration = 0.1f;
        d.particleLifespan = 0.2f;
        d.emissionRate = 100;
        d.hasEmissionRate = true;
        d.speed = 100;
        d.startParticleSize = 8;
        d.finishParticleSize = 2;
        d.startColor = {1, 1, 1, 1};
        d.finishColor = {1, 1, 1, 0};
        d.texturePath = picture("spark.png", 8, 8);
        return d;
    }
};

TEST_F(Particles, EmitAgeAndEndThenRemoveThemselves) {
    Scene* scene = runScene();
    ParticleSystem* system = ParticleSystem::createWithDescription(sparks());
    ASSERT_NE(system, nullptr);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    system->setAutoRemoveOnFinish(true);
    system->setPosition(300, 400);
    // Removal would otherwise drop the last reference, and the system is still read after it has
    // taken itself out of the scene.
    system->retain();
    scene->addChild(system, 3);
    frames(3);  // 0.05 s at 100 a second
    // 5 are due, but summed float steps can fall just short of the last one, so 4 is accepted too.
    EXPECT_GE(system->getParticleCount(), 4u);
    EXPECT_LE(system->getParticleCount(), 5u);
    EXPECT_EQ(renderer_.quads().size(), system->getParticleCount());
    frames(6);  // past 0.1 s: no more emission
    EXPECT_FALSE(system->isActive());
    const std::size_t peak = system->getParticleCount();
    // At 0.15 s emission is over and no particle has reached 0.2 s, so all that were emitted are
    // alive here.
    EXPECT_GE(peak, 9u);
    frames(6);
    EXPECT_LT(system->getParticleCount(), peak);
    // At 0.25 s the first particles have died, but the system has to stay in the scene while some
    // are left: the end of emission alone does not remove it.
    EXPECT_EQ(system->getParent(), scene);
    frames(10);  // every particle has lived its 0.2 s
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
    system->release();
}

TEST_F(Particles, GroupedParticlesMoveWithTheEmitter) {
    Scene* scene = runScene();
    ParticleDescription d = sparks();
    // Without speed the particles stay on the emitter, so their position shows the emitter's and
    // nothing else.
    d.speed = 0;
    d.duration = -1;
    ParticleSystem* system = ParticleSystem::createWithDescription(d);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    system->setPosition(100, 100);
    scene->addChild(system);
    frames(2);
    // With no particles out, the loop below would have nothing to check.
    ASSERT_FALSE(renderer_.quads().empty());
    // Particles born at x = 100 live 0.2 s, so they are still out in the next frame. They have to
    // turn up at 500 as well, not just those born after the move.
    system->setPosition(500, 100);
    frames(1);
    for (const auto& q : renderer_.quads()) {
        const Vec2 centre = q.transform.apply({4, 4});
        EXPECT_NEAR(centre.x, 500, 1e-3);
    }
}

TEST_F(Particles, DescriptionFileMakesASystemAndABadOneDoesNot) {
    // The description names the picture without a folder, and it has to be found next to the
    // description file.
    picture("particles/spark.png", 8, 8);
    zolktest::writeText(
        (dir_ / "particles/sparks.plist").string(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>maxParticles</key><real>12</real><key>duration</key><real>0.2</real>"
        "<key>particleLifespan</key><real>0.5</real><key>textureFileName</key><string>spark.png</string>"
        "</dict></plist>\n");
    ParticleSystem* system = ParticleSystem::create("particles/sparks.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 12);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 24);  // 12 over a 0.5 s life
    ASSERT_NE(system->getTexture(), nullptr);
    // Cut off in the middle of a key, so it cannot be parsed. Like the file that does not exist,
    // it gives null and not a half-filled system.
    zolktest::writeText((dir_ / "particles/bad.plist").string(), "<plist><dict><key>maxParticles");
    EXPECT_EQ(ParticleSystem::create("particles/bad.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("particles/none.plist"), nullptr);
}

// ---- Nodes of bad files ----

class BadFiles : public SceneTest {};

// Many nodes of one bad file, as a run makes them: the file is named once in the log, by the loader
// that found it bad, and nothing else repeats it.
TEST_F(BadFiles, NodesOfABadFileLeaveOneLineNamingIt) {
    // Two kinds of bad file follow. The broken ones cannot be parsed and give no node. The
    // pageless and pictureless ones parse well but name a picture that does not exist, so they
    // give a node without a texture.
    zolktest::writeText((dir_ / "fonts/broken.fnt").string(), "char id=65 x=zz\n");
    zolktest::writeText((dir_ / "fonts/pageless.fnt").string(),
                        "common lineHeight=16 base=13 scaleW=64 scaleH=64 pages=1\n"
                        "page id=0 file=\"gone.png\"\n"
                        "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=11 page=0\n");
    zolktest::writeText((dir_ / "particles/broken.plist").string(), "<plist><dict><key>maxParticles");
    zolktest::writeText((dir_ / "particles/pictureless.plist").string(),
                        "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>4</integer>"
                        "<key>textureFileName</key><string>gone-spark.png</string></dict></plist>");
    Sprite* kept = Sprite::create(picture("kept.png", 5, 5));
    ASSERT_NE(kept, nullptr);
    kept->retain();  // across the pool drains below
    // Drops what the set-up may have logged, since the last check counts all the lines.
    LogCapture::clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Sprite::create("missing.png"), nullptr);
        // A failed change returns false and keeps the old picture, which the size of 5 by 5 after
        // the loop confirms.
        EXPECT_FALSE(kept->setTexture("missing.png"));
        Animation::create()->addSpriteFrameWithFile("missing.png");
        EXPECT_EQ(LabelBMFont::create("A", "fonts/broken.fnt"), nullptr);
        LabelBMFont* unseen = LabelBMFont::create("A", "fonts/pageless.fnt");
        ASSERT_NE(unseen, nullptr);
        EXPECT_EQ(unseen->getContentSize(), Size(11, 16));  // laid out, drawn without a picture
        EXPECT_EQ(ParticleSystem::create("particles/broken.plist"), nullptr);
        ParticleSystem* dark = ParticleSystem::create("particles/pictureless.plist");
        ASSERT_NE(dark, nullptr);
        EXPECT_EQ(dark->getTexture(), nullptr);
        // Lets go of this round's nodes, so the next round makes new ones and the single log line
        // cannot depend on an earlier node still being alive.
        AutoreleasePool::current().clear();
    }
    EXPECT_EQ(kept->getContentSize(), Size(5, 5));
    kept->release();
    // missing.png is asked for nine times, by three calls in three rounds, and still has to be
    // logged once.
    for (const char* file : {"missing.png", "broken.fnt", "gone.png", "broken.plist", "gone-spark.png"})
        EXPECT_EQ(LogCapture::count(file), 1)
            << file << ": " << ::testing::PrintToString(LogCapture::lines());
    // A file that parses is not the one at fault, so the log names the picture it asks for
    // instead.
    EXPECT_EQ(LogCapture::count("pageless.fnt"), 0);
    EXPECT_EQ(LogCapture::count("pictureless.plist"), 0);
    // Five bad names and five lines: no other message was logged on the way.
    EXPECT_EQ(LogCapture::lines().size(), 5u);
}

}  // namespace
