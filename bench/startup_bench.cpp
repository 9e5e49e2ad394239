// Start-up, from the game's native start hook to the first drawn frame of the main menu (headless
// view, recording renderer, SDL_mixer on its dummy driver so the sounds are really decoded), against
// decoding the same pictures (libpng) and sounds (SDL_mixer) alone. Goal: at most 1.5x.
// The JVM is made once beforehand, as on a device where it runs before the game's library loads.
#include <benchmark/benchmark.h>

#include <SDL_mixer.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/MenuScene.h"
#include "Classes/TextureManager.h"
#include "GameHarness.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/desktop/SdlMixerAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/BMFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"

namespace fs = std::filesystem;

namespace {

struct Files {
    std::vector<std::string> pictures;
    std::vector<std::string> effects;
    std::vector<std::string> tracks;
};

// What a start-up loads, as full paths: the picture table, the font's pages and every sound file.
const Files& startupFiles() {
    static const Files files = [] {
        Files found;
        zolktest::HeadlessGame game;  // sets the search paths the game uses
        for (const auto& [id, info] : Game::TextureManager::shared()->getTextureTable()) {
            const std::string path = engine::FileUtils::shared().fullPathForFilename(info.path);
            if (fs::exists(path)) found.pictures.push_back(path);
        }
        if (auto font = engine::FontCache::shared().get("fonts/venusrising_80.fnt"))
            for (const std::string& page : font->pagePaths) found.pictures.push_back(page);
        const fs::path sounds = engine::FileUtils::shared().fullPathForFilename("sound");
        for (const auto& entry : fs::recursive_directory_iterator(sounds)) {
            if (entry.path().extension() != ".ogg") continue;
            const bool track = entry.path().parent_path().filename() == "tracks";
            (track ? found.tracks : found.effects).push_back(entry.path().string());
        }
        return found;
    }();
    return files;
}

void prepare() {
    static const bool ready = [] {
        engine::LogCapture::setEcho(false);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        zolktest::startJvm();
        return true;
    }();
    (void)ready;
}

void BM_StartToFirstMenuFrame(benchmark::State& state) {
    prepare();
    engine::RecordingRenderer renderer;
    std::unique_ptr<zolktest::HeadlessGame> game;
    for (auto _ : state) {
        state.PauseTiming();
        game.reset();
        engine::FontCache::shared().clear();
        // The mixer opens outside the measure (the device's audio is up before the game starts), with
        // the previous one closed first.
        engine::AudioEngine::shared().setBackend(nullptr);
        std::unique_ptr<engine::AudioBackend> sound = engine::SdlMixerAudioBackend::open();
        zolktest::GameOptions options;
        options.beforeStart = [&] {
            engine::AudioEngine::shared().setBackend(std::move(sound));
            engine::Director::getInstance()->setRenderer(&renderer);
        };
        state.ResumeTiming();

        game = std::make_unique<zolktest::HeadlessGame>(options);
        game->frames(1);
        benchmark::DoNotOptimize(renderer.commands().data());
    }
    if (game == nullptr || !game->started() || game->find<Game::MenuScene>() == nullptr)
        state.SkipWithError("the game did not start into its menu");
    else if (renderer.commands().empty())
        state.SkipWithError("the first menu frame drew nothing");
    state.counters["draw_commands"] = double(renderer.commands().size());
    game.reset();
    engine::AudioEngine::shared().setBackend(nullptr);
}
BENCHMARK(BM_StartToFirstMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BareDecodeOfStartupPicturesAndSounds(benchmark::State& state) {
    prepare();
    const Files& files = startupFiles();
    engine::AudioEngine::shared().setBackend(engine::SdlMixerAudioBackend::open());  // the mixer's format
    std::vector<std::vector<unsigned char>> pixels;
    std::vector<Mix_Chunk*> chunks;
    std::vector<Mix_Music*> music;
    for (auto _ : state) {
        for (const std::string& file : files.pictures) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_file(&image, file.c_str())) {
                state.SkipWithError(("cannot read " + file).c_str());
                return;
            }
            image.format = PNG_FORMAT_RGBA;
            pixels.emplace_back(PNG_IMAGE_SIZE(image));
            png_image_finish_read(&image, nullptr, pixels.back().data(), 0, nullptr);
            png_image_free(&image);
        }
        for (const std::string& file : files.effects) chunks.push_back(Mix_LoadWAV(file.c_str()));
        for (const std::string& file : files.tracks) music.push_back(Mix_LoadMUS(file.c_str()));
        if (std::count(chunks.begin(), chunks.end(), nullptr) +
                std::count(music.begin(), music.end(), nullptr) >
            0) {
            state.SkipWithError(Mix_GetError());
            return;
        }
        benchmark::DoNotOptimize(chunks.data());
        // Everything stays loaded until the pass ends, as the caches keep it.
        state.PauseTiming();
        pixels.clear();
        for (Mix_Chunk* chunk : chunks) Mix_FreeChunk(chunk);
        for (Mix_Music* track : music) Mix_FreeMusic(track);
        chunks.clear();
        music.clear();
        state.ResumeTiming();
    }
    state.counters["pictures"] = double(files.pictures.size());
    state.counters["sounds"] = double(files.effects.size() + files.tracks.size());
    engine::AudioEngine::shared().setBackend(nullptr);
}
BENCHMARK(BM_BareDecodeOfStartupPicturesAndSounds)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
