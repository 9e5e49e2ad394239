// A run on the playfield from its first touch to its end: the timer, the blade contact with its blood,
// the finger lift, the orders of sounds and calls, and a long run against the walls.

#include <cmath>
#include <cstdlib>

#include "platform/engine/resources/TextureCache.h"
#include "tests/game/playfield_fixture.h"

namespace playfield_test {
namespace {

// The log line is counted to show how often a run was booked. SetUp clears the capture, so the
// count covers one test only, and index 0 is the first level of the bookkeeping.
constexpr const char* kEnded = "SWLevelUp: Ended level with index: 0.";

// Works only for a body whose first fixture is a circle. On a polygon, m_radius is Box2D's thin
// skin, not a size.
float radiusOf(Game::Entity& entity) { return entity.getBody()->GetFixtureList()->GetShape()->m_radius; }

// Adds the moves a run test needs: start with a finger down, then lay a blade on the marker.
// Nothing collides until the next world step, so a test can set up the scene between frames.
class PlayfieldRunTest : public PlayfieldTest {
protected:
    /// Starts a run with the finger at `at` metres, blades parked away from it.
    void startRun(b2Vec2 at = b2Vec2(5.0f, 8.0f)) {
        level->start();
        // Parking comes before the touch, so no blade is near when the marker comes into play.
        // With the default finger at (5, 8) the nearest blade centre is about 4 m away, at (5.5,
        // 12).
        parkAll();
        level->onToucheBegan(windowPoint(at));
    }

    /// Puts blade `index` against the marker, `dx` metres to its side (overlapping).
    void pressOnMarker(int index, float dx) {
        // Reads where the marker is now, so call it after startRun. The offset must stay below the
        // sum of the two radii or there is no contact, which is why the callers use 2.0 for blade
        // 0 but 1.7 for blade 3.
        const b2Vec2 m = marker().getBody()->GetPosition();
        park(blade(index), b2Vec2(m.x + dx, m.y));
    }

