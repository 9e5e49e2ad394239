#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/engine/base/Geometry.h"

namespace engine {

/// What a particle system emits, as read from a particle property list (a plist <dict>). Every field
/// carries the value used when its key is absent. Times in seconds, angles in degrees, sizes and
/// distances in the points of the node the system is added to.
struct ParticleDescription {
    /// Emitter modes (emitterType).
    static constexpr int kGravity = 0;
    static constexpr int kRadius = 1;

    int maxParticles = 0;
    /// Seconds the emitter runs; -1 for ever.
    float duration = -1.0f;
    int emitterType = kGravity;

    float angle = 0.0f;
    float angleVariance = 0.0f;
    float particleLifespan = 0.0f;
    float particleLifespanVariance = 0.0f;
    float startParticleSize = 0.0f;
    float startParticleSizeVariance = 0.0f;
    /// -1 keeps the start size.
    float finishParticleSize = -1.0f;
    float finishParticleSizeVariance = 0.0f;
    float rotationStart = 0.0f;
    float rotationStartVariance = 0.0f;
    float rotationEnd = 0.0f;
    float rotationEndVariance = 0.0f;

    Color4F startColor{0.0f, 0.0f, 0.0f, 0.0f};
    Color4F startColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    Color4F finishColor{0.0f, 0.0f, 0.0f, 0.0f};
    Color4F finishColorVariance{0.0f, 0.0f, 0.0f, 0.0f};

    Vec2 sourcePosition;
    Vec2 sourcePositionVariance;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0.0f;
    float speedVariance = 0.0f;
    float radialAcceleration = 0.0f;
    float radialAccelVariance = 0.0f;
    float tangentialAcceleration = 0.0f;
    float tangentialAccelVariance = 0.0f;
    bool rotationIsDir = false;

    // Radius mode.
    float maxRadius = 0.0f;
    float maxRadiusVariance = 0.0f;
    float minRadius = 0.0f;
    float minRadiusVariance = 0.0f;
    float rotatePerSecond = 0.0f;
    float rotatePerSecondVariance = 0.0f;

    /// GL blend factors; default GL_ONE, GL_ONE_MINUS_SRC_ALPHA.
    int blendFuncSource = 1;
    int blendFuncDestination = 771;

    /// Particles a second; when the file has no emissionRate: maxParticles / particleLifespan
    /// (0 when the lifespan is 0).
    float emissionRate = 0.0f;
    bool hasEmissionRate = false;
    int yCoordFlipped = 1;

    /// Texture name as written in the file, and the path to load it from: the file beside the property
    /// list when one exists there, else the name as written (for the search paths).
    std::string textureFileName;
    std::string texturePath;
    /// Embedded picture (base64 of gzip'ed PNG) when the file carries one; empty otherwise.
    std::string textureImageData;

    /// Every key of the dict with its value as text, for keys the fields above do not name.
    std::map<std::string, std::string> values;
};

/// Reads a particle property list from memory. False, with the reason in `error` when given, when it is
/// not XML, has no <plist><dict>, or a number does not read as one.
bool parseParticleDescription(std::string_view xml, ParticleDescription& out, std::string* error = nullptr);

/// Reads a particle property list file, `path` resolved through FileUtils. A missing or invalid file
/// yields false; it is read again on every call but logged only the first time, until it loads or
/// clearParticleDescriptionFailures(). Main thread.
bool loadParticleDescription(const std::string& path, ParticleDescription& out);

/// Forgets which description files failed, so each is logged again at its next failure.
void clearParticleDescriptionFailures();

}  // namespace engine
