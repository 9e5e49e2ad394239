// The play scene's game-over panel and more-games button, driven frame by frame on the headless
// engine: wherever a run ends, they settle where they belong.
#include <gtest/gtest.h>

#include <functional>

#include "Classes/LevelScene.h"
#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "tests/game/playfield_fixture.h"

namespace {

using playfield_test::PlayfieldTest;

class PlaySceneTest : public PlayfieldTest {
protected:
    void SetUp() override {
        PlayfieldTest::SetUp();
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setOpenGLView(engine::HeadlessGLView::create("play", 720, 1280));
        director->runWithScene(Game::LevelScene::scene());
        scene = findFirst<Game::LevelScene>(director->getRunningScene());
        ASSERT_NE(scene, nullptr);
    }

    template <typename T>
    static T* findFirst(engine::Node* root, const std::function<bool(T*)>& wanted = nullptr) {
        if (auto* t = dynamic_cast<T*>(root); t != nullptr && (!wanted || wanted(t))) return t;
        for (engine::Node* child : root->getChildren())
            if (T* found = findFirst<T>(child, wanted)) return found;
        return nullptr;
    }
    engine::MenuItemSprite* button(int tag) const {
        return findFirst<engine::MenuItemSprite>(
            scene, [tag](engine::MenuItemSprite* item) { return item->getTag() == tag; });
    }
    engine::Node* panel() const {
        // The panel is the one node whose child holds the restart button's menu.
        return button(kRestart)->getParent()->getParent();
    }
    static void seconds(double s) {
        for (int i = 0; i < int(s * 60 + 0.5); ++i)
            engine::Director::getInstance()->mainLoop(playfield_test::kFrame);
    }

    static constexpr int kRestart = 2;
    static constexpr int kMoreGames = 5;
    Game::LevelScene* scene = nullptr;
};

// After Restart the more-games button slides out until 0.6 s, while touches come back at 0.5 s: a run
// ending in between starts the slide-in over the slide-out. Both end where the panel's layout puts
// them, fully on screen and usable.
TEST_F(PlaySceneTest, PanelAndMoreGamesSettleOnScreenWhenARunEndsDuringTheSlideOut) {
    for (double endsAfter : {0.45, 0.5, 0.55, 0.58, 0.7}) {
        SCOPED_TRACE(endsAfter);
        scene->onGameOver();
        seconds(1.2);
        ASSERT_TRUE(button(kRestart)->getParent()->isRunning());
        scene->onButtonPressed(button(kRestart));
        seconds(endsAfter);
        scene->onGameOver();
        seconds(1.5);
        engine::MenuItemSprite* moreGames = button(kMoreGames);
        EXPECT_FLOAT_EQ(moreGames->getLeftEdge(), 0.0f);
        EXPECT_FLOAT_EQ(moreGames->x(), moreGames->sw());
        EXPECT_TRUE(moreGames->isEnabled());
        EXPECT_FLOAT_EQ(panel()->getLeftEdge(), 0.0f);
        EXPECT_EQ(moreGames->getNumberOfRunningActions(), 0u);
        // And the restart puts both out of sight again.
        scene->onButtonPressed(button(kRestart));
        seconds(1.0);
        EXPECT_FLOAT_EQ(moreGames->x(), 0.0f);
        EXPECT_FLOAT_EQ(panel()->x(), 0.0f);
    }
}

}  // namespace

namespace {

// A clock that moves on by a millisecond at every reading, so a second reading at a run's end would
// differ from the first: the run's end still shows, records and compares one time, and a first run,
// being the best, reaches the leaderboard.
TEST_F(PlaySceneTest, ARunsEndReadsTheClockOnceForTheRecordAndTheLeaderboard) {
    std::int64_t ms = 5000;
    levels::setClock([&ms] { return ms++; });
    engine::GLView* view = engine::GLView::current();
    gametest::clearJournal();
    view->touchBegin(0, 360, 640);
    seconds(0.1);
    view->touchEnd(0, 360, 640);
    seconds(0.2);
    const int recorded = qv::SWLevelUp::shared()->getSlowestPlayTime(0);
    ASSERT_GT(recorded, 0);
    std::vector<std::string> submitted;
    for (const std::string& call : gametest::journal())
        if (call.rfind("NativeUtils.submitScore", 0) == 0) submitted.push_back(call);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_NE(submitted[0].find("long:" + std::to_string(recorded) + ")"), std::string::npos) << submitted[0];
}

}  // namespace
