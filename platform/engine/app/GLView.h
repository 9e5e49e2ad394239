#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/scene/View.h"

namespace engine {

class Touch;

/// Bits of the GL context the game asks for.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

/// The window the game draws into. The frame size is the window size in points. The platform calls
/// the touch entry points with its own finger ids and window-point locations, origin bottom left
/// (the desktop host flips SDL's top-left y); the view turns them into engine touches (ids from 0)
/// and dispatches them to the director's running scene. Main thread.
class GLView : public View {
public:
    ~GLView() override;

    /// Context attributes: set by the application before the view is created, read by the platform.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    /// The director's view when it is a GL view; null otherwise.
    static GLView* current();

    virtual bool isOpenGLReady() = 0;
    /// Closes the view; the platform then ends its loop.
    virtual void end() = 0;
    bool isEnded() const { return ended_; }

    /// Platform touch entry points: `count` fingers, each with the platform's id and a location in
    /// window points, origin bottom left. Unknown ids in move/end/cancel are ignored; a begin of an id
    /// already down is ignored.
    void handleTouchesBegin(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const std::intptr_t ids[], const float xs[], const float ys[]);
    /// One-finger shorthands.
    void touchBegin(std::intptr_t id, float x, float y) { handleTouchesBegin(1, &id, &x, &y); }
    void touchMove(std::intptr_t id, float x, float y) { handleTouchesMove(1, &id, &x, &y); }
    void touchEnd(std::intptr_t id, float x, float y) { handleTouchesEnd(1, &id, &x, &y); }
    /// Fingers down now.
    std::size_t activeTouchCount() const { return touches_.size(); }

protected:
    GLView() = default;
    bool ended_ = false;

private:
    void finishTouches(int count, const std::intptr_t ids[], const float xs[], const float ys[],
                       bool cancelled);
    std::map<std::intptr_t, Touch*> touches_;
};

/// The engine's GL view factory. The platform sets how views are made (desktop: an SDL window);
/// by default the engine's default backend set makes one of the default size (720 x 1280 points).
class GLViewImpl {
public:
    using Factory = std::function<GLView*(const std::string& name, const GLContextAttrs& attrs)>;
    /// New view named `viewName` with the current context attributes, autoreleased; null when the
    /// platform cannot make one (it logs why).
    static GLView* create(const std::string& viewName);
    /// Null restores the headless default.
    static void setFactory(Factory factory);
    /// Size of the default headless views.
    static void setDefaultFrameSize(const Size& size);
    static Size getDefaultFrameSize();
};

/// The view GLViewImpl::create makes while no factory is set, autoreleased: `name`, `size` in window
/// points. Defined by the backend set the engine library is built with (headless/).
GLView* createDefaultView(const std::string& name, const Size& size);

}  // namespace engine
