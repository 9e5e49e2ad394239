// The bare program the host's figures are measured against: the same window as the game's (720 x 1280,
// GL ES 2.0, RGBA8 with 24-bit depth and 8-bit stencil), the same JVM, SDL_mixer opened the same way,
// and then nothing but clear and swap, one step after another. Ends after --frames N (default 1).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/engine/desktop/GlesApi.h"
#include "platform/engine/desktop/SdlMixerAudioBackend.h"
#include "platform/engine/jni/JniHelper.h"

#ifndef ZOLK_JAR_PATH
#define ZOLK_JAR_PATH ""
#endif

int main(int argc, char** argv) {
    long frames = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::strtol(argv[i + 1], nullptr, 10);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    auto mixer = engine::SdlMixerAudioBackend::open();
    if (engine::createJavaVM(ZOLK_JAR_PATH, {"-Xrs"}) == nullptr)
        std::fprintf(stderr, "bare_window: no JVM\n");

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    engine::GlesApi gl;
    if (context == nullptr || !gl.load([](const char* fn) { return SDL_GL_GetProcAddress(fn); })) {
        std::fprintf(stderr, "bare_window: no GL ES 2.0 context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    gl.glViewport(0, 0, 720, 1280);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    for (long frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        gl.glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        gl.glFlush();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    mixer.reset();
    SDL_Quit();
    return 0;
}
