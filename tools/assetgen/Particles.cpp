/*
 * Writes particles/sparks1.plist, an XML property list with the settings of one particle emitter.
 * Two local tables hold the numbers, and each pair becomes a key element followed by a real or
 * integer element. The text is put together in memory first, then handed to writeFile, whose
 * result goes back to the caller.
 */
#include <sstream>
#include <utility>
#include <vector>

#include "tools/assetgen/Common.h"

namespace assetgen {

namespace fs = std::filesystem;

// A short burst of hot sparks where a blade grinds the wall. A finite duration lets the system
// remove itself once the last spark has died.
bool makeParticles(const fs::path& assetDir) {
    // At 260 sparks a second for 0.15 s about 39 are born, below the 48 allowed by maxParticles; a
    // longer burst or a higher rate needs that limit raised too. A spark lives 0.32 s plus or
    // minus 0.12, so the last is gone about 0.59 s after the start.
    const std::vector<std::pair<const char*, double>> reals = {
        {"duration", 0.15},
        {"angle", 90.0},
        {"angleVariance", 180.0},
        {"speed", 260.0},
        {"speedVariance", 120.0},
        {"particleLifespan", 0.32},
        {"particleLifespanVariance", 0.12},
        {"startParticleSize", 14.0},
        {"startParticleSizeVariance", 6.0},
        {"finishParticleSize", 2.0},
        {"finishParticleSizeVariance", 1.0},
        {"startColorRed", 1.0},
        {"startColorGreen", 0.9},
        {"startColorBlue", 0.55},
        {"startColorAlpha", 1.0},
        {"startColorVarianceRed", 0.0},
        {"startColorVarianceGreen", 0.1},
        {"startColorVarianceBlue", 0.2},
        {"startColorVarianceAlpha", 0.0},
        {"finishColorRed", 1.0},
        {"finishColorGreen", 0.35},
        {"finishColorBlue", 0.05},
        {"finishColorAlpha", 0.0},
        {"finishColorVarianceRed", 0.0},
        {"finishColorVarianceGreen", 0.0},
        {"finishColorVarianceBlue", 0.0},
        {"finishColorVarianceAlpha", 0.0},
        {"gravityx", 0.0},
        {"gravityy", -700.0},
        {"radialAcceleration", 0.0},
        {"radialAccelVariance", 0.0},
        {"tangentialAcceleration", 0.0},
        {"tangentialAccelVariance", 0.0},
        {"sourcePositionx", 0.0},
        {"sourcePositiony", 0.0},
        {"sourcePositionVariancex", 6.0},
        {"sourcePositionVariancey", 6.0},
        {"rotationStart", 0.0},
        {"rotationStartVariance", 0.0},
        {"rotationEnd", 0.0},
        {"rotationEndVariance", 0.0},
        {"emissionRate", 260.0},
    };
    const std::vector<std::pair<const char*, int>> integers = {
        {"maxParticles", 48},
        {"emitterType", 0},
        {"blendFuncSource", 770},     // GL_SRC_ALPHA
        {"blendFuncDestination", 1},  // GL_ONE: sparks add light
    };
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    // Keys are written unescaped, so they must not contain an ampersand or an angle bracket.
    for (auto& [k, v] : integers) x << "    <key>" << k << "</key>\n    <integer>" << v << "</integer>\n";
    for (auto& [k, v] : reals) x << "    <key>" << k << "</key>\n    <real>" << v << "</real>\n";
    // makePictures writes spark.png into the same particles directory, so the two names must
    // change together.
    x << "    <key>textureFileName</key>\n    <string>spark.png</string>\n";
    x << "</dict>\n</plist>\n";

    return writeFile(assetDir / "particles" / "sparks1.plist", x.str());
}

}  // namespace assetgen
