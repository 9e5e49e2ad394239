#include "desktop/Host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "desktop/DataFolder.h"
#include "desktop/DataFolderLock.h"
#include "desktop/HostOptions.h"
#include "desktop/JavaStart.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/TouchScript.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/desktop/FrameLoop.h"
#include "platform/engine/desktop/GlesRenderer.h"
#include "platform/engine/desktop/PngWriter.h"
#include "platform/engine/desktop/SdlGLView.h"
#include "platform/engine/desktop/SdlMixerAudioBackend.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/jni/JniHelper.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/settings/SettingsStore.h"
#include "platform/packages/levels/Clock.h"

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
    out << "frame=" << frame << " ms=" << static_cast<long>(loopMs)
        << " effectsVolume=" << audio.getEffectsVolume()
        << " musicVolume=" << audio.getBackgroundMusicVolume()
        << " music=" << (mixer.isMusicPlaying() ? 1 : 0)
        << " musicFile=" << (mixer.musicPath().empty() ? "-" : baseName(mixer.musicPath()))
        << " peak=" << mixer.takePeak() << " buffers=" << mixer.mixedBuffers() << " effects=";
    const auto paths = mixer.soundingEffectPaths();
    if (paths.empty()) out << "-";
    for (std::size_t i = 0; i < paths.size(); ++i) out << (i ? "|" : "") << baseName(paths[i]);
    out << "\n";
}

// The touch script named on the command line, read and parsed; false (said) when it cannot be.
bool readScript(const HostOptions& options, std::vector<ScriptEvent>& script) {
    if (options.scriptPath.empty()) return true;
    std::string text, error;
    if (!readTouchScript(options.scriptPath, text, error)) {
        say(error);
        return false;
    }
    if (!parseTouchScript(text, script, error)) {
        say(options.scriptPath + ": " + error);
        return false;
    }
    return true;
}

bool openSoundLog(const HostOptions& options, std::ofstream& soundLog) {
    if (options.soundLog.empty()) return true;
    soundLog.open(options.soundLog, std::ios::trunc);
    if (!soundLog) say("cannot write the sound log " + options.soundLog);
    return static_cast<bool>(soundLog);
}

// SDL with a screen; false (said, SDL shut again) without one: there is nothing to play on.
bool openDisplay() {
    const char* const noDisplayHint =
        "run it under Xvfb (xvfb-run -a zolk) or with SDL_VIDEODRIVER=offscreen";
    if (envOr("SDL_VIDEODRIVER", "").empty() && envOr("DISPLAY", "").empty() &&
        envOr("WAYLAND_DISPLAY", "").empty()) {
        say(std::string("no display (neither DISPLAY nor WAYLAND_DISPLAY is set); ") + noDisplayHint);
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        say(std::string("no display (") + SDL_GetError() + "); " + noDisplayHint);
        return false;
    }
    // SDL falls back to a driver with no screen by itself; a window nobody sees counts as no display
    // unless that driver was asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && envOr("SDL_VIDEODRIVER", "") != driver) {
        say("no display (SDL found only its " + driver + " video driver); " + noDisplayHint);
        SDL_Quit();
        return false;
    }
    return true;
}

// The settings store over the data folder and the resource root.
void openFiles(const HostOptions& options, const std::string& dataFolder) {
    engine::SettingsStore::shared().open(dataFolder);
    engine::FileUtils::shared().setResourceRoot(options.resourceRoot.empty()
                                                    ? envOr("ZOLK_RESOURCE_ROOT", ZOLK_RESOURCE_ROOT)
                                                    : options.resourceRoot);
}

// SDL_mixer as the engine's sound; null when it cannot be opened (the recording backend stays).
engine::SdlMixerAudioBackend* openSound() {
    engine::SdlMixerAudioBackend* mixer = nullptr;
    if (auto backend = engine::SdlMixerAudioBackend::open()) {
        mixer = backend.get();
        engine::AudioEngine::shared().setBackend(std::move(backend));
    }
    return mixer;
}

