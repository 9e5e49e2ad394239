#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace engine {
class RecordingAudioBackend;
}

// Shared by the game's test programs: a fresh headless world for the game's services, the settings
// file on disk, and the Java journal. Folders and files come from tests/support.
namespace gametest {

/// The value the settings file on disk holds for `key` once the store's writes are done (its memory
/// aside); empty when absent.
std::string storedOnDisk(const std::string& key);
/// Writes a placeholder file for each of the game's nine sound files under `assetRoot`.
void writeSoundFiles(const std::string& assetRoot);

/// Drops every game service instance, so the next shared() creates a fresh one.
void resetGameServices();

/// A fresh world for one test: the settings store over a new data folder, the resource root at an
/// asset folder of its own, a recording audio backend, a headless 720 x 1280 view, no service
/// instances and an empty log capture.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Sets the headless view's size in window points.
    void setWindowSize(float width, float height);
    /// Simulates a restart over the same data folder: the store re-reads its file, services start anew.
    void restartProgram();

    zolktest::TempFolder dataFolder{"game"};
    zolktest::TempFolder assetFolder{"game-assets"};
    engine::RecordingAudioBackend* audio = nullptr;
};

/// Creates the program's one JVM (with -Xcheck:jni, its output captured) and binds the kit's natives.
bool startJvm(const std::string& classPath);
/// Whether the test program created a JVM with the app's jar.
bool haveJvm();
/// The Java journal, one "Class.method(...)" entry per call; empty without a JVM.
std::vector<std::string> journal();
void clearJournal();
/// What the JVM printed since the last clear (JNI check warnings land here).
std::string jvmOutput();
void clearJvmOutput();

}  // namespace gametest
