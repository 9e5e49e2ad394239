#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/settings/SettingsStore.h"
#include "tests/support/TempFolder.h"

namespace kittest {

/// Every test of the kit: a fresh data folder for the settings store, a quiet and empty log capture.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SettingsStore::shared().open(data_.path());
        engine::LogCapture::setEcho(false);
        engine::LogCapture::clear();
    }
    void TearDown() override {
        // Before the data folder goes: the package writes its records on the store's writer thread.
        engine::SettingsStore::shared().finishWrites();
        engine::AutoreleasePool::current().clear();
        engine::LogCapture::setEcho(true);
    }
    std::vector<std::string> log() const { return engine::LogCapture::lines(); }

    zolktest::TempFolder data_;
};

}  // namespace kittest
