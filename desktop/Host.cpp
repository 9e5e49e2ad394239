#include "Host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "DataFolderLock.h"
#include "desktop/DataFolder.h"
#include "HostOptions.h"
#include "JavaStart.h"
#include "ScriptPlayer.h"
#include "TouchScript.h"
#include "engine/app/GLView.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/desktop/FrameLoop.h"
#include "engine/desktop/GlesRenderer.h"
#include "engine/desktop/PngWriter.h"
#include "engine/desktop/SdlGLView.h"
#include "engine/desktop/SdlMixerAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/Director.h"
#include "engine/settings/SettingsStore.h"
#include "packages/levels/Clock.h"

#ifndef ZOLK_JAR_PATH
#define ZOLK_JAR_PATH ""
#endif
#ifndef ZOLK_RESOURCE_ROOT
#define ZOLK_RESOURCE_ROOT "."
#endif

namespace zolk {

namespace {

void say(const std::string& line) { std::fprintf(stderr, "zolk: %s\n", line.c_str()); }

std::string envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One line a frame: what sounds, at what volumes, and the loudest sample mixed since the last line.
void writeSoundLine(std::ofstream& out, unsigned frame, double loopMs, engine::SdlMixerAudioBackend& mixer) {
    auto& audio = engine::AudioEngine::shared();
    out << "frame=" << frame << " ms=" << static_cast<long>(loopMs) << " effectsVolume=" << audio.getEffectsVolume()
        << " musicVolume=" << audio.getBackgroundMusicVolume() << " music=" << (mixer.isMusicPlaying() ? 1 : 0)
        << " musicFile=" << (mixer.musicPath().empty() ? "-" : baseName(mixer.musicPath()))
        << " peak=" << mixer.takePeak() << " buffers=" << mixer.mixedBuffers() << " effects=";
    const auto paths = mixer.soundingEffectPaths();
    if (paths.empty()) out << "-";
    for (std::size_t i = 0; i < paths.size(); ++i) out << (i ? "|" : "") << baseName(paths[i]);
    out << "\n";
}

}  // namespace

int runHost(int argc, const char* const argv[], engine::StartHook hook) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        say(error);
        return 2;
    }
    if (options.help) {
        std::fputs(hostUsage().c_str(), stdout);
        return 0;
    }
    std::vector<ScriptEvent> script;
    if (!options.scriptPath.empty()) {
        std::string text;
        if (!readTouchScript(options.scriptPath, text, error)) {
            say(error);
            return 2;
        }
        if (!parseTouchScript(text, script, error)) {
            say(options.scriptPath + ": " + error);
            return 2;
        }
    }
    // Before any file is touched: a second copy on the same data folder goes no further.
    const std::string dataFolder = options.dataDir.empty() ? defaultDataFolder() : options.dataDir;
    DataFolderLock dataFolderLock;
    if (!dataFolderLock.acquire(dataFolder, error)) {
        say(error);
        return 1;
    }
    std::ofstream soundLog;
    if (!options.soundLog.empty()) {
        soundLog.open(options.soundLog, std::ios::trunc);
        if (!soundLog) {
            say("cannot write the sound log " + options.soundLog);
            return 2;
        }
    }
    // Before anything else starts: without a display there is nothing to play on.
    const char* const noDisplayHint = "run it under Xvfb (xvfb-run -a zolk) or with SDL_VIDEODRIVER=offscreen";
    if (envOr("SDL_VIDEODRIVER", "").empty() && envOr("DISPLAY", "").empty() && envOr("WAYLAND_DISPLAY", "").empty()) {
        say(std::string("no display (neither DISPLAY nor WAYLAND_DISPLAY is set); ") + noDisplayHint);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        say(std::string("no display (") + SDL_GetError() + "); " + noDisplayHint);
        return 1;
    }
    // SDL falls back to a driver with no screen by itself; a window nobody sees counts as no display
    // unless that driver was asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && envOr("SDL_VIDEODRIVER", "") != driver) {
        say("no display (SDL found only its " + driver + " video driver); " + noDisplayHint);
        SDL_Quit();
        return 1;
    }
    if (hook == nullptr) {
        say("no game is linked into this program");
        SDL_Quit();
        return 1;
    }

    engine::SettingsStore::shared().open(dataFolder);
    engine::FileUtils::shared().setResourceRoot(
        options.resourceRoot.empty() ? envOr("ZOLK_RESOURCE_ROOT", ZOLK_RESOURCE_ROOT) : options.resourceRoot);

    // The JVM is made while the mixer and the window open; the game launches once it is there.
    JavaStart java(envOr("ZOLK_CLASS_PATH", ZOLK_JAR_PATH));
    engine::SdlMixerAudioBackend* mixer = nullptr;
    if (auto backend = engine::SdlMixerAudioBackend::open()) {
        mixer = backend.get();
        engine::AudioEngine::shared().setBackend(std::move(backend));
    }

    engine::SdlGLView* view = nullptr;
    std::string viewError;
    engine::SdlGLView::Options viewOptions;
    viewOptions.width = options.width;
    viewOptions.height = options.height;
    viewOptions.hidden = options.hidden;
    engine::GLViewImpl::setFactory([&](const std::string& name, const engine::GLContextAttrs& attrs) -> engine::GLView* {
        view = engine::SdlGLView::create(name, attrs, viewOptions, &viewError);
        if (view != nullptr) engine::Director::getInstance()->setRenderer(&view->renderer());
        return view;
    });

    int status = 0;
    if (!engine::startApplication(hook, [&java] { java.wait(); }) || view == nullptr ||
        engine::Director::getInstance()->getOpenGLView() != view) {
        say(viewError.empty() ? "the game did not start" : viewError);
        status = 1;
    } else {
        engine::FrameLoop loop(*view);
        loop.setFixedStep(options.fixedStep);
        // With a fixed step the run's clock must follow the loop's time, not the wall's, or a scripted
        // run would score whatever the machine's speed makes of it.
        if (options.fixedStep) {
            const std::int64_t start = levels::wallClockMillis();
            levels::setClock([&loop, start] { return start + static_cast<std::int64_t>(loop.loopMs()); });
        }
        loop.setFrameLimit(options.frames);
        ScriptPlayer player(script, *view, loop);
        loop.setTurnHook([&](double ms) { player.play(ms); });
        std::vector<bool> taken(options.screenshots.size(), false);
        loop.setFrameHook([&](unsigned frame) {
            for (std::size_t i = 0; i < options.screenshots.size(); ++i) {
                if (options.screenshots[i].frame != frame) continue;
                int width = 0, height = 0;
                const auto pixels = view->renderer().readPixels(width, height);
                std::string why;
                taken[i] = engine::writePng(options.screenshots[i].path, pixels, width, height, &why);
                if (!taken[i]) say("cannot write the screenshot " + options.screenshots[i].path + ": " + why);
            }
            if (soundLog.is_open() && mixer != nullptr) writeSoundLine(soundLog, frame, loop.loopMs(), *mixer);
        });
        loop.run();
        levels::setClock({});
        if (!player.failure().empty()) {
            say(player.failure());
            status = 1;
        }
        for (std::size_t i = 0; i < taken.size(); ++i)
            if (!taken[i]) {
                if (options.screenshots[i].frame > loop.framesDrawn())
                    say("frame " + std::to_string(options.screenshots[i].frame) + " was never drawn: no screenshot " +
                        options.screenshots[i].path);
                status = 1;
            }
    }

    // Scenes go before the view (their textures' GL copies need the context), the view before SDL.
    engine::Director::getInstance()->reset();
    engine::GLViewImpl::setFactory(nullptr);
    engine::AudioEngine::shared().setBackend(nullptr);
    engine::SettingsStore::shared().flush();
    SDL_Quit();
    return status;
}

}  // namespace zolk