    // A member rather than a local, because the level is handed its address. TearDown lets go of
    // the level before the fixture's members are destroyed.
    RecordingDelegate delegate;
};

TEST_F(PlayfieldRunTest, UpdateBeforeTheFirstStartChangesNothing) {
    makeLevel();
    // Positions are copied and later compared exactly: even a tiny drift in these 30 frames means
    // the world was stepped before start().
    std::vector<b2Vec2> before;
    for (int i = 0; i < 4; ++i) before.push_back(blade(i).getBody()->GetPosition());
    for (int i = 0; i < 30; ++i) frame();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(before[i], blade(i).getBody()->GetPosition());
        EXPECT_EQ(2.0f, blade(i).getSpeed());
        EXPECT_EQ(0.0f, blade(i).getElapsed());
    }
    EXPECT_FALSE(marker().getSprite()->isVisible());
    EXPECT_EQ(0, level->getTimer());
    EXPECT_EQ(-1, audioIndex("playMusic"));
}

TEST_F(PlayfieldRunTest, TimerReadsTheLevelClockOnlyDuringARun) {
    makeLevel();
    level->setDelegate(&delegate);
    EXPECT_EQ(0, level->getTimer());

    startRun();
    // Only frame() and the tests move nowMs, so this is still the moment the run began. Ten frames
    // of 17 ms then make the timer read 170.
    const std::int64_t started = nowMs;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(nowMs - started, level->getTimer());
    EXPECT_EQ(1, audioCount("playMusic"));

    pressOnMarker(0, 2.0f);
    // Taken before the frame, because frame() moves the clock on after the update. The contact is
    // timed at 170 ms although nowMs already stands at 187 ms when the frame returns.
    const std::int64_t contactAt = nowMs;
    frame();
    ASSERT_FALSE(level->isRunning());
    EXPECT_EQ(contactAt - started, level->getTimer()) << "the clock read at the contact";
    nowMs += 5000;
    EXPECT_EQ(contactAt - started, level->getTimer()) << "kept after the run";
    // Only a lower bound: the level's bookkeeping lives as long as the process, so a longer time
    // from an earlier test may be the slowest.
    EXPECT_GE(qv::SWLevelUp::shared()->getSlowestPlayTime(0), contactAt - started) << "and recorded";

    level->restart();
    EXPECT_EQ(0, level->getTimer());
    nowMs += 1000;
    EXPECT_EQ(0, level->getTimer()) << "no clock outside a run";
}

TEST_F(PlayfieldRunTest, LiftedFingerTimeIsTheTimeRecorded) {
    makeLevel();
    level->setDelegate(&delegate);
    startRun();
    const std::int64_t started = nowMs;
    for (int i = 0; i < 20; ++i) {
        frame();
        // Reading the timer must not fix its value. The last reading here is 340 ms, yet the lift
        // 50 ms later has to give 390.
        level->getTimer();  // the play scene shows it every frame
    }
    nowMs += 50;  // the play scene ends the run 0.05 s after the lift
    level->onToucheEnded(windowPoint(b2Vec2(5.0f, 8.0f)));
    EXPECT_EQ(nowMs - started, level->getTimer());
}

TEST_F(PlayfieldRunTest, BladeContactBleedsSoundsAndReportsInOrder) {
    makeLevel();
    level->setDelegate(&delegate);
    srand48(777);
    startRun();
    pressOnMarker(2, -1.9f);
    // A turned sprite shows whether the drop's place allows for the blade's rotation. At 0 degrees
    // a mistake there would go unnoticed.
    blade(2).getSprite()->setRotation(123.0f);

    // What the frame must draw from the C library's generator: 8 draws of the starts, then the mark's
    // picture, the mark's rotation and the drop's picture.
    srand48(777);
    for (int i = 0; i < 8; ++i) lrand48();
    // lrand48 gives 0 to 2^31 - 1, so the division yields a value from 0 up to about 1. These
    // three draws must stay in the order in which the frame makes them, or each prediction gets
    // another's number.
    const bool markA = static_cast<float>(lrand48()) / 2147483648.0f > 0.5f;
    const long markRotation = lrand48() % 360;
    const long dropPicture = lrand48() % 3;
    // Seeds again and skips the same 8 draws, so the frame's first draw is the one that chose
    // markA. Any additional draw in the frame before the mark would shift all three predictions.
    srand48(777);
    for (int i = 0; i < 8; ++i) lrand48();

    engine::Vec2 dropInWindow, rimTowardsMarker;
    // Runs inside frame(), while the contact is being handled, so the positions belong to that
    // moment. A failed ASSERT leaves only this lambda, not the test.
    delegate.onCall = [&] {
        // At the moment of the call the drop stands on the rim, facing the marker.
        engine::ClippingNode* clip = blade(2).getClipper();
        ASSERT_EQ(1u, clip->getChildrenCount() - 1) << "overlay plus one drop";
        engine::Node* drop = clip->getChildren().back();
        dropInWindow = clip->convertToWorldSpace(drop->getPosition());
        const b2Vec2 b = blade(2).getBody()->GetPosition(), m = marker().getBody()->GetPosition();
        b2Vec2 towards = m - b;
        towards.Normalize();
        const float half = blade(2).getSprite()->getContentSize().width / 2.0f;
        // World metres become points at 72 each, since the 720-point window shows 10 m. The rim is
        // half a picture width from the blade's centre along the unit vector to the marker.
        rimTowardsMarker = engine::Vec2((b.x * 72.0f + towards.x * half), (b.y * 72.0f + towards.y * half));
        EXPECT_FALSE(level->isRunning());
        EXPECT_FALSE(marker().getBody()->IsEnabled());
    };
    frame();

    ASSERT_EQ(1, delegate.calls) << "a finger put down on a blade ends the run in its first frame";
    EXPECT_LT(dropInWindow.distance(rimTowardsMarker), 0.5f);
    EXPECT_FALSE(marker().getSprite()->isVisible());

    // Splatter over the blades, floor mark under them, both at the same contact point.
    const auto splatters = childrenAtZ(level->getNode(), 2);
    const auto marks = childrenAtZ(level->getNode(), 0);
    ASSERT_EQ(1u, splatters.size());
    ASSERT_EQ(1u, marks.size());
    EXPECT_EQ(splatters[0]->getPosition(), marks[0]->getPosition());
    const b2Vec2 bladeAt = blade(2).getBody()->GetPosition();
    // The contact point has to lie on or close to the blade: 1.3 m is 93.6 points from its centre.
    EXPECT_LT(splatters[0]->getPosition().distance(engine::Vec2(bladeAt.x * 72.0f, bladeAt.y * 72.0f)),
              1.3f * 72.0f);
    EXPECT_EQ(static_cast<float>(markRotation), marks[0]->getRotation());
    // Textures are compared by identity, which relies on the cache returning the same object for a
    // path it has already loaded.
    auto picture = [](Game::TextureNames::names id) {
        return engine::TextureCache::shared().addImage(
            Game::TextureManager::shared()->getTextureInfo(id).path);
    };
    auto* mark = dynamic_cast<engine::Sprite*>(marks[0]);
    ASSERT_NE(nullptr, mark);
    EXPECT_EQ(picture(markA ? Game::TextureNames::bloodMarkA1 : Game::TextureNames::bloodMarkB1),
              mark->getTexture());
    auto* drop = dynamic_cast<engine::Sprite*>(blade(2).getClipper()->getChildren().back());
    ASSERT_NE(nullptr, drop);
    // The order matters, as dropPicture indexes this table: a draw of 2 means bloodSplatter5, not
    // bloodSplatter3.
    const Game::TextureNames::names drops[3] = {Game::TextureNames::bloodSplatter1,
                                                Game::TextureNames::bloodSplatter2,
                                                Game::TextureNames::bloodSplatter5};
    EXPECT_EQ(picture(drops[dropPicture]), drop->getTexture());
    EXPECT_FLOAT_EQ(1.2f, drop->getScale());

    // Impact before the delegate, the music stopped after it; the run is recorded once.
    const int impact = effectIndex("Sword Impact Blood.ogg");
    const int stop = audioIndex("stopMusic");
    ASSERT_GE(impact, 0);
    ASSERT_GE(stop, 0);
    // audioEventsAtCall is the number of events recorded before the callback. With 5 events,
    // indexes 0 to 4 came before the delegate and 5 or more came after it.
    EXPECT_LT(static_cast<std::size_t>(impact), delegate.audioEventsAtCall);
    EXPECT_GE(static_cast<std::size_t>(stop), delegate.audioEventsAtCall);
    EXPECT_EQ(-1, effectIndex("wrong 3.ogg"));
    EXPECT_EQ(1, engine::LogCapture::count(kEnded));
    EXPECT_NE(nullptr, Game::sharedProgressManager) << "the run went to the progress service";

    // The splatter animates and goes; the mark stays for its 10 s and fades.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(childrenAtZ(level->getNode(), 2).empty());
    EXPECT_EQ(1u, childrenAtZ(level->getNode(), 0).size());
}

TEST_F(PlayfieldRunTest, WallRecordAfterTheMarkerStillSparks) {
    makeLevel();
    level->setDelegate(&delegate);
    // Uses start() alone, since the blade must already be touching the wall before the finger
    // comes down. That age difference decides the order of the contact list.
    level->start();
    parkAll();
    park(blade(0), b2Vec2(1.0f, 12.0f));  // on the left wall
    // Steps the bare world instead of calling frame(), so contacts form without any blade reacting
    // to them yet.
    step();
    step();
    level->onToucheBegan(windowPoint(b2Vec2(2.6f, 12.0f)));
    step();
    // Box2D lists the newest contact first: the marker, then the wall.
    std::vector<Game::ContactingEntity> contacts;
    blade(0).getContactingEntities(&contacts);
    ASSERT_EQ(2u, contacts.size());
    ASSERT_EQ(Game::EntityTypes::marker, contacts[0].entity->getType());
    ASSERT_TRUE(contacts[0].touching);
    ASSERT_EQ(Game::EntityTypes::border, contacts[1].entity->getType());
    ASSERT_TRUE(contacts[1].touching);

    // Only blade 0 is updated, directly and without another step, so it handles exactly the two
    // records checked above. Blade 1, parked 1.4 m from the marker, gets no chance to report as
    // well.
    blade(0).update(kFrame);
    EXPECT_EQ(1, delegate.calls);
    EXPECT_EQ(1u, childrenAtZ(level->getNode(), 2).size()) << "blood";
    EXPECT_EQ(1u, childrenAtZ(level->getNode(), 3).size()) << "sparks after the marker";
    EXPECT_EQ(1, effectCount("Metallic Swoosh and Bash 1.ogg"));
    EXPECT_LT(effectIndex("Sword Impact Blood.ogg"), effectIndex("Metallic Swoosh and Bash 1.ogg"));
}

TEST_F(PlayfieldRunTest, DropFacesTheMarkerWhateverTheSpin) {
    // Besides ordinary angles, the list holds a negative one and one of almost two full turns,
    // since a sprite's rotation need not stay within 0 to 360.
    for (float spin : {0.0f, 37.0f, 90.0f, 181.5f, 300.0f, 719.0f, -45.0f}) {
        SCOPED_TRACE(testing::Message() << "spin " << spin);
        makeLevel();
        RecordingDelegate spinDelegate;
        level->setDelegate(&spinDelegate);
        startRun(b2Vec2(4.0f, 9.0f));
        const b2Vec2 m = marker().getBody()->GetPosition();
        park(blade(1), b2Vec2(m.x + 1.2f, m.y + 1.4f));  // up and to the right
        blade(1).getSprite()->setRotation(spin);
        // Stays negative unless the callback runs, so the check for 0 or more below proves that a
        // distance was measured.
        float error = -1.0f;
        spinDelegate.onCall = [&] {
            engine::ClippingNode* clip = blade(1).getClipper();
            const engine::Vec2 drop = clip->convertToWorldSpace(clip->getChildren().back()->getPosition());
            const b2Vec2 b = blade(1).getBody()->GetPosition(), mk = marker().getBody()->GetPosition();
            const float angle = std::atan2(mk.y - b.y, mk.x - b.x);
            const float half = 80.0f;  // 160-point picture
            // From the positions as placed, blade (5.2, 10.4) and marker (4, 9), the centre is at
            // (374.4, 748.8) and the expected rim point at about (322.3, 688.1), whatever the
            // spin.
            error = drop.distance(
                engine::Vec2(b.x * 72.0f + std::cos(angle) * half, b.y * 72.0f + std::sin(angle) * half));
        };
        frame();
        ASSERT_EQ(1, spinDelegate.calls);
        EXPECT_GE(error, 0.0f);
        EXPECT_LT(error, 0.5f);
        // The bookkeeping is shared by all the levels made in this loop. A run left open there
        // would refuse the next spin's start, as between tests.
        qv::SWLevelUp::shared()->onLevelEnded(0, false);
    }
}

TEST_F(PlayfieldRunTest, FingerLiftEndsTheRunInItsOwnOrder) {
    makeLevel();
    level->setDelegate(&delegate);
    startRun();
    for (int i = 0; i < 5; ++i) frame();
    delegate.onCall = [&] { EXPECT_FALSE(marker().getBody()->IsEnabled()); };
    // Lifted at a different point from the touch, so the marker's final x of 6 shows that the lift
    // itself moves it.
    level->onToucheEnded(windowPoint(b2Vec2(6.0f, 9.0f)));

    EXPECT_EQ(1, delegate.calls);
    EXPECT_FALSE(level->isRunning());
    EXPECT_FALSE(marker().getSprite()->isVisible());
    EXPECT_NEAR(6.0f, marker().getBody()->GetPosition().x, 1e-4f);
    // The delegate first, then the music stops, then the wrong sound.
    const int stop = audioIndex("stopMusic");
    const int wrong = effectIndex("wrong 3.ogg");
    ASSERT_GE(stop, 0);
    ASSERT_GE(wrong, 0);
    EXPECT_GE(static_cast<std::size_t>(stop), delegate.audioEventsAtCall);
    EXPECT_LT(stop, wrong);
    EXPECT_EQ(-1, effectIndex("Sword Impact Blood.ogg"));
    EXPECT_EQ(1, engine::LogCapture::count(kEnded));
}

TEST_F(PlayfieldRunTest, LiftThenBladeWithinTheGraceEndsTheRunOnce) {
    makeLevel();
    level->setDelegate(&delegate);
    startRun();
    frame();
    // The finger is up; the play scene delivers the end 0.05 s later. A blade gets there first.
    pressOnMarker(0, 2.0f);
    frame();
    ASSERT_EQ(1, delegate.calls);
    // Keeps the time of the blade contact. The late lift must change neither this time nor the
    // counts of calls, log lines and music stops.
    const std::int32_t time = level->getTimer();
    nowMs += 50;
    level->onToucheEnded(windowPoint(b2Vec2(5.0f, 8.0f)));

    EXPECT_EQ(1, delegate.calls);
    EXPECT_EQ(time, level->getTimer());
    EXPECT_EQ(1, engine::LogCapture::count(kEnded));
    EXPECT_EQ(-1, effectIndex("wrong 3.ogg"));
    EXPECT_EQ(1, audioCount("stopMusic"));
}

TEST_F(PlayfieldRunTest, TwoBladesOnTheMarkerEndTheRunOnceForTheFirst) {
    makeLevel();
    level->setDelegate(&delegate);
    startRun();
    pressOnMarker(1, 2.0f);   // to the right
    pressOnMarker(3, -1.7f);  // to the left; created later
    frame();

    EXPECT_EQ(1, delegate.calls);
    EXPECT_EQ(1, effectCount("Sword Impact Blood.ogg"));
    EXPECT_EQ(1, engine::LogCapture::count(kEnded));
    const auto splatters = childrenAtZ(level->getNode(), 2);
    ASSERT_EQ(1u, splatters.size());
    // The blood lies to the right of the marker, where blade 1 is. Blade 3's contact would have
    // put it on the left.
    EXPECT_GT(splatters[0]->getPositionX(), marker().getBody()->GetPosition().x * 72.0f) << "blade 1's side";
    EXPECT_EQ(1u, blade(1).getClipper()->getChildrenCount() - 1);
    EXPECT_EQ(0u, blade(3).getClipper()->getChildrenCount() - 1);
}

TEST_F(PlayfieldRunTest, WithoutADelegateTheRunEndsUnrecorded) {
    // The progress service is global and may already exist, so the test compares it with its
    // earlier value instead of expecting null.
    const auto progressBefore = Game::sharedProgressManager;
    const int slowestBefore = qv::SWLevelUp::shared()->getSlowestPlayTime(0);
    makeLevel();
    startRun();
    const std::int64_t started = nowMs;
    pressOnMarker(0, 2.0f);
    frame();

    EXPECT_FALSE(level->isRunning());
    EXPECT_FALSE(marker().getSprite()->isVisible());
    EXPECT_EQ(1, effectCount("Sword Impact Blood.ogg"));
    EXPECT_EQ(1, audioCount("stopMusic"));
    EXPECT_EQ(0, engine::LogCapture::count(kEnded));
    EXPECT_EQ(progressBefore, Game::sharedProgressManager) << "the progress service is not asked";
    nowMs += 300;
    // The playfield's run is over, but the bookkeeping was never told. Its clock counts on through
    // the frame's 17 ms and the added 300 ms, giving 317.
    EXPECT_EQ(nowMs - started, qv::SWLevelUp::shared()->getCurrentPlayTime(0)) << "the level still runs";
    EXPECT_EQ(slowestBefore, qv::SWLevelUp::shared()->getSlowestPlayTime(0));
}

TEST_F(PlayfieldRunTest, RestartPutsEverythingBackForTheNextRun) {
    makeLevel();
    level->setDelegate(&delegate);
    startRun();
    for (int i = 0; i < 40; ++i) frame();
    // Lifts far from the marker's starting place, so finding it at (5, 5) afterwards can only be
    // the work of restart().
    level->onToucheEnded(windowPoint(b2Vec2(1.0f, 1.0f)));
    level->restart();

    EXPECT_EQ(b2Vec2(5.0f, 5.0f), marker().getBody()->GetPosition());
    EXPECT_FALSE(marker().getSprite()->isVisible());
    EXPECT_EQ(b2Vec2(2.0f, 2.0f), blade(0).getBody()->GetPosition());
    EXPECT_EQ(0, level->getTimer());
    EXPECT_FALSE(level->isRunning());

    startRun();
    EXPECT_TRUE(level->isRunning());
    EXPECT_EQ(2, audioCount("playMusic"));
}

TEST_F(PlayfieldRunTest, WallsHoldTenMinutesOfSpeedingBlades) {
    makeLevel();
    // A fixed seed makes the long run repeat the same random draws, so a failing frame number can
    // be reproduced.
    srand48(4242);
    level->start();  // no finger: the hidden marker cannot end the run
    const float height = level->getBorder().lock()->getHeight();
    int escapes = 0, firstEscape = -1;
    float closest = 1e9f;
    // Ten minutes at 60 frames a second: 36000 frames.
    const int frames = 10 * 60 * 60;
    for (int f = 0; f < frames; ++f) {
        frame();
        for (int i = 0; i < 4; ++i) {
            const b2Vec2 p = blade(i).getBody()->GetPosition();
            const float r = radiusOf(blade(i));
            // Distance from the blade's centre to the nearest wall. It turns negative once the
            // centre is outside the field.
            const float clearance = std::fmin(std::fmin(p.x, 10.0f - p.x), std::fmin(p.y, height - p.y));
            closest = std::fmin(closest, clearance / r);
            // A blade just touching a wall has a clearance of one radius. It counts as escaped
            // when its centre is closer than half of that, for example under 0.5 m with a radius
            // of 1 m.
            if (clearance < 0.5f * r) {
                ++escapes;
                if (firstEscape < 0) firstEscape = f;
            }
        }
    }
    EXPECT_TRUE(level->isRunning());
    EXPECT_EQ(0, escapes) << "first at frame " << firstEscape;
    EXPECT_GT(closest, 0.9f) << "deepest push into a wall, in radii";
    EXPECT_GT(blade(0).getSpeed(), 400.0f) << "the blades kept speeding up";
    // Guards against an empty success: the blades must really have struck the walls many times,
    // not merely stayed clear of them.
    EXPECT_GT(effectCount("Metallic Swoosh and Bash 1.ogg"), 1000);
}

}  // namespace
}  // namespace playfield_test
