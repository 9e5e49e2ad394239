/*
 * Starts the whole game inside the test process, drives it frame by frame and takes it down again.
 * The constructor empties what the process shares between games, sets up store, view and audio,
 * and only then runs the start glue. After that, frames() moves the run clock and the director
 * together, touches go into the current view, and the queries walk the scene graph the game has
 * built. The clock lives in file-level atomics and the services in globals, so a second game alive
 * at the same time would disturb the first.
 */
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Classes/SettingsManager.h"
#include "Classes/SoundManager.h"
#include "Classes/TextureManager.h"
#include "Classes/ViewSettings.h"
#include "extensions/qv_ads/android_lib/jni/Java_com_quorbvex_qvads_Ads.h"
#include "extensions/qv_helper/qv_helper.h"
#include "jni/main.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/app/StartGlue.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/jni/JniHelper.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/Node.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/scene/TransitionFade.h"
#include "platform/engine/settings/SettingsStore.h"
#include "platform/java/host/JavaSide.h"
#include "platform/packages/cloudsync/Highway.h"
#include "platform/packages/levels/Clock.h"
#include "platform/packages/levels/LevelUp.h"
#include "platform/packages/profile/Profile.h"
#include "platform/packages/store/ServiceManager.h"

namespace fs = std::filesystem;

namespace zolktest {
namespace {

// The run clock: a base the tests move by hand plus the frames run since the start.
std::atomic<std::int64_t> g_clockBase{0};
std::atomic<std::int64_t> g_frames{0};
std::atomic<bool> g_clockFrozen{false};

// Multiplying before dividing keeps rounding from piling up, as each reading starts from the
// total: 1 frame adds 16 ms, 2 add 33, 3 add exactly 50.
std::int64_t clockNow() {
    // Integer arithmetic: 60 frames are exactly 1000 ms.
    return g_clockBase.load() + g_frames.load() * 1000 / 60;
}

int g_jvmState = 0;  // 0 not tried, 1 running, -1 failed

// Runs before a start and at shut down, both times after the director is reset and the pool
// cleared, so scenes leave while the services they use still exist.
void resetGameServices() {
    ::Game::sharedViewSettings.reset();
    ::Game::sharedTextureManager.reset();
    ::Game::sharedSoundManager.reset();
    ::Game::sharedSettingsManager.reset();
    ::Game::sharedProgressManager.reset();
    ::Game::sharedInstance.reset();
}

// The variable only has to exist; an empty value or "0" turns the echo on too.
bool echoWanted() { return std::getenv("ZOLK_TEST_ECHO") != nullptr; }

}  // namespace

bool startJvm() {
    if (g_jvmState != 0) return g_jvmState > 0;
    // Marked as failed before the attempt, so each early return below leaves -1 and later calls
    // answer false without trying to create a second JVM.
    g_jvmState = -1;
    if (javaside::startJvm({"-Xcheck:jni"}) == nullptr) return false;
    JNIEnv* env = engine::JniHelper::getEnv();
    if (env == nullptr || !qv::registerAdsNatives(env) || !qv::registerHelperNatives(env)) return false;
    g_jvmState = 1;
    return true;
}

std::string jvmOutput() { return javaside::jvmOutput(); }

HeadlessGame::HeadlessGame(const GameOptions& options) {
    engine::LogCapture::setEcho(echoWanted());
    // ownFolder_ is set only when the caller names no folder. A named folder stays the caller's
    // and outlives the game, which lets a test relaunch over the same data.
    if (options.dataFolder.empty()) {
        ownFolder_ = new TempFolder("app");
        dataFolder_ = ownFolder_->path();
    } else {
        dataFolder_ = options.dataFolder;
    }

    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::current().clear();
    resetGameServices();
    engine::SettingsStore::shared().open(dataFolder_);
    // The generated assets sit in <build>/assets; the game adds "assets" to the search paths itself.
    engine::FileUtils::shared().setResourceRoot(fs::path(ZOLK_ASSET_DIR).parent_path().string());
    // Search paths belong to the process, so those added by an earlier game are dropped before
    // this one adds its own.
    engine::FileUtils::shared().setSearchPaths({});
    engine::TextureCache::shared().removeAllTextures();
    engine::AudioEngine::shared().setEffectsVolume(1.0f);
    engine::AudioEngine::shared().setBackgroundMusicVolume(1.0f);
    audio_ = &engine::RecordingAudioBackend::install();
    engine::GLViewImpl::setFactory(nullptr);
    engine::GLViewImpl::setDefaultFrameSize(engine::Size(options.width, options.height));

    resetPackages();
    // The clock starts at 1000000 ms with no frames counted, whatever an earlier test left in it.
    g_clockBase = 1000000;
    g_frames = 0;
    g_clockFrozen = false;
    levels::setClock(&clockNow);

    // Cleared right before the hook and the start, so the journal and the log hold this launch and
    // nothing of the resets above.
    javaside::clearJournal();
    engine::LogCapture::clear();
    // Comes after all the resets, which would otherwise overwrite what the hook presets.
    if (options.beforeStart) options.beforeStart();
    started_ = engine::startApplication(&native_app_init);
    // Blade directions come from lrand48: the same every run (the start hook seeds it per launch).
    srand48(9);
}

HeadlessGame::~HeadlessGame() {
    // Has to precede the delete: shutting down still finishes the store's writes, and they may go
    // into the temporary folder.
    shutDown();
    delete ownFolder_;
}

void HeadlessGame::shutDown() {
    // Scenes go first: the play scene stops its sound through the sound service on the way out.
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::current().clear();
    delete engine::Application::getInstance();
    resetGameServices();
    // Takes clockNow back out of the levels package, so the package no longer reads this harness's
    // clock between games.
    levels::setClock({});
    engine::TextureCache::shared().removeAllTextures();
    // The default size is shared by the process; without this a test's own window size would carry
    // over.
    engine::GLViewImpl::setDefaultFrameSize(engine::Size(720, 1280));
    // As the host's last flush does: what the game handed to the store's writer is on disk.
    engine::SettingsStore::shared().finishWrites();
    engine::LogCapture::setEcho(true);
}

void HeadlessGame::frames(int count) {
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < count; ++i) {
        // The clock moves before the frame runs, so the first frame after a start already reads
        // 1000016 ms. Frozen frames are not counted, and the clock goes on from where it stood
        // once released.
        if (!g_clockFrozen) ++g_frames;
        director->mainLoop();
    }
}

