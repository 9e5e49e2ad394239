#pragma once

#include <box2d/box2d.h>

#include <memory>

#include "platform/engine/base/Geometry.h"

namespace Game {

/// The fixed spaces of the game and the ratios between them. The model is 720 x 1440 model points, the
/// physics world 10 x 20 metres (72 model points a metre); both map onto the window by its width alone.
/// Window-dependent ratios read the director's window size anew on every call. Main thread.
class ViewSettings {
public:
    ViewSettings() {}

    /// The one instance, created on the first call.
    static std::shared_ptr<ViewSettings> shared();

    /// 768 x 1024 window points.
    engine::Size getStandardScreenSize() const;
    /// 720 x 1440 model points.
    engine::Size getModelSizePoints() const;
    /// 10 x 20 metres.
    engine::Size getModelSizeMeters() const;

    /// Window width / 768.
    float getInterfaceRatio() const;
    /// 720 / window width: multiplies a window point into a model point.
    float getModelToGLPointsRatio() const;
    /// Window width / 720: multiplies a model point into a window point (the scale of every scene element).
    float getGLToModelPointsRatio() const;
    /// 72: model points per metre.
    float getPointToMeterRatio() const;
    /// 10 / 720: metres per model point.
    float getMeterToPointRatio() const;

    /// A length in metres as model points.
    float meterToPoint(float metres) const;
    /// A length in model points as metres.
    float pointToMeter(float points) const;
    /// A location in window points as a world point in metres (coordinate x 10 / window width).
    b2Vec2 GLpointToWorldPoint(const engine::Vec2& point) const;
};

extern std::shared_ptr<ViewSettings> sharedViewSettings;

}  // namespace Game
