// The cost of drawing the busiest play frame on Mesa's llvmpipe at 720 x 1280 (four blades, blood
// marks and drops, sparks, the game-over panel sliding in) against a bare clear-and-swap frame (the
// colour cleared and swapped, as the bare program draws). bench/figures runs it on one core with
// llvmpipe's rasteriser in the calling thread (LP_NUM_THREADS=0).
// The game is started as the host starts it and played by a finger that chases the nearest blade.
// ZOLK_BENCH_SCREENSHOT=FILE.png saves the busy frame to look at.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jni/main.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/app/StartGlue.h"
#include "platform/engine/desktop/GlesRenderer.h"
#include "platform/engine/desktop/PngWriter.h"
#include "platform/engine/desktop/SdlGLView.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/scene/ClippingNode.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr float kWidth = 720.0f, kHeight = 1280.0f;

struct BusyGame {
    engine::SdlGLView* view = nullptr;
    std::string error;
    std::shared_ptr<zolktest::TempFolder> dataDir;
};

void collectBlades(engine::Node* node, std::vector<engine::Vec2>& centres) {
    // A blade's clipping node sits at its centre.
    if (dynamic_cast<engine::ClippingNode*>(node) != nullptr)
        centres.push_back(node->convertToWorldSpace(engine::Vec2()));
    for (engine::Node* child : node->getChildren()) collectBlades(child, centres);
}

bool impactPlayed(const engine::RecordingAudioBackend& audio) {
    for (const auto& effect : audio.effects())
        if (effect.path.find("Sword Impact Blood") != std::string::npos) return true;
    return false;
}

void frames(int count) {
    for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

// The build tree holds the generated assets: bench/ sits right below it.
std::string resourceRoot() {
    if (const char* root = std::getenv("ZOLK_RESOURCE_ROOT")) return root;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : exe.parent_path().parent_path().string();
}

BusyGame startBusyGame() {
    BusyGame game;
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    game.dataDir = std::make_shared<zolktest::TempFolder>("bench");
    engine::SettingsStore::shared().open(game.dataDir->path());
    engine::FileUtils::shared().setResourceRoot(resourceRoot());
    auto& audio = engine::RecordingAudioBackend::install();

    engine::GLViewImpl::setFactory(
        [&game](const std::string& name, const engine::GLContextAttrs& attrs) -> engine::GLView* {
            engine::SdlGLView::Options options;
            options.width = int(kWidth);
            options.height = int(kHeight);
            options.hidden = true;
            game.view = engine::SdlGLView::create(name, attrs, options, &game.error);
            if (game.view != nullptr) engine::Director::getInstance()->setRenderer(&game.view->renderer());
            return game.view;
        });
    if (!engine::startApplication(native_app_init) || game.view == nullptr) {
        if (game.error.empty()) game.error = "the game did not start";
        game.view = nullptr;
        return game;
    }
    engine::GLView* view = game.view;
    frames(150);                    // the menu's Play button is in place after 1.5 s
    view->touchBegin(0, 200, 765);  // Play
    frames(1);
    view->touchEnd(0, 200, 765);
    frames(80);  // the fade into the play scene

    // Chase the nearest blade until one cuts the marker.
    engine::Vec2 finger(kWidth / 2, kHeight / 2);
    view->touchBegin(0, finger.x, finger.y);
    for (int i = 0; i < 60 * 30 && !impactPlayed(audio); ++i) {
        std::vector<engine::Vec2> blades;
        collectBlades(engine::Director::getInstance()->getRunningScene(), blades);
        if (!blades.empty()) {
            engine::Vec2 nearest = blades.front();
            for (const auto& b : blades)
                if (b.distance(finger) < nearest.distance(finger)) nearest = b;
            finger = nearest;
            view->touchMove(0, finger.x, finger.y);
        }
        frames(1);
    }
    if (!impactPlayed(audio)) {
        game.error = "no blade reached the marker";
        return game;
    }
    view->touchEnd(0, finger.x, finger.y);
    frames(12);  // blood drops and marks animate in, sparks fly, the panel starts to slide
    engine::Director::getInstance()->pause();
    frames(1);
    if (const char* shot = std::getenv("ZOLK_BENCH_SCREENSHOT")) {
        int w = 0, h = 0;
        game.view->setBeforeSwap([&] {
            const auto pixels = game.view->renderer().readPixels(w, h);
            engine::writePng(shot, pixels, w, h);
        });
        frames(1);
        game.view->setBeforeSwap({});
    }
    return game;
}

// The playfield's background sprite (the full-window picture under everything else).
engine::Sprite* findBackground(engine::Node* node) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
        if (sprite->getTexture() != nullptr &&
            sprite->getTexture()->getPath().find("bg/bg.png") != std::string::npos)
            return sprite;
    for (engine::Node* child : node->getChildren())
        if (engine::Sprite* found = findBackground(child)) return found;
    return nullptr;
}

