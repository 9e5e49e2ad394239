/*
 * Drives a headless game by touches and frames, and reads results back from the scene and the
 * captured log. Player's waits and runs go through frames(), which keeps the frame total, and a
 * run counts as ended once the log holds one more end-of-run line than before it began. The
 * remaining helpers stand apart: a sound backend that stores little, memory readings, and asset
 * folder and log searches.
 */
#include "tests/proof/proof_game.h"

#include <unistd.h>

#if defined(__has_include)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#endif
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Classes/TextureManager.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/scene/LabelBMFont.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/scene/Sprite.h"

namespace fs = std::filesystem;

namespace prooftest {

namespace {

constexpr const char* kRunEnded = "Ended level with index: 0.";

}  // namespace

QuietAudioBackend& QuietAudioBackend::install() {
    auto backend = std::make_unique<QuietAudioBackend>();
    // Taken before the move: ownership passes to the engine, but the object stays at the same
    // address.
    QuietAudioBackend& installed = *backend;
    engine::AudioEngine::shared().setBackend(std::move(backend));
    return installed;
}

bool QuietAudioBackend::playEffect(unsigned id, const std::string&, bool loop, float, float, float) {
    ++played_;
    // One-shot effects are only counted, so the list grows with looping sounds alone.
    if (loop) looping_.push_back(id);
    return true;
}

void QuietAudioBackend::stopEffect(unsigned id) {
    looping_.erase(std::remove(looping_.begin(), looping_.end(), id), looping_.end());
}

bool QuietAudioBackend::playMusic(const std::string&, bool) {
    musicPlaying_ = true;
    return true;
}

engine::MenuItemSprite* Player::item(int tag) const {
    // Tags repeat between scenes (kPlay and kPanelMenu are both 1), so the first match depends on
    // which scene is showing.
    for (auto* candidate : game_.findAll<engine::MenuItemSprite>())
        if (candidate->getTag() == tag) return candidate;
    return nullptr;
}

bool Player::enterPlayScene() {
    seconds(1.6);
    engine::MenuItemSprite* play = item(kPlay);
    if (play == nullptr) return false;
    game_.tap(play);
    // The tap bypasses frames(), so its two frames are added to the total by hand.
    frames_ += 2;
    seconds(1.1);
    return !game_.inTransition() && item(kSoundButton) != nullptr;
}

bool Player::markerVisible() const {
    const auto markers = game_.spritesOf(Game::TextureNames::marker);
    return !markers.empty() && markers.front()->isVisible();
}

std::string Player::label(const std::string& prefix) const {
    // rfind() from position 0 can match only at the start, which makes this a prefix test.
    for (auto* candidate : game_.findAll<engine::LabelBMFont>())
        if (candidate->getString().rfind(prefix, 0) == 0) return candidate->getString();
    return "";
}

void Player::frames(int count) {
    game_.frames(count);
    frames_ += static_cast<std::uint64_t>(count);
}

std::int64_t Player::runLiftedAfter(std::int64_t holdMs, engine::Vec2 at) {
    // The log may already hold earlier runs, so only a rise above this count proves that this one
    // ended.
    const int endedBefore = engine::LogCapture::count(kRunEnded);
    game_.freezeClock(true);
    const std::int64_t startMs = game_.clockMs();
    game_.down(at);
    frames(1);
    game_.advanceClock(holdMs);
    game_.up(at);
    // The lift ends the run 0.05 s later; the frozen clock keeps its time exact.
    frames(6);
    // Read before the clock is released, so real time cannot leak into the result: a hold of 3210
    // gives 3210.
    const std::int64_t ran = game_.clockMs() - startMs;
    game_.freezeClock(false);
    return engine::LogCapture::count(kRunEnded) > endedBefore ? ran : -1;
}

bool Player::runHeldFor(int count, engine::Vec2 at) {
    const int endedBefore = engine::LogCapture::count(kRunEnded);
    auto ended = [&] { return engine::LogCapture::count(kRunEnded) > endedBefore; };
    game_.down(at);
    // Stops early if the run ends under the finger; the lift is still sent, so no touch stays
    // down.
    for (int i = 0; i < count && !ended(); ++i) frames(1);
    game_.up(at);
    for (int i = 0; i < 10 && !ended(); ++i) frames(1);
    return ended();
}

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    // statm counts pages: with 4096-byte pages, 500 resident pages give 2000 kB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOLK_PROOF_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZOLK_PROOF_ASAN 1
#endif

long trackedMemoryKb() {
#ifdef ZOLK_PROOF_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return residentKb();
#endif
}

bool copyAssets(const std::string& root) {
    std::error_code error;
    fs::create_directories(root, error);
    // Without an overwrite option, an asset file already there makes the copy fail, so the target
    // should be fresh.
    fs::copy(ZOLK_ASSET_DIR, fs::path(root) / "assets", fs::copy_options::recursive, error);
    return !error;
}

std::vector<std::string> assetFiles(const std::string& root, const std::string& suffix) {
    std::vector<std::string> found;
    const fs::path assets = fs::path(root) / "assets";
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        const std::string name = entry.path().string();
        // The length check comes first because the unsigned subtraction would wrap for a path
        // shorter than the suffix.
        if (entry.is_regular_file() && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(fs::relative(entry.path(), assets).string());
    }
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> logLinesWith(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : engine::LogCapture::lines())
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

}  // namespace prooftest