// Rounds to the nearest frame: 0.6 s gives int(36.5) = 36 frames, while 0.005 s gives int(0.8) = 0
// and runs nothing.
void HeadlessGame::seconds(double seconds) { frames(int(seconds * 60.0 + 0.5)); }

std::int64_t HeadlessGame::clockMs() const { return clockNow(); }

void HeadlessGame::advanceClock(std::int64_t ms) { g_clockBase += ms; }

void HeadlessGame::freezeClock(bool frozen) { g_clockFrozen = frozen; }

void HeadlessGame::down(engine::Vec2 point, int finger) {
    engine::GLView::current()->touchBegin(finger, point.x, point.y);
}

void HeadlessGame::move(engine::Vec2 point, int finger) {
    engine::GLView::current()->touchMove(finger, point.x, point.y);
}

void HeadlessGame::up(engine::Vec2 point, int finger) {
    engine::GLView::current()->touchEnd(finger, point.x, point.y);
}

void HeadlessGame::tap(engine::Vec2 point, int finger) {
    down(point, finger);
    // The frame between down and up lets the game update with the finger on the screen. The whole
    // tap costs two frames, 33 or 34 ms of an unfrozen run clock.
    frames(1);
    up(point, finger);
    frames(1);
}

// The centre is worked out before the finger goes down and the node is not used again, so the tap
// may make the game remove it.
void HeadlessGame::tap(const engine::Node* node, int finger) { tap(centreOf(node), finger); }

engine::Vec2 HeadlessGame::centreOf(const engine::Node* node) {
    const engine::Rect r = windowRect(node);
    return engine::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

engine::Scene* HeadlessGame::scene() const {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // With no running scene the cast gives null and the function returns null, which walk() takes
    // as nothing to visit.
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(running)) return fade->getInScene();
    return running;
}

