#include "Classes/GameConfig.h"

#include <cstdlib>
#include <fstream>

#include "platform/engine/base/Log.h"
#include "platform/engine/settings/SettingsStore.h"

namespace Game::config {
namespace {

// Empty, so no file is read, before the host has opened the store.
std::string secretsFilePath() {
    const std::string& folder = engine::SettingsStore::shared().folder();
    return folder.empty() ? std::string() : folder + "/" + secretsFileName;
}

// The value of `name` in the secrets file; false when the file or the line is missing.
// Lines: "<name>=<value>", "#" comments and blank lines. Only line numbers are ever logged.
bool readSecretsFile(const std::string& name, std::string& value) {
    std::ifstream in(secretsFilePath(), std::ios::binary);
    if (!in) return false;
    std::string line;
    int number = 0;
    bool found = false;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            engine::log("GameConfig: %s line %d ignored (expected NAME=value)", secretsFileName, number);
            continue;
        }
        if (line.compare(0, eq, name) == 0 && eq == name.size()) {
            // As an empty environment variable: no value, so it does not override.
            if (eq + 1 == line.size()) {
                engine::log("GameConfig: %s line %d gives %s no value; ignored", secretsFileName, number,
                            name.c_str());
                continue;
            }
            value = line.substr(eq + 1);  // the last line of a name wins
            found = true;
        }
    }
    return found;
}

}  // namespace

std::string SecretSetting::value() const {
    if (const char* fromEnvironment = std::getenv(name); fromEnvironment != nullptr) {
        if (*fromEnvironment != '\0') return fromEnvironment;
        engine::log("GameConfig: the environment gives %s no value; ignored", name);
    }
    std::string fromFile;
    if (readSecretsFile(name, fromFile)) return fromFile;
    return defaultValue;
}

}  // namespace Game::config
