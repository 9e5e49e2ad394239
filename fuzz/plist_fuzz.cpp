/*
 * Feeds arbitrary bytes to the particle description parser and traps when an accepted description
 * has a particle count or emission rate out of range.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/resources/ParticleDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ParticleDescription description;
    if (engine::parseParticleDescription(std::string_view(reinterpret_cast<const char*>(data), size),
                                         description)) {
        // The particle system sizes its pool and timers from these.
        if (description.maxParticles < 0 || description.maxParticles > 100000) __builtin_trap();
        // NaN compares false with everything, so the sign test alone would let it through.
        if (!std::isfinite(description.emissionRate) || description.emissionRate < 0) __builtin_trap();
    }
    return 0;
}
