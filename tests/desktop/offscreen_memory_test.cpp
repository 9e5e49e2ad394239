// Frames drawn and swapped without a display (SDL's offscreen driver) leave nothing behind: the
// process's resident memory after many frames is what it was after a few.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"
#include "platform/engine/desktop/GlesRenderer.h"
#include "platform/engine/desktop/SdlGLView.h"
#include "platform/engine/resources/Texture2D.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test sits inside its own #if because a compiler without __has_feature could not parse the
// call, even after a false `defined` on the same line.
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#endif

namespace {

// Reads the kernel's VmRSS line, which is in kB; strtol skips the blanks and stops before the
// unit. Gives -1 when the file cannot be opened or has no such line.
long residentKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kb;
}

TEST(OffscreenFrames, ManyFramesHoldNoMoreMemoryThanAFew) {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine, so resident memory says nothing here";
#endif
    engine::SdlGLView::Options options;
    options.width = 720;
    options.height = 1280;
    options.hidden = true;
    std::string error;
    engine::SdlGLView* view = engine::SdlGLView::create("test", engine::GLContextAttrs{}, options, &error);
    ASSERT_NE(view, nullptr) << error;
    // Must come before the pool is cleared, or the clear could drop the view's last reference.
    view->retain();
    engine::AutoreleasePool::current().clear();
    // Asked only after the view exists, since SDL names no driver until video is started.
    if (std::string(SDL_GetCurrentVideoDriver()) != "offscreen") {
        view->release();
        GTEST_SKIP() << "runs under SDL_VIDEODRIVER=offscreen";
    }
    engine::Texture2D* picture = engine::Texture2D::createWithPixels(
        "full", 720, 1280, std::vector<unsigned char>(720 * 1280 * 4, 200));
    ASSERT_NE(picture, nullptr);

    engine::GlesRenderer& renderer = view->renderer();
    // Four half-transparent layers the size of the window, each one point further right, so every
    // frame blends the whole picture several times.
    const auto frame = [&] {
        renderer.beginFrame(engine::Size(720, 1280));
        for (int layer = 0; layer < 4; ++layer) {
            engine::QuadCommand quad;
            quad.texture = picture;
            quad.textureRect = engine::Rect(0, 0, 720, 1280);
            quad.rect = engine::Rect(float(layer), 0, 720, 1280);
            quad.color = engine::Color4B{255, 255, 255, 128};
            renderer.drawQuad(quad);
        }
        renderer.endFrame();
        view->swapBuffers();
    };
    // Lets whatever is allocated on first use settle before the first reading.
    for (int i = 0; i < 60; ++i) frame();
    const long afterFew = residentKb();
    for (int i = 0; i < 600; ++i) frame();
    const long afterMany = residentKb();
    view->gl().glFinish();
    // 8 MB over 600 frames is under 14 kB a frame. One 720 x 1280 buffer of 4 bytes a pixel is
    // 3,600 kB, so keeping even three of them would fail.
    EXPECT_LT(afterMany - afterFew, 8 * 1024) << "kB grown over 600 frames, from " << afterFew << " kB";

    picture->release();
    view->release();
}

}  // namespace
