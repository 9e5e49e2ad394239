// Decoding the game's largest picture (the 720 x 1440 background) with the two PNG decoders on the
// machine, to pick the texture cache's.
#include <benchmark/benchmark.h>
#include <png.h>
#include <spng.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/resources/PngDecoder.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1440;

// A picture that compresses like drawn art: smooth gradients, a few hard-edged shapes, some noise.
const std::vector<unsigned char>& encodedPicture() {
    static const std::vector<unsigned char> png = [] {
        std::vector<unsigned char> rgba(std::size_t(kWidth) * kHeight * 4);
        unsigned seed = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                unsigned char* p = &rgba[(std::size_t(y) * kWidth + x) * 4];
                seed = seed * 1103515245u + 12345u;
                const int noise = int((seed >> 16) & 7);
                const bool inDisc = std::hypot(x - 360.0, y - 700.0) < 250.0;
                p[0] = static_cast<unsigned char>((x * 255 / kWidth + noise) & 255);
                p[1] = static_cast<unsigned char>((y * 255 / kHeight + noise) & 255);
                p[2] = inDisc ? 40 : static_cast<unsigned char>(128 + noise);
                p[3] = ((x / 90 + y / 90) % 2 == 0) ? 255 : 200;
            }
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = kWidth;
        image.height = kHeight;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) std::abort();
        std::vector<unsigned char> out(size);
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) std::abort();
        out.resize(size);
        return out;
    }();
    return png;
}

void BM_LibpngSimplified(benchmark::State& state) {
    const auto& png = encodedPicture();
    for (auto _ : state) {
        engine::DecodedImage image;
        if (!engine::decodePng(png.data(), png.size(), image)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void BM_Libspng(benchmark::State& state) {
    const auto& png = encodedPicture();
    for (auto _ : state) {
        spng_ctx* ctx = spng_ctx_new(0);
        spng_set_png_buffer(ctx, png.data(), png.size());
        std::size_t size = 0;
        if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) != 0) state.SkipWithError("size failed");
        std::vector<unsigned char> rgba(size);
        if (spng_decode_image(ctx, rgba.data(), size, SPNG_FMT_RGBA8, 0) != 0)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(rgba.data());
        spng_ctx_free(ctx);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

}  // namespace

BENCHMARK(BM_LibpngSimplified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libspng)->Unit(benchmark::kMillisecond);
