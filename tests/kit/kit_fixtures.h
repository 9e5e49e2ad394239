#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/settings/SettingsStore.h"

namespace kittest {

/// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zolk-kit-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = buffer.data();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    /// Writes `bytes` to `name` below the folder (making folders on the way); returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::filesystem::path file = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << bytes;
        return file.string();
    }
    std::string read(const std::string& name) const {
        std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};

/// Every test of the kit: a fresh data folder for the settings store, a quiet and empty log capture.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SettingsStore::shared().open(data_.path());
        engine::LogCapture::setEcho(false);
        engine::LogCapture::clear();
    }
    void TearDown() override {
        engine::AutoreleasePool::current().clear();
        engine::LogCapture::setEcho(true);
    }
    std::vector<std::string> log() const { return engine::LogCapture::lines(); }

    TempFolder data_;
};

}  // namespace kittest
