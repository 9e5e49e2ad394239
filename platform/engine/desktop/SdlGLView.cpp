#include "platform/engine/desktop/SdlGLView.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine/base/Log.h"
#include "platform/engine/desktop/GlesRenderer.h"

namespace engine {

namespace {

enum PointerKind { kBegin, kMove, kEnd };

// The mouse is one more finger; SDL's finger ids are non-negative.
constexpr std::intptr_t kMouseTouchId = -1;

void fail(std::string* error, const std::string& why) {
    if (error != nullptr) *error = why;
}

}  // namespace

void SdlGLView::defaultWindowSize(int& width, int& height) {
    width = 720;
    height = 1280;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // Leave room for the window's title bar and the desktop's panels.
    int h = std::min(1280, usable.h * 9 / 10);
    int w = h * 9 / 16;
    if (w > usable.w * 9 / 10) {
        w = usable.w * 9 / 10;
        h = w * 16 / 9;
    }
    width = std::max(w, 90);
    height = std::max(h, 160);
}

SdlGLView* SdlGLView::create(const std::string& name, const GLContextAttrs& attrs, const Options& options,
                             std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fail(error, std::string("no display: ") + SDL_GetError());
        return nullptr;
    }
    auto* view = new SdlGLView();
    view->viewName_ = name;
    // A half-made view goes at once: its destructor closes what was opened.
    const auto failWith = [&](const std::string& why) -> SdlGLView* {
        fail(error, why);
        view->release();
        return nullptr;
    };

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) defaultWindowSize(width, height);
    const Uint32 flags = SDL_WINDOW_OPENGL | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    view->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height, flags);
    if (view->window_ == nullptr) {
        return failWith(std::string("cannot open a window: ") + SDL_GetError());
    }
    view->context_ = SDL_GL_CreateContext(view->window_);
    if (view->context_ == nullptr) {
        return failWith(std::string("cannot create an OpenGL ES 2.0 context: ") + SDL_GetError());
    }
    SDL_GL_MakeCurrent(view->window_, view->context_);
    SDL_GL_SetSwapInterval(0);  // the frame loop paces itself at the director's interval
    const char* driver = SDL_GetCurrentVideoDriver();
    view->flushAfterSwap_ = driver != nullptr && std::string(driver) == "offscreen";
    if (!view->gl_.load([](const char* fn) { return SDL_GL_GetProcAddress(fn); })) {
        return failWith("the OpenGL ES 2.0 driver lacks entry points");
    }
    view->renderer_ = std::make_unique<GlesRenderer>(view->gl_);
    if (!view->renderer_->isReady()) {
        return failWith("the GL shaders did not build");
    }
    int pointsWide = 0, pointsHigh = 0, pixelsWide = 0, pixelsHigh = 0;
    SDL_GetWindowSize(view->window_, &pointsWide, &pointsHigh);
    SDL_GL_GetDrawableSize(view->window_, &pixelsWide, &pixelsHigh);
    view->setFrameSize(static_cast<float>(pointsWide), static_cast<float>(pointsHigh));
    view->renderer_->setViewportPixels(pixelsWide, pixelsHigh);
    view->renderer_->startWarmUp();
    view->renderer_->attachToTextureCache();
    view->autorelease();
    return view;
}

SdlGLView::~SdlGLView() {
    if (context_ != nullptr) {
        SDL_GL_MakeCurrent(window_, context_);
        renderer_.reset();  // its GL objects go before the context does
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlGLView::swapBuffers() {
    if (window_ == nullptr) return;
    if (beforeSwap_) beforeSwap_();
    // A piece at a time (pictures, then the warm-up), so neither the start nor any one frame pays for
    // it all; here, while the frame's own drawing is rasterised, from the second frame on (the first
    // ends the start).
    if (swaps_ > 0) renderer_->stepBetweenFrames();
    SDL_GL_SwapWindow(window_);
    // An offscreen surface's swap hands nothing to the driver: without a flush llvmpipe keeps every
    // frame's commands queued, and the process grows by a frame's worth each frame.
    if (flushAfterSwap_) gl_.glFlush();
    ++swaps_;
}

GLContextAttrs SdlGLView::grantedAttrs() const {
    GLContextAttrs granted;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &granted.redBits);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &granted.greenBits);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &granted.blueBits);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &granted.alphaBits);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &granted.depthBits);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &granted.stencilBits);
    return granted;
}

void SdlGLView::pointerTouch(int kind, std::intptr_t id, float x, float yFromTop) {
    const float y = frameSize_.height - yFromTop;  // SDL counts from the top, the engine from the bottom
    switch (kind) {
        case kBegin:
            touchBegin(id, x, y);
            break;
        case kMove:
            touchMove(id, x, y);
            break;
        default:
            touchEnd(id, x, y);
            break;
    }
}

bool SdlGLView::handleEvent(const SDL_Event& event) {
    const Uint32 ours = window_ != nullptr ? SDL_GetWindowID(window_) : 0;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const auto& b = event.button;
            // Touch screens also send mouse events; their fingers arrive on their own.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return false;
            if (b.windowID != 0 && b.windowID != ours) return false;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                if (mouseDown_) return true;
                mouseDown_ = true;
                pointerTouch(kBegin, kMouseTouchId, static_cast<float>(b.x), static_cast<float>(b.y));
            } else {
                if (!mouseDown_) return true;
                mouseDown_ = false;
                pointerTouch(kEnd, kMouseTouchId, static_cast<float>(b.x), static_cast<float>(b.y));
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
            const auto& m = event.motion;
            if (m.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
            if (m.windowID != 0 && m.windowID != ours) return false;
            pointerTouch(kMove, kMouseTouchId, static_cast<float>(m.x), static_cast<float>(m.y));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto& f = event.tfinger;
            const int kind = event.type == SDL_FINGERDOWN     ? kBegin
                             : event.type == SDL_FINGERMOTION ? kMove
                                                              : kEnd;
            // Finger places are fractions of the window.
            pointerTouch(kind, static_cast<std::intptr_t>(f.fingerId), f.x * frameSize_.width,
                         f.y * frameSize_.height);
            return true;
        }
        case SDL_WINDOWEVENT:
            if (event.window.windowID == ours && event.window.event == SDL_WINDOWEVENT_CLOSE) {
                end();
                return true;
            }
            return false;
        case SDL_QUIT:
            end();
            return true;
        default:
            return false;
    }
}

}  // namespace engine
