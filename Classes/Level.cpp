#include "Classes/Level.h"

#include "Classes/Entities.h"
#include "Classes/GLES-Render.h"
#include "Classes/SettingsManager.h"
#include "Classes/SoundManager.h"
#include "Classes/ViewSettings.h"
#include "extensions/qv_tandrel/qv_swlevelup.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/Node.h"
#include "platform/engine/scene/Renderer.h"

namespace Game {

namespace {

// The world always advances one fixed step per frame, so the blades' paths do not depend on the
// device's frame rate; the run's time comes from the level clock instead.
constexpr float kStep = 1.0f / 60.0f;
constexpr int kVelocityIterations = 6;
constexpr int kPositionIterations = 4;
constexpr unsigned kLevel = 0;

}  // namespace

Level::Level() = default;

std::shared_ptr<Level> Level::create(engine::Layer* layer) {
    std::shared_ptr<Level> level(new Level());
    level->init(layer);
    return level;
}

Level::~Level() {
    if (node != nullptr) {
        node->removeFromParent();
        node->release();
        node = nullptr;
    }
    // Bodies go before the world that holds them.
    marker.reset();
    blades.clear();
    border.reset();
    if (world) world->SetDebugDraw(nullptr);
    debugRenderer.reset();
    world.reset();
}

void Level::init(engine::Layer* layer) {
    auto view = ViewSettings::shared();
    world = std::make_shared<b2World>(b2Vec2(0.0f, 0.0f));

    debugRenderer = std::make_shared<GLESDebugDraw>(view->getPointToMeterRatio());
    world->SetDebugDraw(debugRenderer.get());
    debugRenderer->SetFlags(b2Draw::e_shapeBit);

    // Kept alive by the playfield as well, so a layer that goes first cannot leave it dangling.
    engine::assignRetained(node, engine::Node::create());
    node->setScale(view->getGLToModelPointsRatio());
    if (layer != nullptr)
        layer->addChild(node);
    else
        engine::log("Level: no layer given; the playfield is not shown");

    border = std::make_shared<Border>(weak_from_this());
    for (unsigned int kind = 0; kind < 4; ++kind)
        blades.push_back(std::make_shared<Saw>(weak_from_this(), kind));
    marker = std::make_shared<Marker>(weak_from_this());
}

void Level::setDelegate(LevelDelegate* newDelegate) { delegate = newDelegate; }

void Level::update(float dt) {
    if (!running) return;
    world->Step(kStep, kVelocityIterations, kPositionIterations);
    marker->update(dt);
    // A blade may end the run; the others still finish this frame.
    for (const auto& blade : blades) blade->update(dt);
}

void Level::start() {
    running = true;
    for (const auto& blade : blades) blade->start();
    SoundManager::shared()->playTrack(MusicTrackNames::mainTrack, true);
    qv::SWLevelUp::shared()->onLevelStarted(kLevel);
}

void Level::restart() {
    marker->reset();
    timer = 0;
    for (const auto& blade : blades) blade->moveToInitialPosition();
}

std::int32_t Level::getTimer() {
    if (running) timer = qv::SWLevelUp::shared()->getCurrentPlayTime(kLevel);
    return timer;
}

void Level::onToucheBegan(engine::Vec2 location) {
    marker->show();
    marker->moveTo(ViewSettings::shared()->GLpointToWorldPoint(location));
}

void Level::onToucheMoved(engine::Vec2 location) {
    marker->moveTo(ViewSettings::shared()->GLpointToWorldPoint(location));
}

void Level::onToucheEnded(engine::Vec2 location) {
    if (!running) return;
    marker->hide();
    marker->moveTo(ViewSettings::shared()->GLpointToWorldPoint(location));
    running = false;
    if (delegate != nullptr) recordRun();
    SoundManager::shared()->stopTrack();
    SoundManager::shared()->playEffect(SoundEffectNames::wrong, false);
}

void Level::onMarkerContact() {
    if (!running) return;  // a run ends once
    running = false;
    marker->hide();
    SoundManager::shared()->playEffect(SoundEffectNames::bloodImpact, false);
    if (delegate != nullptr) recordRun();
    SoundManager::shared()->stopTrack();
}

void Level::recordRun() {
    auto levels = qv::SWLevelUp::shared();
    // One reading of the clock: the time shown, the time recorded and the one the best time is
    // compared with are the same.
    timer = levels->getCurrentPlayTime(kLevel);
    levels->onLevelEnded(kLevel, true, timer);
    ProgressManager::shared()->submitHiScores(levels->getSlowestPlayTime(kLevel));
    delegate->onGameOver();
}

void Level::debugDraw() {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    if (renderer == nullptr) {
        engine::log("Level: debugDraw without a renderer");
        return;
    }
    // Shapes are drawn in model points (the renderer's ratio) in whatever space the caller has set up.
    renderer->pushMatrix();
    debugRenderer->setRenderer(renderer);
    world->DebugDraw();
    debugRenderer->setRenderer(nullptr);
    renderer->popMatrix();
}

}  // namespace Game
