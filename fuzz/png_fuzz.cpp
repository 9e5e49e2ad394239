#include <cstddef>
#include <cstdint>

#include "platform/engine/resources/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both decoders the texture cache can use, so the one not in use stays safe to switch to.
    for (const auto backend : {engine::PngDecoderBackend::Libpng, engine::PngDecoderBackend::Libspng}) {
        engine::DecodedImage image;
        if (engine::decodePngWith(backend, data, size, image)) {
            if (image.width <= 0 || image.height <= 0 || image.width > engine::kMaxPictureSide ||
                image.height > engine::kMaxPictureSide ||
                image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
                __builtin_trap();
        }
    }
    return 0;
}
