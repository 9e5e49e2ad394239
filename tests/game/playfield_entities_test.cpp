// The playfield's entities on a real Box2D world: ids, contact lists, the blades' motion, the marker and
// the border.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Classes/GLES-Render.h"
#include "tests/game/playfield_fixture.h"

namespace playfield_test {
namespace {

using Game::ContactingEntity;
using Game::EntityTypes::types;

// Each comparison adds 0 or 1. With touchingOnly set, records whose boxes merely overlap are left
// out; without it they count too, so a result of 0 then means that Box2D made no contact at all.
int countOf(const std::vector<ContactingEntity>& list, types type, bool touchingOnly = false) {
    int n = 0;
    for (const auto& c : list) n += c.entity->getType() == type && (!touchingOnly || c.touching);
    return n;
}

// Reads the first fixture only, and fits blades and the marker, whose shapes are circles. For a
// chain or polygon, m_radius is just the thin skin around the shape.
float radiusOf(Game::Entity& entity) { return entity.getBody()->GetFixtureList()->GetShape()->m_radius; }

// A playfield takes six ids in a fixed order: the border, blades 0 to 3, then the marker. The
// numbers are compared with the first one seen, because earlier tests in the same process have
// already used some. The second playfield therefore begins at first + 6 with its border and ends
// at first + 11 with its marker.
TEST_F(PlayfieldTest, EntitiesTakeConsecutiveIdsAcrossPlayfields) {
    makeLevel();
    const int first = level->getBorder().lock()->getId();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(first + 1 + i, blade(i).getId());
    EXPECT_EQ(first + 5, marker().getId());

    makeLevel();  // the play scene builds a new playfield each time it is entered
    EXPECT_EQ(first + 6, level->getBorder().lock()->getId());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(first + 7 + i, blade(i).getId());
    EXPECT_EQ(first + 11, marker().getId());
}

TEST_F(PlayfieldTest, FirstPlayfieldOfAProcessIsNumberedFromZero) {
    // A fresh process of this program (the thread-safe style re-runs it) has made no entity yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process and reports through its exit code, since expectations
    // that fail there would not reach the parent. Two playfields of six entities must give the ids
    // 0 to 11 in order. On a mismatch the ids go to stderr, which gtest shows with the failure,
    // and _Exit then leaves without running destructors.
    EXPECT_EXIT(
        {
            std::vector<int> ids;
            for (int round = 0; round < 2; ++round) {
                makeLevel();
                ids.push_back(level->getBorder().lock()->getId());
                for (int i = 0; i < 4; ++i) ids.push_back(blade(i).getId());
                ids.push_back(marker().getId());
            }
            bool inOrder = true;
            for (int i = 0; i < 12; ++i) inOrder &= ids[static_cast<std::size_t>(i)] == i;
            if (!inOrder) {
                for (int id : ids) fprintf(stderr, "%d ", id);
                fprintf(stderr, "\n");
            }
            std::_Exit(inOrder ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Contact handling gets from a body back to its entity through the user data, so the link has to
// hold in both directions. The count of 6 is the border, four blades and the marker, and shows
// that the world has no further bodies.
TEST_F(PlayfieldTest, EveryBodyCarriesItsEntity) {
    makeLevel();
    int bodies = 0;
    for (b2Body* body = world().GetBodyList(); body != nullptr; body = body->GetNext(), ++bodies) {
        auto* entity = reinterpret_cast<Game::Entity*>(body->GetUserData().pointer);
        ASSERT_NE(nullptr, entity);
        EXPECT_EQ(body, entity->getBody());
    }
    EXPECT_EQ(6, bodies);
}

// A contact record exists from the moment the broad phase pairs two boxes, so code that wants a
// real hit must look at the touching flag. The radii add up to 2.2917 m: at a distance of 2.35 m
// the pair is listed but apart, and at 2.0 m it touches.
TEST_F(PlayfieldTest, ContactsAreListedBeforeTheyTouch) {
    makeLevel();
    parkAll();
    marker().show();
    marker().moveTo(b2Vec2(5.0f, 6.0f));
    // Radii 1.25 + 1.0417: 2.35 m apart the fattened boxes overlap but the circles do not.
    park(blade(0), b2Vec2(7.35f, 6.0f));
    step();
    step();

    std::vector<ContactingEntity> contacts;
    ASSERT_TRUE(blade(0).getContactingEntities(&contacts));
    ASSERT_EQ(1u, contacts.size());
    EXPECT_EQ(&marker(), contacts[0].entity);
    EXPECT_FALSE(contacts[0].touching);

    park(blade(0), b2Vec2(7.0f, 6.0f));
    step();
    // The method appends, so without this the earlier record would stay in front and contacts[0]
    // would still be the one that does not touch.
    contacts.clear();
    ASSERT_TRUE(blade(0).getContactingEntities(&contacts));
    ASSERT_EQ(1u, contacts.size());
    EXPECT_TRUE(contacts[0].touching);
    // The marker sees the same contact from its side.
    std::vector<ContactingEntity> fromMarker;
    ASSERT_TRUE(marker().getContactingEntities(&fromMarker));
    EXPECT_EQ(&blade(0), fromMarker[0].entity);
    EXPECT_TRUE(fromMarker[0].touching);
}

// The result tells whether the vector holds anything after the call, not whether the call added
// something. A caller that reuses a vector has to clear it first, or records from before make the
// answer true.
TEST_F(PlayfieldTest, ContactListAppendsToWhatTheVectorHolds) {
    makeLevel();
    parkAll();
    step();
    Game::Entity* border = level->getBorder().lock().get();
    // Only fills the constructor's parameter; the checks below never read it.
    b2WorldManifold none;

    std::vector<ContactingEntity> empty;
    EXPECT_FALSE(blade(2).getContactingEntities(&empty)) << "a body without contacts and an empty vector";
    EXPECT_TRUE(empty.empty());

    std::vector<ContactingEntity> held{ContactingEntity(border, true, none)};
    EXPECT_TRUE(blade(2).getContactingEntities(&held)) << "records already held count";
    ASSERT_EQ(1u, held.size());
    EXPECT_EQ(border, held[0].entity);

    park(blade(2), b2Vec2(1.0f, 12.0f));  // over the left wall
    step();
    step();
    EXPECT_TRUE(blade(2).getContactingEntities(&held));
    // The held record stays first and the new wall contact follows it, so the size grows from 1 to
    // 2.
    ASSERT_EQ(2u, held.size());
    EXPECT_EQ(border, held[0].entity);
    EXPECT_TRUE(held[1].touching);
    EXPECT_EQ(Game::EntityTypes::border, held[1].entity->getType());
}

TEST_F(PlayfieldTest, FiltersKeepBladesApartAndTheMarkerOutOfTheWalls) {
    makeLevel();
    parkAll();
    // Blades 0 and 1 on top of each other against the left wall, the marker on them and on the wall.
    park(blade(0), b2Vec2(1.0f, 10.0f));
    park(blade(1), b2Vec2(1.0f, 10.0f));
    marker().show();
    marker().moveTo(b2Vec2(0.3f, 10.0f));
    step();
    step();

    std::vector<ContactingEntity> bladeList;
    blade(0).getContactingEntities(&bladeList);
    // Counts records that do not touch as well, so it shows that the two blades are not even
    // paired, although they lie on the same spot.
    EXPECT_EQ(0, countOf(bladeList, Game::EntityTypes::saw));
    EXPECT_EQ(1, countOf(bladeList, Game::EntityTypes::border, true));
    EXPECT_EQ(1, countOf(bladeList, Game::EntityTypes::marker, true));

    std::vector<ContactingEntity> markerList;
    marker().getContactingEntities(&markerList);
    // No record with the border at all, which is what lets a finger drag the marker up to the
    // window's edge and beyond.
    EXPECT_EQ(0, countOf(markerList, Game::EntityTypes::border));
    EXPECT_EQ(2, countOf(markerList, Game::EntityTypes::saw, true));
}

TEST_F(PlayfieldTest, BladeInACornerMeetsBothWallsAndSparksTwice) {
    makeLevel();
    parkAll();
    // Taken from the body so that the blade rests exactly on both walls whatever its picture
    // measures. Box2D gives chain shapes a thin skin, so a circle at exactly its radius from an
    // edge counts as touching.
    const float r = radiusOf(blade(3));
    park(blade(3), b2Vec2(r, r));  // resting on both edges of the bottom-left corner
    step();
    step();
    std::vector<ContactingEntity> contacts;
    blade(3).getContactingEntities(&contacts);
    // The border is one entity with one chain, but Box2D makes a separate contact for each edge of
    // a chain. The corner therefore gives two records that name the same entity.
    ASSERT_EQ(2, countOf(contacts, Game::EntityTypes::border, true));

    // Counted beforehand so that only the sparks of this single update are measured: one particle
    // system for each touching contact.
    const std::size_t sparksBefore = childrenAtZ(level->getNode(), 3).size();
    blade(3).update(kFrame);
    const auto sparks = childrenAtZ(level->getNode(), 3);
    ASSERT_EQ(sparksBefore + 2, sparks.size());
    for (engine::Node* node : sparks) {
        auto* system = dynamic_cast<engine::ParticleSystem*>(node);
        ASSERT_NE(nullptr, system);
        EXPECT_EQ(engine::ParticleSystem::PositionType::GROUPED, system->getPositionType());
        // Nobody else removes the sparks, so each system must take itself off the node when it has
        // finished.
        EXPECT_TRUE(system->isAutoRemoveOnFinish());
        // At the contact points, in model points: on the two walls near the corner.
        const engine::Vec2 at = system->getPosition();
        // A point on the left wall has x near 0 and one on the bottom wall has y near 0. The
        // tolerance of 1.5 model points is about 0.02 m at 72 points per metre.
        EXPECT_TRUE(std::fabs(at.x) < 1.5f || std::fabs(at.y) < 1.5f) << at.x << "," << at.y;
    }
    EXPECT_EQ(2, effectCount("Metallic Swoosh and Bash 1.ogg"));
}

TEST_F(PlayfieldTest, ContactThatDoesNotTouchMakesNoEffect) {
    makeLevel();
    parkAll();
    park(blade(0), b2Vec2(1.3f, 10.0f));  // 0.05 m off the wall: boxes overlap, circles do not
    step();
    step();
    std::vector<ContactingEntity> contacts;
    blade(0).getContactingEntities(&contacts);
    // Both counts are preconditions: a pair must be listed, yet not touching, or the missing
    // sparks below would prove nothing about the touching flag.
    ASSERT_EQ(1, countOf(contacts, Game::EntityTypes::border));
    ASSERT_EQ(0, countOf(contacts, Game::EntityTypes::border, true));
    blade(0).update(kFrame);
    EXPECT_TRUE(childrenAtZ(level->getNode(), 3).empty());
    EXPECT_EQ(0, effectCount("Metallic"));
}

TEST_F(PlayfieldTest, BrokenContactsAreReportedAndLeftOut) {
    makeLevel();
    parkAll();
    // A body that no entity made, on blade 0.
    b2BodyDef def;
    // The definition sets no user data, so the pointer stays 0, which is the broken state wanted
    // here.
    def.position.Set(5.0f, 12.0f);
    b2Body* stray = world().CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    // Box2D lets two fixtures meet only if each one's mask covers the other's category. These bits
    // are chosen so that the stray circle pairs with a blade; changing the blades' filter means
    // changing them as well.
    fixture.filter.categoryBits = 0x0010;
    fixture.filter.maskBits = 0x0020;
    stray->CreateFixture(&fixture);
    park(blade(0), b2Vec2(5.0f, 12.0f));
    step();

    std::vector<ContactingEntity> contacts;
    // The faulty contact is reported and skipped, so the vector stays empty and the result is
    // false.
    EXPECT_FALSE(blade(0).getContactingEntities(&contacts));
    EXPECT_TRUE(contacts.empty());
    EXPECT_EQ(
        1, engine::LogCapture::count(
               "Assert failed: Body without user data was found. All bodies should have proper user data."));
    // Counts the line that gives the assertion's place, so it also shows that the method has
    // asserted exactly once so far.
    EXPECT_EQ(1, engine::LogCapture::count("Classes/Entities.cpp function:getContactingEntities line:"));
    // Its contact goes with it, so the second half of the test meets only the wall.
    world().DestroyBody(stray);

    // A body whose user data names another entity: the contact does not hold the asker.
    park(blade(0), b2Vec2(1.0f, 12.0f));  // on the left wall
    step();
    step();
    // The cast to Entity comes first because readers turn the number back into an Entity pointer;
    // the address of a derived object need not be the same. With blade 1 named as the owner,
    // neither side of the wall contact is blade 0, the one asking.
    blade(0).getBody()->GetUserData().pointer =
        reinterpret_cast<uintptr_t>(static_cast<Game::Entity*>(&blade(1)));
    contacts.clear();
    EXPECT_FALSE(blade(0).getContactingEntities(&contacts));
    // Put back before anything else looks up this body's entity, as it would otherwise be taken
    // for blade 1.
    blade(0).getBody()->GetUserData().pointer =
        reinterpret_cast<uintptr_t>(static_cast<Game::Entity*>(&blade(0)));
    EXPECT_EQ(
        1, engine::LogCapture::count("Assert failed: Contact don't contains the object itself. Major bug."));
    EXPECT_TRUE(blade(0).getContactingEntities(&contacts)) << "restored, the wall is listed again";
}

// The playfield uses kinds 0 to 3. Kind 7 must not read past the tables, and gets the first kind's
// start at (2, 2), its 180-point picture and so its radius: 180 / 2 / 72 = 1.25 m.
TEST_F(PlayfieldTest, UnknownKindLooksAndStartsLikeTheFirst) {
    makeLevel();
    auto odd = std::make_shared<Game::Saw>(level, 7u);
    EXPECT_EQ(b2Vec2(2.0f, 2.0f), odd->getBody()->GetPosition());
    EXPECT_NEAR(1.25f, radiusOf(*odd), 1e-4f);
    EXPECT_EQ(engine::Size(180, 180), odd->getSprite()->getContentSize());
}

// The bodies take their size from the picture table and not from the loaded texture, so a lost
// file does not change how the game plays. The widths of 160 and 150 points still give 160 / 2 /
// 72 = 1.1111 m and 150 / 2 / 72 = 1.0417 m.
TEST_F(PlayfieldTest, MissingPicturesKeepTheTableSizes) {
    std::filesystem::remove(assets.file("textures/zolk/2_160_0_v2.png"));
    std::filesystem::remove(assets.file("textures/marker/cursor2.png"));
    makeLevel();
    EXPECT_NEAR(1.1111f, radiusOf(blade(1)), 1e-4f);
    EXPECT_NEAR(1.0417f, radiusOf(marker()), 1e-4f);
    EXPECT_GE(engine::LogCapture::count("did not load"), 2);
}

// A window of 0 x 0 gives a wall height of 0, from which no chain can be built. The border entity
// and its body still exist, but the body has no fixture, so code that reads the border's shape
// must check for null.
TEST_F(PlayfieldTest, WindowWithoutSizeBuildsAPlayfieldWithoutWalls) {
    useWindow(0, 0);
    makeLevel();
    auto border = level->getBorder().lock();
    EXPECT_EQ(0.0f, border->getHeight());
    EXPECT_EQ(nullptr, border->getBody()->GetFixtureList());
    EXPECT_EQ(1, engine::LogCapture::count("leaves no room for walls"));
}

// Without a layer the playfield still owns a node to hang its sprites on, and it can be started
// and stepped; the missing layer is only reported.
TEST_F(PlayfieldTest, PlayfieldWithoutLayerStillPlays) {
    level = Game::Level::create(nullptr);
    EXPECT_EQ(1, engine::LogCapture::count("no layer given"));
    ASSERT_NE(nullptr, level->getNode());
    level->start();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(level->isRunning());
}

// Each component becomes plus or minus half the speed, so speed 3 gives 1.5 on each axis and a
// vector about 2.12 long. The cases on the axes pin the ties: x counts as positive only above 0,
// and a y of 0 turns negative when x is positive and positive otherwise. That is why (5, 0) goes
// to (+, -) while (0, 0) and (-5, 0) go to (-, +). The last case shows that even 1e-9 counts as
// positive, with no dead zone.
TEST_F(PlayfieldTest, VelocitySnapsToTheDiagonalOfItsQuadrant) {
    const struct {
        b2Vec2 velocity;
        b2Vec2 diagonal;
    } cases[] = {
        {{3, 1}, {0.5f, 0.5f}},      {{1, -3}, {0.5f, -0.5f}}, {{-2, -2}, {-0.5f, -0.5f}},
        {{-1, 4}, {-0.5f, 0.5f}},    {{0, 0}, {-0.5f, 0.5f}},  {{5, 0}, {0.5f, -0.5f}},
        {{0, 5}, {-0.5f, 0.5f}},     {{-5, 0}, {-0.5f, 0.5f}}, {{0, -5}, {-0.5f, -0.5f}},
        {{1e-9f, 0}, {0.5f, -0.5f}},
    };
    makeLevel();
    parkAll();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "velocity (" << c.velocity.x << ", " << c.velocity.y << ")");
        const b2Vec2 snapped = Game::Saw::snapToDiagonal(c.velocity, 3.0f);
        EXPECT_FLOAT_EQ(3.0f * c.diagonal.x, snapped.x);
        EXPECT_FLOAT_EQ(3.0f * c.diagonal.y, snapped.y);

        // The blade's own frame does the same at its nominal speed (2 m/s after placement).
        blade(1).getBody()->SetLinearVelocity(c.velocity);
        // A dt of 0 keeps the speed at 2, since each update adds time to it; both components then
        // have size 1.
        blade(1).update(0.0f);
        const b2Vec2 v = blade(1).getBody()->GetLinearVelocity();
        EXPECT_FLOAT_EQ(2.0f * c.diagonal.x, v.x);
        EXPECT_FLOAT_EQ(2.0f * c.diagonal.y, v.y);
    }
}

// In state 0 the speed grows by dt each frame, and from 5 s on, in state 1, by 0.7 dt. With dt
// 0.25 the change comes after 20 frames at a speed of 2 + 5 = 7, and the frame after that gives
// 7.175. With dt 0.7 it takes 8 frames, as 7 reach only 4.9 s, and the speed is then about 7.6.
TEST_F(PlayfieldTest, SpeedUpAddsDtUntilFiveSecondsThenSevenTenths) {
    makeLevel();
    parkAll();
    for (float dt : {0.25f, 1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 0.7f}) {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        Game::Saw& saw = blade(2);
        // The same blade serves each dt, so its speed, elapsed time and state must be set back
        // first. It is parked afterwards because this call also moves it to its start.
        saw.moveToInitialPosition();
        park(saw, b2Vec2(5.0f, 10.0f));
        float expected = 2.0f;
        int frames = 0;
        // The frame limit keeps the test from hanging if the state never changes; the smallest dt,
        // 1/60, needs about 300 frames.
        while (saw.getState() == 0 && frames < 1000) {
            const float before = saw.getSpeed();
            saw.update(dt);
            ++frames;
            expected = before + dt;  // also in the frame that reaches 5 s
            ASSERT_FLOAT_EQ(expected, saw.getSpeed()) << "frame " << frames;
            ASSERT_EQ(saw.getElapsed() >= 5.0f ? 1 : 0, saw.getState());
        }
        ASSERT_EQ(1, saw.getState());
        EXPECT_GE(saw.getElapsed(), 5.0f);
        EXPECT_LT(saw.getElapsed() - dt, 5.0f) << "the regime changes in the first frame at 5 s";
        for (int i = 0; i < 3; ++i) {
            const float before = saw.getSpeed();
            saw.update(dt);
            // The step is computed in double and then rounded to float. The comparison is exact,
            // so the same sum done in float could miss by the last bit.
            EXPECT_EQ(static_cast<float>(static_cast<double>(before) + 0.7 * static_cast<double>(dt)),
                      saw.getSpeed());
            EXPECT_EQ(1, saw.getState());
        }
    }
}

TEST_F(PlayfieldTest, MoveToInitialPositionResetsSpeedAndRegimeButNotVelocity) {
    makeLevel();
    parkAll();
    Game::Saw& saw = blade(0);
    // Twelve half seconds make 6 s, which is past the change at 5 s.
    for (int i = 0; i < 12; ++i) saw.update(0.5f);
    ASSERT_EQ(1, saw.getState());
    saw.getBody()->SetLinearVelocity(b2Vec2(3.0f, -4.0f));

    saw.moveToInitialPosition();
    EXPECT_EQ(0, saw.getState());
    EXPECT_EQ(0.0f, saw.getElapsed());
    EXPECT_EQ(2.0f, saw.getSpeed());
    // The body keeps its old velocity, so a caller that wants the blade to set off in a new
    // direction has to set one itself, as start() does.
    EXPECT_EQ(b2Vec2(3.0f, -4.0f), saw.getBody()->GetLinearVelocity());
    EXPECT_EQ(b2Vec2(2.0f, 2.0f), saw.getBody()->GetPosition());
    // The sprite moves at once, without waiting for an update: 2 m at 72 points per metre is 144.
    EXPECT_EQ(engine::Vec2(144.0f, 144.0f), saw.getSprite()->getPosition());
}

// Seeding twice with the same value lets the test replay the draws that start() made: x, then y,
// for each blade in turn. An extra lrand48 call in start(), or another order, shifts the sequence
// and fails here.
TEST_F(PlayfieldTest, StartGivesARandomDirectionAtTheNominalSpeed) {
    makeLevel();
    srand48(20240611);
    level->start();
    srand48(20240611);
    for (int i = 0; i < 4; ++i) {
        // lrand48 gives 0 up to 2^31 - 1, so this maps a draw into the range from -0.5 to 0.5. A
        // draw of 1610612736, for example, is 0.75 of the range and becomes 0.25.
        const float x = static_cast<float>(lrand48()) / 2147483648.0f - 0.5f;
        const float y = static_cast<float>(lrand48()) / 2147483648.0f - 0.5f;
        b2Vec2 expected(x, y);
        expected.Normalize();
        const b2Vec2 v = blade(i).getBody()->GetLinearVelocity();
        EXPECT_NEAR(2.0f, v.Length(), 1e-5f);
        EXPECT_FLOAT_EQ(2.0f * expected.x, v.x) << "blade " << i;
        EXPECT_FLOAT_EQ(2.0f * expected.y, v.y) << "blade " << i;
    }
}

// A window in points with the wall height expected for it in metres.
struct WindowCase {
    float width, height, borderHeight;
};

class PlayfieldWindowTest : public PlayfieldTest, public testing::WithParamInterface<WindowCase> {};

// The playfield is always 10 m wide, so its height follows from the window's shape alone: 1280 /
// 720 * 10 = 17.7778 m.
TEST_P(PlayfieldWindowTest, BorderFollowsTheWindowAndBladesStartAgainstIt) {
    const WindowCase c = GetParam();
    useWindow(c.width, c.height);
    makeLevel();
    auto border = level->getBorder().lock();
    EXPECT_NEAR(c.borderHeight, border->getHeight(), 1e-4f);

    // The loop runs through the window's four corners, in metres.
    auto* chain = static_cast<b2ChainShape*>(border->getBody()->GetFixtureList()->GetShape());
    // The cast above is unchecked, so the type is asserted before the chain's own members are
    // read.
    ASSERT_EQ(b2Shape::e_chain, chain->GetType());
    const float h = border->getHeight();
    // Looks for each corner anywhere in the chain, so neither the starting point nor the direction
    // matters. A Box2D loop stores its first vertex again at the end, which this search also
    // tolerates.
    for (b2Vec2 corner : {b2Vec2(0, 0), b2Vec2(10, 0), b2Vec2(10, h), b2Vec2(0, h)}) {
        bool found = false;
        for (int i = 0; i < chain->m_count; ++i) found |= chain->m_vertices[i] == corner;
        EXPECT_TRUE(found) << corner.x << "," << corner.y;
    }

    // The positions are compared exactly, so the product is formed in double and rounded to float
    // just once. For a height of 17.7778 m it is about 14.2222.
    const float high = static_cast<float>(0.8 * static_cast<double>(h));
    const b2Vec2 starts[4] = {{2, 2}, {8, high}, {8, 2}, {2, high}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(starts[i], blade(i).getBody()->GetPosition()) << "blade " << i;
        EXPECT_FLOAT_EQ(starts[i].x * 72.0f, blade(i).getSprite()->getPositionX());
        EXPECT_FLOAT_EQ(starts[i].y * 72.0f, blade(i).getSprite()->getPositionY());
    }
    // The node maps model points onto the window by its width.
    EXPECT_FLOAT_EQ(c.width / 720.0f, level->getNode()->getScaleX());
}

// Two window shapes, each in two sizes: the sizes of one shape must give the same height in
// metres, while only the node's scale differs.
INSTANTIATE_TEST_SUITE_P(Windows, PlayfieldWindowTest,
                         testing::Values(WindowCase{720, 1280, 17.7778f}, WindowCase{1080, 1920, 17.7778f},
                                         WindowCase{720, 1440, 20.0f}, WindowCase{540, 1080, 20.0f}),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                             // Names such as 720x1280 use letters and digits only, as gtest
                             // requires of parameter names.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

// A radius is half the picture's width at 72 points per metre: 180 points give 1.25 m, 114 give
// 0.7917 m, and the marker's 150 give 1.0417 m.
TEST_F(PlayfieldTest, BodiesAreSizedByTheirPictures) {
    makeLevel();
    const float radii[4] = {1.25f, 1.1111f, 1.0139f, 0.7917f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(radii[i], radiusOf(blade(i)), 1e-4f) << "blade " << i;
    EXPECT_NEAR(1.0417f, radiusOf(marker()), 1e-4f);
    // Box2D makes no contacts between two bodies that are both not dynamic, and the border is
    // static, so the body types matter as much as the sizes.
    EXPECT_EQ(b2_dynamicBody, marker().getBody()->GetType());
    EXPECT_EQ(b2_staticBody, level->getBorder().lock()->getBody()->GetType());
}

TEST_F(PlayfieldTest, BladeSpritesSpinAroundAClippedOverlay) {
    makeLevel();
    Game::Saw& saw = blade(1);
    engine::Sprite* root = saw.getSprite();
    EXPECT_EQ(level->getNode(), root->getParent());
    EXPECT_EQ(1, root->getLocalZOrder());
    EXPECT_EQ(engine::Size(160, 160), root->getContentSize());
    ASSERT_NE(nullptr, saw.getClipper());
    EXPECT_FLOAT_EQ(0.9f, saw.getClipper()->getAlphaThreshold());
    EXPECT_NE(nullptr, saw.getClipper()->getStencil());

    // The spin starts with the first frame, which adds no time; 15 frames of time follow it.
    const float before = root->getRotation();
    for (int i = 0; i < 16; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    // Fifteen frames of 1/60 s are a quarter of a second, which is a quarter turn. The rotation is
    // measured from its value before the first frame, so any starting angle will do.
    EXPECT_NEAR(before + 90.0f, root->getRotation(), 0.5f) << "a turn a second, clockwise";
}

TEST_F(PlayfieldTest, HiddenMarkerHasNoContacts) {
    makeLevel();
    parkAll();
    park(blade(0), b2Vec2(5.0f, 5.0f));  // right on the hidden marker
    step();
    step();
    std::vector<ContactingEntity> contacts;
    EXPECT_FALSE(blade(0).getContactingEntities(&contacts));
    // Reusing the vector is valid only because the first call left it empty; a record in it would
    // make this call return true.
    EXPECT_FALSE(marker().getContactingEntities(&contacts));

    level->start();
    // Parked again because start() gives the blades a velocity, and this one has to lie on the
    // marker's spot for the run to be put to the test.
    park(blade(0), b2Vec2(5.0f, 5.0f));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(level->isRunning()) << "a blade crossing the hidden marker ends nothing";
    EXPECT_TRUE(childrenAtZ(level->getNode(), 2).empty()) << "no blood";
}

// Touch points are model points, and dividing by 72 gives metres: (360, 720) becomes (5, 10). A
// move only shifts the body, while the beginning of a touch also shows the sprite and enables the
// body.
TEST_F(PlayfieldTest, MarkerShowsMovesHidesAndResets) {
    makeLevel();
    Game::Marker& m = marker();
    EXPECT_FALSE(m.getSprite()->isVisible());
    EXPECT_FALSE(m.getBody()->IsEnabled());
    EXPECT_EQ(4, m.getSprite()->getLocalZOrder());
    EXPECT_EQ(b2Vec2(5.0f, 5.0f), m.getBody()->GetPosition());

    level->onToucheMoved(engine::Vec2(360.0f, 720.0f));  // outside a run: the hidden marker moves
    EXPECT_EQ(b2Vec2(5.0f, 10.0f), m.getBody()->GetPosition());
    EXPECT_FALSE(m.getBody()->IsEnabled());

    level->onToucheBegan(engine::Vec2(72.0f, 144.0f));
    EXPECT_TRUE(m.getSprite()->isVisible());
    EXPECT_TRUE(m.getBody()->IsEnabled());
    EXPECT_EQ(b2Vec2(1.0f, 2.0f), m.getBody()->GetPosition());
    // The sprite is checked after an update, which is where it takes over the body's position.
    m.update(kFrame);
    EXPECT_EQ(engine::Vec2(72.0f, 144.0f), m.getSprite()->getPosition());

    // At the window's edge the marker stands half beyond the wall, and the wall leaves it there.
    parkAll();
    level->onToucheBegan(engine::Vec2(0.0f, 700.0f));
    for (int i = 0; i < 10; ++i) step();
    // After ten steps the body has neither moved nor gained speed, so the wall exerts no push on
    // it.
    EXPECT_EQ(0.0f, m.getBody()->GetPosition().x);
    EXPECT_EQ(b2Vec2(0.0f, 0.0f), m.getBody()->GetLinearVelocity());

    // Gives reset() a velocity to clear. Hiding comes first, so the checks below also show that
    // resetting does not bring the marker back.
    m.getBody()->SetLinearVelocity(b2Vec2(1.0f, 1.0f));
    m.hide();
    m.reset();
    EXPECT_FALSE(m.getSprite()->isVisible()) << "reset keeps it hidden";
    EXPECT_FALSE(m.getBody()->IsEnabled());
    EXPECT_EQ(b2Vec2(5.0f, 5.0f), m.getBody()->GetPosition());
    EXPECT_EQ(b2Vec2(0.0f, 0.0f), m.getBody()->GetLinearVelocity());
}

TEST_F(PlayfieldTest, DebugDrawDrawsTheWorldThroughTheEngineRenderer) {
    useWindow(1080, 1920);
    makeLevel();
    ASSERT_NE(nullptr, level->getDebugRenderer());
    EXPECT_EQ(static_cast<uint32>(b2Draw::e_shapeBit), level->getDebugRenderer()->GetFlags())
        << "shapes only";
    engine::RecordingRenderer renderer;
    // The director now points at a local object, so it has to be set back to null before the test
    // returns.
    engine::Director::getInstance()->setRenderer(&renderer);
    renderer.beginFrame(engine::Size(1080, 1920));
    const std::size_t depth = renderer.matrixDepth();
    // The world is drawn under the node's transform, so the recorded points are already in window
    // points. The matrix depth is compared before and after, as an unbalanced push would distort
    // whatever is drawn next.
    renderer.drawCustom(engine::Mat4::fromAffine(level->getNode()->getNodeToWorldTransform()),
                        [&](engine::Renderer&) { level->debugDraw(); });
    EXPECT_EQ(depth, renderer.matrixDepth());
    renderer.endFrame();
    engine::Director::getInstance()->setRenderer(nullptr);

    // Blade 0 (2, 2) m is 144 model points, 216 window points on a 1080-wide window.
    bool bladeFilled = false, topWall = false;
    for (const auto& command : renderer.commands()) {
        if (command.kind != engine::RecordingRenderer::Kind::Vertices) continue;
        // A filled circle arrives as a fan of 16 points spread evenly round it, so their average
        // is the centre.
        if (command.mode == engine::PrimitiveMode::TriangleFan && command.points.size() == 16) {
            engine::Vec2 centre;
            for (const auto& p : command.points) centre += p * (1.0f / 16.0f);
            bladeFilled |= centre.distance(engine::Vec2(216.0f, 216.0f)) < 0.5f;
            EXPECT_FLOAT_EQ(0.5f, command.vertexColor.a);
        }
        if (command.mode == engine::PrimitiveMode::Lines && command.points.size() == 2) {
            // The wall height in metres, times 72 points per metre, times the node's scale of 1080
            // / 720 = 1.5, comes to 1920, the top of the window. Both ends of the line must lie
            // there, which rules out the side walls.
            const float top = 17.7778f * 72.0f * 1.5f;
            topWall |=
                std::fabs(command.points[0].y - top) < 0.5f && std::fabs(command.points[1].y - top) < 0.5f;
        }
    }
    EXPECT_TRUE(bladeFilled);
    EXPECT_TRUE(topWall);
}

}  // namespace
}  // namespace playfield_test
