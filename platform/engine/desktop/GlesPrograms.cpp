/*
 * Compiles and links the renderer's four shader programs and looks up their uniforms. The
 * constructor runs build() at once and keeps its result for ready(); the destructor deletes
 * whatever did link. Three programs share the textured vertex shader and differ in their fragment
 * shader, while the fourth draws plain positions in one colour. Attribute slots are the same in
 * each program, so the renderer can set up its vertex arrays without asking which one is in use.
 */
#include "platform/engine/desktop/GlesPrograms.h"

#include "platform/engine/base/Log.h"

namespace engine {
namespace {

// Shared by the three textured programs. The untinted fragment shader does not read v_color, which
// GLSL allows.
const char* const kTexturedVertex = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    v_texCoord = a_texCoord;
    v_color = a_color;
    gl_Position = u_MVPMatrix * vec4(a_position, 0.0, 1.0);
}
)";

// Kept as plain as it can be: Mesa's software rasteriser has a much faster road for it.
const char* const kTexturedFragment = R"(#version 100
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Untinted pictures: the same texel without the multiply by a white vertex colour, which is a good
// share of a software rasteriser's work per fragment.
const char* const kUntintedFragment = R"(#version 100
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// The stencil of a clipped region: what is not opaque enough must not mark it. Kept apart from the
// plain program because a discard makes every fragment of a software rasteriser slower.
const char* const kAlphaTestFragment = R"(#version 100
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    if (c.a <= u_alphaThreshold) discard;
    gl_FragColor = c;
}
)";

// The position is a vec4 though the renderer supplies two floats a vertex: GL fills in z = 0 and w
// = 1. The point size matters only when points are drawn.
const char* const kUniformColourVertex = R"(#version 100
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
uniform float u_pointSize;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
}
)";

const char* const kUniformColourFragment = R"(#version 100
precision lowp float;
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

}  // namespace

GlesPrograms::GlesPrograms(const GlesApi& gl) : gl_(gl) { ready_ = build(); }

GlesPrograms::~GlesPrograms() {
    // After a partly failed build some ids are 0 while the others still name linked programs that
    // have to be deleted.
    for (const GlesProgram* program : {&textured, &untinted, &alphaTest, &uniformColour})
        if (program->id != 0) gl_.glDeleteProgram(program->id);
}

bool GlesPrograms::build() {
    auto compile = [this](unsigned type, const char* source) -> unsigned {
        const unsigned shader = gl_.glCreateShader(type);
        gl_.glShaderSource(shader, 1, &source, nullptr);
        gl_.glCompileShader(shader);
        GLint ok = 0;
        gl_.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            // Zero-filled, so the message stays a valid, empty text if the driver writes no log.
            char info[1024] = {};
            gl_.glGetShaderInfoLog(shader, sizeof info, nullptr, info);
            log("GL: a shader did not compile: %s", info);
            gl_.glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    auto link = [&](const char* vertex, const char* fragment, bool withTexture) -> unsigned {
        const unsigned vs = compile(GL_VERTEX_SHADER, vertex);
        const unsigned fs = compile(GL_FRAGMENT_SHADER, fragment);
        if (vs == 0 || fs == 0) {
            // The shader that did compile is not kept by any program.
            if (vs != 0) gl_.glDeleteShader(vs);
            if (fs != 0) gl_.glDeleteShader(fs);
            return 0;
        }
        const unsigned program = gl_.glCreateProgram();
        gl_.glAttachShader(program, vs);
        gl_.glAttachShader(program, fs);
        // Slot bindings take effect at the next link, so they must come before glLinkProgram; set
        // later, they would leave the driver's own choice in force.
        gl_.glBindAttribLocation(program, kGlesAttribPosition, "a_position");
        if (withTexture) {
            gl_.glBindAttribLocation(program, kGlesAttribTexCoord, "a_texCoord");
            gl_.glBindAttribLocation(program, kGlesAttribColor, "a_color");
        }
        gl_.glLinkProgram(program);
        // GL only marks an attached shader for deletion, so the program keeps both until it is
        // deleted itself. This also covers the failed link below, where deleting the program frees
        // them.
        gl_.glDeleteShader(vs);
        gl_.glDeleteShader(fs);
        GLint ok = 0;
        gl_.glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            gl_.glGetProgramInfoLog(program, sizeof info, nullptr, info);
            log("GL: a program did not link: %s", info);
            gl_.glDeleteProgram(program);
            return 0;
        }
        return program;
    };

    textured.id = link(kTexturedVertex, kTexturedFragment, true);
    untinted.id = link(kTexturedVertex, kUntintedFragment, true);
    alphaTest.id = link(kTexturedVertex, kAlphaTestFragment, true);
    uniformColour.id = link(kUniformColourVertex, kUniformColourFragment, false);
    // Checked after all four links, so the log shows each failure. One missing program makes the
    // whole set unready; the uniform locations then stay at -1.
    if (textured.id == 0 || untinted.id == 0 || alphaTest.id == 0 || uniformColour.id == 0) return false;

    for (GlesProgram* program : {&textured, &untinted, &alphaTest}) {
        program->mvp = gl_.glGetUniformLocation(program->id, "u_MVPMatrix");
        // Only the alpha test program declares this uniform; the other two get -1.
        program->alphaThreshold = gl_.glGetUniformLocation(program->id, "u_alphaThreshold");
        gl_.glUseProgram(program->id);
        // Sets a uniform of the program in use, so glUseProgram has to come first. The value 0 is
        // the texture unit, matching the GL_TEXTURE0 that flush() binds to; it is stored in the
        // program and need not be set again for each draw.
        gl_.glUniform1i(gl_.glGetUniformLocation(program->id, "u_texture"), 0);
    }
    // Looking up locations does not need the program in use, and this one has no sampler to set.
    uniformColour.mvp = gl_.glGetUniformLocation(uniformColour.id, "u_MVPMatrix");
    uniformColour.color = gl_.glGetUniformLocation(uniformColour.id, "u_color");
    uniformColour.pointSize = gl_.glGetUniformLocation(uniformColour.id, "u_pointSize");
    return true;
}

}  // namespace engine
