/*
 * Gives each game test a fresh set of services over folders of its own, and starts the JVM that
 * the test program shares. SetUp and TearDown both drop the service instances and reset the
 * engine's process-wide objects, since the settings store, texture cache, audio engine and
 * director outlive a single test. Settings are written on a separate thread, so code that reads
 * the file or lets go of its folder waits for finishWrites first. The journal and JVM output
 * functions pass straight through to the Java side.
 */
#include "tests/game/game_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Classes/SettingsManager.h"
#include "Classes/SoundManager.h"
#include "Classes/TextureManager.h"
#include "Classes/ViewSettings.h"
#include "extensions/qv_ads/android_lib/jni/Java_com_quorbvex_qvads_Ads.h"
#include "extensions/qv_helper/qv_helper.h"
#include "platform/engine/app/GLView.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/headless/HeadlessGLView.h"
#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/jni/JniHelper.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/settings/SettingsFile.h"
#include "platform/engine/settings/SettingsStore.h"
#include "platform/java/host/JavaSide.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace gametest {

// Waits for the writer thread before reading, or the file could still hold older values. A file
// that does not parse, a missing key and a key stored with an empty value all give "".
std::string storedOnDisk(const std::string& key) {
    engine::SettingsStore::shared().finishWrites();
    std::map<std::string, std::string> values;
    if (!engine::parseSettings(zolktest::readText(engine::SettingsStore::shared().filePath()), values))
        return "";
    const auto found = values.find(key);
    return found == values.end() ? "" : found->second;
}

void writeSoundFiles(const std::string& assetRoot) {
    for (const char* stem :
         {"sound/effects/misc/error", "sound/effects/high servo2", "sound/effects/high servo3",
          "sound/effects/circular", "sound/effects/Sword Impact Blood", "sound/effects/wrong 3",
          "sound/effects/Metallic Swoosh and Bash 1", "sound/effects/MenuItemClick",
          "sound/tracks/Fast Agressive Metal Loop"})
        zolktest::writeText(assetRoot + "/" + stem + ".ogg", "OggS placeholder");
}

// Runs before and after each test, so that no service carries its values from one test into
// another.
void resetGameServices() {
    Game::sharedViewSettings.reset();
    Game::sharedTextureManager.reset();
    Game::sharedSoundManager.reset();
    Game::sharedSettingsManager.reset();
    Game::sharedProgressManager.reset();
    Game::sharedInstance.reset();
}

// Services are dropped before the store opens on the new folder, so none that worked with the
// previous test's settings is left. A derived fixture that wants other pictures changes the
// resource root after this call.
void ServicesTest::SetUp() {
    engine::LogCapture::setEcho(false);
    engine::LogCapture::clear();
    resetGameServices();
    engine::SettingsStore::shared().open(dataFolder.path());
    engine::FileUtils::shared().setResourceRoot(assetFolder.path());
    engine::FileUtils::shared().setSearchPaths({});
    engine::TextureCache::shared().removeAllTextures();
    // The audio engine outlives tests; start each at the engine's own start volumes.
    engine::AudioEngine::shared().setEffectsVolume(1.0f);
    engine::AudioEngine::shared().setBackgroundMusicVolume(1.0f);
    audio = &engine::RecordingAudioBackend::install();
    engine::Director::getInstance()->reset();
    engine::Director::getInstance()->setOpenGLView(engine::HeadlessGLView::create("game test", 720, 1280));
}

// The temporary folders are members of the fixture, which gtest destroys after TearDown returns,
// so they still exist throughout this method.
void ServicesTest::TearDown() {
    // Before the data folder goes: the services write the store on its writer thread.
    engine::SettingsStore::shared().finishWrites();
    engine::AutoreleasePool::current().clear();
    resetGameServices();
    engine::Director::getInstance()->reset();
    engine::TextureCache::shared().removeAllTextures();
    engine::LogCapture::setEcho(true);
}

void ServicesTest::setWindowSize(float width, float height) {
    engine::Director::getInstance()->getOpenGLView()->setFrameSize(width, height);
}

// The log capture, texture cache and director stay as they are. The audio pointer is replaced, so
// a copy taken before the call no longer refers to the installed backend.
void ServicesTest::restartProgram() {
    resetGameServices();
    engine::SettingsStore::shared().open(dataFolder.path());
    audio = &engine::RecordingAudioBackend::install();
}

bool haveJvm() { return engine::JniHelper::getJavaVM() != nullptr; }

std::vector<std::string> journal() { return javaside::journal(); }

void clearJournal() { javaside::clearJournal(); }

std::string jvmOutput() { return javaside::jvmOutput(); }

void clearJvmOutput() { javaside::clearJvmOutput(); }

bool startJvm(const std::string& classPath) {
    if (javaside::startJvm({"-Xcheck:jni"}, classPath) == nullptr) return false;
    JNIEnv* env = engine::JniHelper::getEnv();
    // Without the journal every journal check would read an empty one.
    jclass journalClass = env->FindClass("com/zolk/desktop/Journal");
    // A failed FindClass leaves a Java exception pending, and most JNI calls are not allowed until
    // it is cleared.
    if (journalClass == nullptr) {
        env->ExceptionClear();
        ADD_FAILURE() << "com/zolk/desktop/Journal is not on the class path " << classPath;
        return false;
    }
    // No Java method returns here to free local references, so this one is released by hand.
    env->DeleteLocalRef(journalClass);
    // If the first registration fails, the second is not attempted, and the caller sees false
    // either way.
    return qv::registerAdsNatives(env) && qv::registerHelperNatives(env);
}

}  // namespace gametest
