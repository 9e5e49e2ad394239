#pragma once

#include <string>

#include "platform/engine/app/GLView.h"

namespace engine {

/// A view with no window: always ready; swapBuffers counts frames.
class HeadlessGLView : public GLView {
public:
    /// Autoreleased view of `width` x `height` points.
    static HeadlessGLView* create(const std::string& name, float width, float height);
    bool isOpenGLReady() override { return !ended_; }
    void swapBuffers() override { ++swaps_; }
    void end() override { ended_ = true; }
    int swapCount() const { return swaps_; }

private:
    HeadlessGLView() = default;
    int swaps_ = 0;
};

}  // namespace engine
