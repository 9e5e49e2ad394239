#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/app/GLView.h"
#include "platform/engine/desktop/GlesApi.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class GlesRenderer;

/// The desktop GL view: an SDL2 window with an OpenGL ES 2.0 context of the application's context
/// attributes, and a GLES2 renderer over it. Turns SDL's mouse button 1 and touch-screen fingers into
/// the view's touches (window points, origin bottom left). Main thread.
class SdlGLView : public GLView {
public:
    struct Options {
        /// Window size in points; 0 picks a 9:16 window that fits the screen.
        int width = 0;
        int height = 0;
        std::string title = "ZOLK";
        bool hidden = false;
    };

    /// Autoreleased view, or null with the reason in `error` (no display, no GL ES 2.0 context...).
    /// Initialises SDL's video when needed.
    static SdlGLView* create(const std::string& name, const GLContextAttrs& attrs, const Options& options,
                             std::string* error = nullptr);
    ~SdlGLView() override;

    bool isOpenGLReady() override { return context_ != nullptr && !ended_; }
    /// Shows the drawn frame (the director calls it at the end of each frame).
    void swapBuffers() override;
    /// Called with the finished frame still in the back buffer, just before each swap (screenshots).
    void setBeforeSwap(std::function<void()> hook) { beforeSwap_ = std::move(hook); }
    void end() override { ended_ = true; }

    /// Feeds one SDL event: mouse and finger events become touches; the window's close ends the view.
    /// True when the event was the view's.
    bool handleEvent(const SDL_Event& event);

    GlesRenderer& renderer() { return *renderer_; }
    /// The context's GL entry points.
    const GlesApi& gl() const { return gl_; }
    SDL_Window* window() const { return window_; }
    /// GL attributes the context was granted.
    GLContextAttrs grantedAttrs() const;
    int swapCount() const { return swaps_; }
    /// True when each swap is followed by a flush (SDL's offscreen driver, whose swap flushes nothing).
    bool flushesAfterSwap() const { return flushAfterSwap_; }

    /// A 9:16 size (points) that fits the usable area of the main screen; 720 x 1280 when that is
    /// unknown. SDL's video must be initialised.
    static void defaultWindowSize(int& width, int& height);

private:
    SdlGLView() = default;
    void pointerTouch(int kind, std::intptr_t id, float x, float yFromTop);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlesApi gl_;
    std::unique_ptr<GlesRenderer> renderer_;
    std::function<void()> beforeSwap_;
    bool mouseDown_ = false;
    bool flushAfterSwap_ = false;
    int swaps_ = 0;
};

}  // namespace engine
