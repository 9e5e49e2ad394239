#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"
#include "platform/engine/desktop/GlesRenderer.h"
#include "platform/engine/desktop/SdlGLView.h"

namespace zolktest {

/// A hidden SDL window of `width` x `height` points with a GL ES 2.0 context and its renderer.
class GlWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 100;
    static constexpr int kHeight = 80;

    void SetUp() override {
        engine::SdlGLView::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        std::string error;
        view_ = engine::SdlGLView::create("test", engine::GLContextAttrs{}, options, &error);
        ASSERT_NE(view_, nullptr) << error;
        view_->retain();
        engine::AutoreleasePool::current().clear();  // the test's reference is the only one left
    }
    void TearDown() override {
        if (view_ != nullptr) view_->release();
        view_ = nullptr;
    }

    engine::GlesRenderer& renderer() { return view_->renderer(); }
    void begin() { renderer().beginFrame(engine::Size(kWidth, kHeight)); }
    /// Ends the frame and reads it back.
    void finish() {
        renderer().endFrame();
        int w = 0, h = 0;
        pixels_ = renderer().readPixels(w, h);
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    /// RGBA of the pixel whose lower left corner is window point (x, y), origin bottom left.
    std::array<int, 4> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
    }

    engine::SdlGLView* view_ = nullptr;
    std::vector<unsigned char> pixels_;
};

/// Colour channels within `tolerance` of (r, g, b).
inline ::testing::AssertionResult isColour(const std::array<int, 4>& p, int r, int g, int b,
                                           int tolerance = 3) {
    if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << p[0] << ", " << p[1] << ", " << p[2] << ") is not ("
                                         << r << ", " << g << ", " << b << ")";
}

}  // namespace zolktest
