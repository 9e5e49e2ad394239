// The first Game::TextureManager::shared() (the preload of every picture) against decoding the same
// files with libpng's simplified API alone. Goal: the preload costs at most 1.25x the bare decoding.
//
// Pictures: the generated assets when ZOLK_ASSET_DIR names their folder (<build>/assets), else a
// temporary folder of pictures drawn here at the table's sizes.
#include <benchmark/benchmark.h>

// The game's units are reachable only when this program links zolk_game (its include root).
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/TextureManager.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/resources/PngDecoder.h"
#include "platform/engine/resources/TextureCache.h"

namespace fs = std::filesystem;

namespace {

struct Pictures {
    std::string root;
    std::vector<std::string> files;  // full paths of the table's pictures that exist
    bool temporary = false;

    Pictures() {
        engine::LogCapture::setEcho(false);
        Game::TextureManager table;  // only its rows; its own preload is not measured
        if (const char* assets = std::getenv("ZOLK_ASSET_DIR"); assets != nullptr && *assets != '\0') {
            root = assets;
        } else {
            root =
                (fs::temp_directory_path() / ("zolk-preload-bench-" + std::to_string(::getpid()))).string();
            temporary = true;
            for (const auto& [id, info] : table.getTextureTable()) {
                engine::DecodedImage image;
                image.width = int(info.rect.size.width);
                image.height = int(info.rect.size.height);
                image.rgba.resize(std::size_t(image.width) * image.height * 4);
                // Soft gradients, like drawn pictures rather than noise.
                for (int y = 0; y < image.height; ++y)
                    for (int x = 0; x < image.width; ++x) {
                        unsigned char* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
                        p[0] = static_cast<unsigned char>(x * 255 / image.width);
                        p[1] = static_cast<unsigned char>(y * 255 / image.height);
                        p[2] = static_cast<unsigned char>((x + y) & 0xFF);
                        p[3] = static_cast<unsigned char>(((x / 16 + y / 16) & 1) ? 255 : 128);
                    }
                const fs::path path = fs::path(root) / info.path;
                fs::create_directories(path.parent_path());
                engine::writePng(path.string(), image);
            }
        }
        for (const auto& [id, info] : table.getTextureTable()) {
            const std::string path = root + "/" + info.path;
            if (fs::exists(path)) files.push_back(path);
        }
        engine::FileUtils::shared().setResourceRoot(root);
        engine::FileUtils::shared().setSearchPaths({});
    }
    ~Pictures() {
        if (temporary) fs::remove_all(root);
    }
};

Pictures& pictures() {
    static Pictures instance;
    return instance;
}

void BM_FirstTextureManagerShared(benchmark::State& state) {
    pictures();
    for (auto _ : state) {
        state.PauseTiming();
        Game::sharedTextureManager.reset();
        engine::TextureCache::shared().removeAllTextures();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Game::TextureManager::shared().get());
    }
    state.counters["pictures"] = double(engine::TextureCache::shared().count());
}
BENCHMARK(BM_FirstTextureManagerShared)->Unit(benchmark::kMillisecond);

// Decodes every picture; with `keep`, the pixels stay alive to the end of the pass, as the cache keeps them.
void decodeAll(benchmark::State& state, bool keep) {
    const auto& files = pictures().files;
    std::vector<std::vector<unsigned char>> kept;
    for (auto _ : state) {
        for (const std::string& file : files) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_file(&image, file.c_str())) {
                state.SkipWithError(("cannot read " + file).c_str());
                return;
            }
            image.format = PNG_FORMAT_RGBA;
            std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
            png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
            png_image_free(&image);
            benchmark::DoNotOptimize(pixels.data());
            if (keep) kept.push_back(std::move(pixels));
        }
        state.PauseTiming();
        kept.clear();
        state.ResumeTiming();
    }
    state.counters["pictures"] = double(files.size());
}

void BM_DecodeWithLibpngAlone(benchmark::State& state) { decodeAll(state, false); }
BENCHMARK(BM_DecodeWithLibpngAlone)->Unit(benchmark::kMillisecond);

// Not the goal's baseline: shows how much of the gap is holding 58 pictures in memory at once.
void BM_DecodeWithLibpngKeepingPictures(benchmark::State& state) { decodeAll(state, true); }
BENCHMARK(BM_DecodeWithLibpngKeepingPictures)->Unit(benchmark::kMillisecond);

}  // namespace