BusyGame& busyGame() {
    static BusyGame game = startBusyGame();
    return game;
}

// What the bare program draws: the colour cleared, nothing else.
void bareFrame(BusyGame& game) {
    const engine::GlesApi& gl = game.view->gl();
    gl.glViewport(0, 0, int(kWidth), int(kHeight));
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    game.view->swapBuffers();
    game.view->gl().glFinish();  // llvmpipe draws lazily: wait for the pixels
}

void busyFrame(BusyGame& game) {
    engine::Director::getInstance()->mainLoop(1.0f / 60.0f);  // paused: draws the same frame each time
    game.view->gl().glFinish();
}

// The floor under any play frame: the busy frame's background picture alone, drawn and swapped by the
// game's renderer.
void backgroundFrame(BusyGame& game) {
    static engine::Sprite* background = findBackground(engine::Director::getInstance()->getRunningScene());
    engine::Renderer& renderer = game.view->renderer();
    renderer.beginFrame(engine::Size(kWidth, kHeight));
    if (background != nullptr)
        background->visit(renderer, engine::DrawState{background->getParent()->getNodeToWorldTransform()});
    renderer.endFrame();
    game.view->swapBuffers();
    game.view->gl().glFinish();
}

double msOf(void (*frame)(BusyGame&), BusyGame& game) {
    const auto start = std::chrono::steady_clock::now();
    frame(game);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A bare clear-and-swap frame and `frame`, one after the other, so both see the same machine; the
// figure is the median of the pairs' ratios, `name`_ms the median of `frame`'s times.
void againstClearAndSwap(benchmark::State& state, BusyGame& game, void (*frame)(BusyGame&),
                         const char* name) {
    // The first frames after the game stops wait for its last scene and set up the clear: not timed.
    for (int i = 0; i < 3; ++i) bareFrame(game), frame(game);
    std::vector<double> ratios, bare, drawn;
    for (auto _ : state) {
        const double b = msOf(bareFrame, game);
        const double f = msOf(frame, game);
        bare.push_back(b);
        drawn.push_back(f);
        ratios.push_back(f / b);
    }
    state.counters["ratio"] = median(ratios);
    state.counters[std::string(name) + "_ms"] = median(drawn);
    state.counters["bare_ms"] = median(bare);
}

void BM_BusiestPlayFrameAgainstClearAndSwap(benchmark::State& state) {
    BusyGame& game = busyGame();
    if (game.view == nullptr) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    againstClearAndSwap(state, game, busyFrame, "busy");
    state.counters["draw_calls"] = double(game.view->renderer().drawCallsLastFrame());
}
BENCHMARK(BM_BusiestPlayFrameAgainstClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What no play frame can go below: its full-window background picture alone (opaque, unblended,
// unscaled on the window's pixels).
void BM_BackgroundAloneAgainstClearAndSwap(benchmark::State& state) {
    BusyGame& game = busyGame();
    if (game.view == nullptr ||
        findBackground(engine::Director::getInstance()->getRunningScene()) == nullptr) {
        state.SkipWithError(game.view == nullptr ? game.error.c_str()
                                                 : "no background sprite in the play scene");
        return;
    }
    againstClearAndSwap(state, game, backgroundFrame, "background");
}
BENCHMARK(BM_BackgroundAloneAgainstClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Under callgrind (--instr-atstart=no), the instructions of ten frames of each kind, dumped as "bare"
// and "busy": a figure that stays the same from run to run with llvmpipe on one thread.
void BM_InstructionCounts(benchmark::State& state) {
    if (!RUNNING_ON_VALGRIND) {
        state.SkipWithError("run under valgrind --tool=callgrind --instr-atstart=no");
        return;
    }
    BusyGame& game = busyGame();
    if (game.view == nullptr) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) bareFrame(game), busyFrame(game);
    for (auto _ : state) {
        using Frame = void (*)(BusyGame&);
        const std::pair<Frame, const char*> kinds[] = {{bareFrame, "bare"}, {busyFrame, "busy"}};
        for (const auto& [frame, name] : kinds) {
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_ZERO_STATS;
            for (int i = 0; i < 10; ++i) frame(game);
            CALLGRIND_DUMP_STATS_AT(name);
            CALLGRIND_STOP_INSTRUMENTATION;
        }
    }
}
BENCHMARK(BM_InstructionCounts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