bool HeadlessGame::inTransition() const { return engine::Director::getInstance()->isInTransition(); }

// Visits each child before its own children and leaves out the root itself. The visitor should not
// add or remove nodes, since it is called from inside the loop over the children.
void HeadlessGame::walk(const engine::Node* root, const std::function<void(engine::Node*)>& visit) const {
    const engine::Node* start = root != nullptr ? root : scene();
    if (start == nullptr) return;
    std::function<void(const engine::Node*)> down = [&](const engine::Node* node) {
        for (engine::Node* child : node->getChildren()) {
            visit(child);
            down(child);
        }
    };
    down(start);
}

// Matches by texture path, so sprites sharing one picture are all found, and one without a
// texture, whose path reads as empty, does not match a real path.
std::vector<engine::Sprite*> HeadlessGame::spritesOf(::Game::TextureNames::names picture,
                                                     const engine::Node* root) const {
    const std::string path = picturePath(picture);
    std::vector<engine::Sprite*> found;
    for (engine::Sprite* sprite : findAll<engine::Sprite>(root))
        if (pictureOf(sprite) == path) found.push_back(sprite);
    return found;
}

engine::Rect HeadlessGame::windowRect(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    // All four corners are needed because a turned node's origin need not be its lowest left
    // point. A 100 x 50 node turned a quarter left about its origin spans x -50 to 0 and y 0 to
    // 100, giving a 50 x 100 box.
    const engine::Vec2 corners[4] = {node->convertToWorldSpace(engine::Vec2(0, 0)),
                                     node->convertToWorldSpace(engine::Vec2(size.width, 0)),
                                     node->convertToWorldSpace(engine::Vec2(0, size.height)),
                                     node->convertToWorldSpace(engine::Vec2(size.width, size.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const engine::Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

std::string HeadlessGame::pictureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (sprite == nullptr || sprite->getTexture() == nullptr) return "";
    return sprite->getTexture()->getPath();
}

std::string HeadlessGame::picturePath(::Game::TextureNames::names picture) {
    return ::Game::TextureManager::shared()->getTextureInfo(picture).path;
}

// Resolves against the search paths in force at the call, so use it once the game has started and
// added its own.
std::string HeadlessGame::soundPath(const std::string& assetPath) {
    return engine::FileUtils::shared().fullPathForFilename(assetPath);
}

std::vector<std::string> HeadlessGame::journal() const { return javaside::journal(); }

void HeadlessGame::clearJournal() { javaside::clearJournal(); }

void resetPackages() {
    // The packages keep their state for the process; a launch starts them anew.
    store::ServiceManager::shared().reset();
    cloudsync::Highway::shared().reset();
    profile::Profile::shared().reset();
    levels::LevelUp::shared().reset();
}

bool callAdsEntryFromJavaThread(const char* method) {
    JavaVM* vm = engine::JniHelper::getJavaVM();
    if (vm == nullptr) return false;
    bool called = false;
    // The thread writes the result by reference, and the join below makes it readable without a
    // lock.
    std::thread adThread([&] {
        JNIEnv* env = nullptr;
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("ad-network"), nullptr};
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) return;
        jclass ads = env->FindClass("com/quorbvex/qvads/Ads");
        if (ads != nullptr) {
            jmethodID entry = env->GetStaticMethodID(ads, method, "()V");
            if (entry != nullptr) {
                env->CallStaticVoidMethod(ads, entry);
                // Read before the clear below, so a Java exception thrown by the call makes the
                // result false.
                called = !env->ExceptionCheck();
            }
            // Also clears the error left by a failed method lookup; no exception may be pending
            // when the thread detaches.
            env->ExceptionClear();
            env->DeleteLocalRef(ads);
        } else {
            env->ExceptionClear();
        }
        // JNI requires an attached native thread to detach before it ends.
        vm->DetachCurrentThread();
    });
    adThread.join();
    return called;
}

// A negative start counts as 0 and one past the last line finds nothing. Pass the previous result
// plus one to look for the next match.
int logLineOf(const std::string& text, int from) {
    const auto lines = engine::LogCapture::lines();
    for (std::size_t i = static_cast<std::size_t>(from < 0 ? 0 : from); i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

}  // namespace zolktest
