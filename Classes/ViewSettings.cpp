/*
 * Converts between window points, model points and metres. The model and world sizes are
 * constants, whereas the window width is fetched from the director on each use, so callers should
 * not keep a window ratio across a resize. The conversions build on the ratio getters, which keeps
 * the constants in one place.
 */
#include "Classes/ViewSettings.h"

#include "platform/engine/scene/Director.h"

namespace Game {

std::shared_ptr<ViewSettings> sharedViewSettings;

namespace {

const engine::Size standardScreenSize(768.0f, 1024.0f);
const engine::Size modelSizePoints(720.0f, 1440.0f);
const engine::Size modelSizeMeters(10.0f, 20.0f);

float windowWidth() { return engine::Director::getInstance()->getWinSize().width; }

}  // namespace

std::shared_ptr<ViewSettings> ViewSettings::shared() {
    if (!sharedViewSettings) sharedViewSettings = std::make_shared<ViewSettings>();
    return sharedViewSettings;
}

engine::Size ViewSettings::getStandardScreenSize() const { return standardScreenSize; }
engine::Size ViewSettings::getModelSizePoints() const { return modelSizePoints; }
engine::Size ViewSettings::getModelSizeMeters() const { return modelSizeMeters; }

float ViewSettings::getInterfaceRatio() const { return windowWidth() / standardScreenSize.width; }
float ViewSettings::getModelToGLPointsRatio() const { return modelSizePoints.width / windowWidth(); }
float ViewSettings::getGLToModelPointsRatio() const { return windowWidth() / modelSizePoints.width; }
float ViewSettings::getPointToMeterRatio() const { return modelSizePoints.width / modelSizeMeters.width; }
float ViewSettings::getMeterToPointRatio() const { return modelSizeMeters.width / modelSizePoints.width; }

float ViewSettings::meterToPoint(float metres) const { return getPointToMeterRatio() * metres; }
float ViewSettings::pointToMeter(float points) const { return getMeterToPointRatio() * points; }

// Both axes use the width's factor. In a window 1080 wide, (540, 1080) becomes (360, 720) model
// points and then about (5, 10) metres. In a window taller than twice its width, y can therefore
// exceed 20.
b2Vec2 ViewSettings::GLpointToWorldPoint(const engine::Vec2& point) const {
    const float toModel = getModelToGLPointsRatio();
    return b2Vec2(pointToMeter(point.x * toModel), pointToMeter(point.y * toModel));
}

}  // namespace Game
