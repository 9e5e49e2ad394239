#pragma once

#include <string>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/base/Ref.h"

namespace engine {

/// What the director draws into: a named surface of a size in window points that shows each frame
/// when it is swapped. The app's GL views are views. Main thread.
class View : public Ref {
public:
    /// Size in window points; the director's window size.
    const Size& getFrameSize() const { return frameSize_; }
    virtual void setFrameSize(float width, float height) { frameSize_ = Size(width, height); }
    const std::string& getViewName() const { return viewName_; }
    /// Shows the frame just drawn; called once at the end of every frame.
    virtual void swapBuffers() = 0;

protected:
    View() = default;
    std::string viewName_;
    Size frameSize_;
};

}  // namespace engine
