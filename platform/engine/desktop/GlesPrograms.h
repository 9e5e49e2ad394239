#pragma once

#include "platform/engine/desktop/GlesApi.h"

namespace engine {

/// Vertex attribute slots every program binds.
inline constexpr unsigned kGlesAttribPosition = 0;
inline constexpr unsigned kGlesAttribTexCoord = 1;
inline constexpr unsigned kGlesAttribColor = 2;

/// One linked program and the locations of its uniforms (-1 where it has none).
struct GlesProgram {
    unsigned id = 0;
    int mvp = -1;
    int color = -1;
    int alphaThreshold = -1;
    int pointSize = -1;
};

/// The renderer's programs: textured with the vertex colour, textured untinted, textured with an alpha
/// test (clipping stencils), and position with the uniform colour "u_color" (debug drawing). Built in the
/// constructor and deleted in the destructor, with the GL context current. Main thread.
class GlesPrograms {
public:
    explicit GlesPrograms(const GlesApi& gl);
    ~GlesPrograms();
    GlesPrograms(const GlesPrograms&) = delete;
    GlesPrograms& operator=(const GlesPrograms&) = delete;

    /// False when a program failed to build (logged).
    bool ready() const { return ready_; }

    GlesProgram textured;
    GlesProgram untinted;
    GlesProgram alphaTest;
    GlesProgram uniformColour;

private:
    bool build();

    const GlesApi& gl_;
    bool ready_ = false;
};

}  // namespace engine
