#pragma once

#include <GLES2/gl2.h>

namespace engine {

/// The GL ES 2.0 entry points the renderer uses, fetched from the current context's driver (through
/// SDL_GL_GetProcAddress on the desktop), so nothing binds to one GL library at link time.
// clang-format off
#define ZOLK_GLES_FUNCTIONS(X)                                                                             \
    X(glActiveTexture) X(glAttachShader) X(glBindAttribLocation) X(glBindBuffer) X(glBindFramebuffer)      \
    X(glBindTexture) X(glBlendFunc) X(glBlendFuncSeparate) X(glClear) X(glClearColor) X(glClearStencil)    \
    X(glColorMask) X(glCompileShader) X(glCheckFramebufferStatus) X(glCreateProgram) X(glCreateShader)     \
    X(glDeleteFramebuffers) X(glDeleteProgram) X(glDeleteShader) X(glDeleteTextures) X(glDisable)          \
    X(glDisableVertexAttribArray) X(glDrawArrays) X(glDrawElements) X(glEnable)                            \
    X(glEnableVertexAttribArray) X(glFinish) X(glFlush) X(glFramebufferTexture2D) X(glGenFramebuffers)     \
    X(glGenTextures) X(glGetError) X(glGetIntegerv) X(glGetProgramInfoLog) X(glGetProgramiv)               \
    X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetString) X(glGetUniformLocation) X(glIsTexture)           \
    X(glLinkProgram) X(glPixelStorei) X(glReadPixels) X(glScissor) X(glShaderSource) X(glStencilFunc)      \
    X(glStencilMask) X(glStencilOp) X(glTexImage2D) X(glTexParameteri) X(glUniform1f) X(glUniform1i)       \
    X(glUniform4f) X(glUniformMatrix4fv) X(glUseProgram) X(glVertexAttribPointer) X(glViewport)
// clang-format on

struct GlesApi {
#define ZOLK_GLES_DECLARE(name) decltype(&::name) name = nullptr;
    ZOLK_GLES_FUNCTIONS(ZOLK_GLES_DECLARE)
#undef ZOLK_GLES_DECLARE

    /// Fetches every entry point with `load` (name to address); false when one is missing.
    using Loader = void* (*)(const char* name);
    bool load(Loader loader);
};

}  // namespace engine
