/*
 * Drives one headless game through the steps the app tests share and reads its state back from the
 * scene graph, the journal and the audio record. SetUp starts the game and restartWith swaps it
 * for another; the other helpers work on whichever game is current. Nodes fetched before a restart
 * belong to the old game and have to be looked up again.
 */
#include "tests/app/app_fixture.h"

#include "platform/engine/headless/RecordingAudioBackend.h"
#include "platform/engine/scene/LabelBMFont.h"
#include "platform/engine/scene/MenuItemSprite.h"
#include "platform/engine/scene/Sprite.h"

namespace apptest {

void AppTest::SetUp() {
    game = std::make_unique<zolktest::HeadlessGame>();
    ASSERT_TRUE(game->started());
}

void AppTest::restartWith(const zolktest::GameOptions& options) {
    // Destroys the old game first; assigning alone would build the second one while the first
    // still lived.
    game.reset();
    game = std::make_unique<zolktest::HeadlessGame>(options);
    ASSERT_TRUE(game->started());
}

void AppTest::enterPlayScene() {
    // Play answers from 1.5 s on and the fade takes 1 s, so both waits leave 0.1 s over.
    game->seconds(1.6);
    game->tap(item(kPlay));
    game->seconds(1.1);
    ASSERT_FALSE(game->inTransition());
    ASSERT_NE(levelScene(), nullptr);
}

void AppTest::playRunEndedByLift(std::int64_t ms, engine::Vec2 point) {
    // With the clock frozen the frames in between add nothing to the run, so it lasts `ms`.
    game->freezeClock(true);
    game->down(point);
    game->frames(1);
    game->advanceClock(ms);
    game->frames(1);
    game->up(point);
    game->frames(4);
    game->freezeClock(false);
}

engine::MenuItemSprite* AppTest::item(int tag) const {
    for (auto* candidate : game->findAll<engine::MenuItemSprite>())
        if (candidate->getTag() == tag) return candidate;
    // ADD_FAILURE marks the test as failed but lets it run on, so the caller still receives the
    // null.
    ADD_FAILURE() << "no menu item with tag " << tag;
    return nullptr;
}

engine::LabelBMFont* AppTest::labelStartingWith(const std::string& prefix) const {
    for (auto* label : game->findAll<engine::LabelBMFont>())
        if (label->getString().rfind(prefix, 0) == 0) return label;
    return nullptr;
}

std::string AppTest::labelText(const std::string& prefix) const {
    const engine::LabelBMFont* label = labelStartingWith(prefix);
    return label != nullptr ? label->getString() : "";
}

std::string AppTest::timeText() const {
    const auto bars = game->spritesOf(Game::TextureNames::levelTimeBar);
    if (bars.empty()) return "";
    // Searches below the bar only, so the panel's time labels cannot be picked up.
    const auto* label = game->find<engine::LabelBMFont>(bars.front());
    return label != nullptr ? label->getString() : "";
}

engine::Sprite* AppTest::marker() const {
    const auto markers = game->spritesOf(Game::TextureNames::marker);
    return markers.empty() ? nullptr : markers.front();
}

std::vector<std::string> AppTest::journalOf(const std::string& call) const {
    std::vector<std::string> found;
    for (const std::string& entry : game->journal())
        if (entry.rfind(call, 0) == 0) found.push_back(entry);
    return found;
}

std::string AppTest::effectPath(Game::SoundEffectNames::names effect) {
    return zolktest::HeadlessGame::soundPath(Game::SoundManager::shared()->getEffectFileName(effect));
}

int AppTest::effectsPlayed(Game::SoundEffectNames::names effect) const {
    const std::string path = effectPath(effect);
    int n = 0;
    for (const auto& played : game->audio().effects())
        if (played.path == path) ++n;
    return n;
}

}  // namespace apptest
