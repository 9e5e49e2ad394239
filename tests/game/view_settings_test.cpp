// Game::ViewSettings: model points, window points and metres on the director's window.
#include <gtest/gtest.h>

#include "Classes/ViewSettings.h"
#include "tests/game/game_fixture.h"

namespace {

using Game::ViewSettings;

// Checks the conversions between three spaces: window points, model points (720 by 1440) and world
// metres (10 by 20). The metre to model point ratio is fixed, while the ratios to window points
// depend on the current window width, so tests resize the window and ask the same instance again.
class ViewSettingsTest : public gametest::ServicesTest {};

TEST_F(ViewSettingsTest, OneInstanceForTheProcess) {
    auto first = ViewSettings::shared();
    EXPECT_EQ(first, ViewSettings::shared());
    EXPECT_EQ(first, Game::sharedViewSettings);
}

TEST_F(ViewSettingsTest, FixedSpaces) {
    auto view = ViewSettings::shared();
    EXPECT_EQ(view->getStandardScreenSize(), engine::Size(768, 1024));
    EXPECT_EQ(view->getModelSizePoints(), engine::Size(720, 1440));
    EXPECT_EQ(view->getModelSizeMeters(), engine::Size(10, 20));
    // 720 model points over 10 metres gives 72 points per metre.
    EXPECT_FLOAT_EQ(view->getPointToMeterRatio(), 72.0f);
    EXPECT_FLOAT_EQ(view->getMeterToPointRatio(), 10.0f / 720.0f);
}

TEST_F(ViewSettingsTest, WindowOf1080Points) {
    setWindowSize(1080, 1920);
    auto view = ViewSettings::shared();
    EXPECT_FLOAT_EQ(view->getGLToModelPointsRatio(), 1.5f);
    EXPECT_NEAR(view->getModelToGLPointsRatio(), 0.6667f, 1e-4f);
    EXPECT_FLOAT_EQ(view->getInterfaceRatio(), 1080.0f / 768.0f);
    // Traced through: 540 / 1.5 = 360 model points, and 360 / 72 = 5 metres; likewise 1080 / 1.5 /
    // 72 = 10.
    const b2Vec2 world = view->GLpointToWorldPoint(engine::Vec2(540, 1080));
    EXPECT_NEAR(world.x, 5.0f, 1e-5f);
    EXPECT_NEAR(world.y, 10.0f, 1e-5f);
    // The window's right edge is the world's right wall.
    EXPECT_NEAR(view->GLpointToWorldPoint(engine::Vec2(1080, 0)).x, 10.0f, 1e-5f);
}

TEST_F(ViewSettingsTest, RatiosFollowTheWindowAtEveryCall) {
    auto view = ViewSettings::shared();
    for (float width : {320.0f, 720.0f, 1440.0f}) {
        // The instance was fetched before the resize, so a ratio cached at creation would fail
        // here.
        setWindowSize(width, width * 2);
        EXPECT_FLOAT_EQ(view->getGLToModelPointsRatio(), width / 720.0f) << width;
        EXPECT_FLOAT_EQ(view->getModelToGLPointsRatio() * view->getGLToModelPointsRatio(), 1.0f) << width;
        // A quarter of any width is 180 model points, hence 2.5 metres.
        EXPECT_NEAR(view->GLpointToWorldPoint(engine::Vec2(width / 4, width)).x, 2.5f, 1e-5f) << width;
    }
}

TEST_F(ViewSettingsTest, MetresAndModelPointsWhateverTheWindow) {
    auto view = ViewSettings::shared();
    for (float width : {480.0f, 1080.0f}) {
        setWindowSize(width, width * 2);
        EXPECT_FLOAT_EQ(view->meterToPoint(10), 720.0f);
        EXPECT_FLOAT_EQ(view->pointToMeter(720), 10.0f);
        // 1.0417 * 72 = 75.0024; the window width plays no part.
        EXPECT_FLOAT_EQ(view->meterToPoint(1.0417f), 75.0024f);
        EXPECT_NEAR(view->pointToMeter(view->meterToPoint(3.25f)), 3.25f, 1e-6f);
    }
}

}  // namespace