// Views the game asks for become SDL windows drawn by their GLES2 renderer; the last one made lands in
// `made`, or why it could not be made in `error`. Both must outlive the factory (shutDown() drops it).
void makeViewsSdlWindows(const HostOptions& options, engine::SdlGLView*& made, std::string& error) {
    engine::SdlGLView::Options viewOptions;
    viewOptions.width = options.width;
    viewOptions.height = options.height;
    viewOptions.hidden = options.hidden;
    engine::GLViewImpl::setFactory(
        [&made, &error, viewOptions](const std::string& name,
                                     const engine::GLContextAttrs& attrs) -> engine::GLView* {
            made = engine::SdlGLView::create(name, attrs, viewOptions, &error);
            if (made != nullptr) engine::Director::getInstance()->setRenderer(&made->renderer());
            return made;
        });
}

// Runs the frame loop until the game, the frame limit or the script ends it, taking the screenshots and
// writing the sound log on the way. 0, or 1 when a screenshot is missing or the script failed.
int playFrames(const HostOptions& options, const std::vector<ScriptEvent>& script, engine::SdlGLView& view,
               engine::SdlMixerAudioBackend* mixer, std::ofstream& soundLog) {
    int status = 0;
    engine::FrameLoop loop(view);
    loop.setFixedStep(options.fixedStep);
    // With a fixed step the run's clock must follow the loop's time, not the wall's, or a scripted
    // run would score whatever the machine's speed makes of it.
    if (options.fixedStep) {
        const std::int64_t start = levels::wallClockMillis();
        levels::setClock([&loop, start] { return start + static_cast<std::int64_t>(loop.loopMs()); });
    }
    loop.setFrameLimit(options.frames);
    ScriptPlayer player(script, view, loop);
    loop.setTurnHook([&](double ms) { player.play(ms); });
    std::vector<bool> taken(options.screenshots.size(), false);
    loop.setFrameHook([&](unsigned frame) {
        for (std::size_t i = 0; i < options.screenshots.size(); ++i) {
            if (options.screenshots[i].frame != frame) continue;
            int width = 0, height = 0;
            const auto pixels = view.renderer().readPixels(width, height);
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
                say("frame " + std::to_string(options.screenshots[i].frame) +
                    " was never drawn: no screenshot " + options.screenshots[i].path);
            status = 1;
        }
    return status;
}

// Scenes go before the view (their textures' GL copies need the context), the view before SDL.
void shutDown() {
    engine::Director::getInstance()->reset();
    engine::GLViewImpl::setFactory(nullptr);
    engine::AudioEngine::shared().setBackend(nullptr);
    engine::SettingsStore::shared().flush();
    SDL_Quit();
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
    if (!readScript(options, script)) return 2;
    // Before any file is touched: a second copy on the same data folder goes no further.
    const std::string dataFolder = options.dataDir.empty() ? defaultDataFolder() : options.dataDir;
    DataFolderLock dataFolderLock;
    if (!dataFolderLock.acquire(dataFolder, error)) {
        say(error);
        return 1;
    }
    std::ofstream soundLog;
    if (!openSoundLog(options, soundLog)) return 2;
    if (!openDisplay()) return 1;
    if (hook == nullptr) {
        say("no game is linked into this program");
        SDL_Quit();
        return 1;
    }

    openFiles(options, dataFolder);
    // The JVM is made while the mixer and the window open; the game launches once it is there.
    JavaStart java(envOr("ZOLK_CLASS_PATH", ZOLK_JAR_PATH));
    engine::SdlMixerAudioBackend* mixer = openSound();
    engine::SdlGLView* view = nullptr;
    std::string viewError;
    makeViewsSdlWindows(options, view, viewError);
    int status = 1;
    if (!engine::startApplication(hook, [&java] { java.wait(); }) || view == nullptr ||
        engine::Director::getInstance()->getOpenGLView() != view)
        say(viewError.empty() ? "the game did not start" : viewError);
    else
        status = playFrames(options, script, *view, mixer, soundLog);
    shutDown();
    return status;
}

}  // namespace zolk
