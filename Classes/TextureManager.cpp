/*
 * Turns picture and particle effect ids into asset paths and, for pictures, pixel rectangles, then
 * passes the paths to the engine. A private constructor fills both tables; the public one runs it
 * first and then sends the picture paths to the texture cache, which makes creation the slow step.
 * A picture lookup goes from id to row, and from there to the rectangle or to the cache. Unknown
 * picture ids fall back to the error row, while particle effects have no fallback and are not
 * loaded ahead.
 */
#include "Classes/TextureManager.h"

#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/ParticleSystem.h"

namespace Game {

// Null until the first shared() call. Resetting it makes the next call build and preload a new
// manager, while holders of the old pointer keep the old one alive.
std::shared_ptr<TextureManager> sharedTextureManager;

// The global is set only after the constructor has returned, so nothing that runs during
// construction may call this: it would still find null and start another construction.
std::shared_ptr<TextureManager> TextureManager::shared() {
    if (!sharedTextureManager) sharedTextureManager = std::make_shared<TextureManager>();
    return sharedTextureManager;
}

// Rows may stand in any order because the maps sort by id, but an id listed twice keeps just its
// last row. The rectangles are written by hand and not compared with the files here, so a picture
// of a new size needs its row changed too.
TextureManager::TextureManager(RowsOnly) {
    AddTextureInfo(TextureNames::whitePixel, "textures/misc/white_pixel.png", engine::Rect(0, 0, 1, 1));
    // This row must stay: getTextureInfo() returns it for unknown ids, and without it
    // textures.at() would throw std::out_of_range.
    AddTextureInfo(TextureNames::error, "textures/misc/error.png", engine::Rect(0, 0, 64, 64));
    // As large as the model in ViewSettings, 720 x 1440, so it covers the model at one pixel per
    // model point. The two borders below match its width and its height.
    AddTextureInfo(TextureNames::background, "textures/bg/bg.png", engine::Rect(0, 0, 720, 1440));
    AddTextureInfo(TextureNames::borderHorizontal, "textures/bg/line_1.png", engine::Rect(0, 0, 720, 13));
    AddTextureInfo(TextureNames::borderVertical, "textures/bg/line_2.png", engine::Rect(0, 0, 13, 1440));
    AddTextureInfo(TextureNames::backgroundBlood, "textures/bg/blood.png", engine::Rect(0, 0, 408, 433));
    // The pressed picture of a button has the same rectangle as the normal one, here 599 x 215.
    // Keep such pairs equal, or the button's size differs between its two states.
    AddTextureInfo(TextureNames::menuPlay, "textures/gui/menu_scene/play1.png", engine::Rect(0, 0, 599, 215));
    AddTextureInfo(TextureNames::menuPlayPressed, "textures/gui/menu_scene/play1_2.png",
                   engine::Rect(0, 0, 599, 215));
    AddTextureInfo(TextureNames::menuOptions, "textures/gui/menu_scene/options.png",
                   engine::Rect(0, 0, 599, 110));
    AddTextureInfo(TextureNames::menuOptionsPressed, "textures/gui/menu_scene/options_2.png",
                   engine::Rect(0, 0, 599, 110));
    AddTextureInfo(TextureNames::menuLogo, "textures/gui/menu_scene/logo.png", engine::Rect(0, 0, 720, 420));
    AddTextureInfo(TextureNames::menuOptionsBoard, "textures/gui/menu_scene/options_menu.png",
                   engine::Rect(0, 0, 657, 481));
    // Id 12 is skipped between the row above (11) and this one (13), so looking up 12 gives the
    // error picture with its 64 x 64 rectangle.
    AddTextureInfo(TextureNames::menuCart, "textures/gui/menu_scene/telega.png",
                   engine::Rect(0, 0, 180, 180));
    AddTextureInfo(TextureNames::menuLeaderboard, "textures/gui/menu_scene/leader.png",
                   engine::Rect(0, 0, 180, 180));
    AddTextureInfo(TextureNames::menuMoreGames, "textures/gui/menu_scene/more_games_button.png",
                   engine::Rect(0, 0, 180, 180));
    AddTextureInfo(TextureNames::menuAchievements, "textures/gui/menu_scene/achievements.png",
                   engine::Rect(0, 0, 161, 146));
    AddTextureInfo(TextureNames::menuAchievementsPressed, "textures/gui/menu_scene/achievements_pressed.png",
                   engine::Rect(0, 0, 161, 146));
    AddTextureInfo(TextureNames::menuTwitter, "textures/gui/menu_scene/1_t.png",
                   engine::Rect(0, 0, 161, 146));
    AddTextureInfo(TextureNames::menuTwitterPressed, "textures/gui/menu_scene/1_t_press.png",
                   engine::Rect(0, 0, 161, 146));
    // This pair is 152 wide while the neighbouring buttons are 161, so a layout cannot assume one
    // width for them all.
    AddTextureInfo(TextureNames::menuFacebook, "textures/gui/menu_scene/2_f.png",
                   engine::Rect(0, 0, 152, 146));
    AddTextureInfo(TextureNames::menuFacebookPressed, "textures/gui/menu_scene/2_f_press.png",
                   engine::Rect(0, 0, 152, 146));
    AddTextureInfo(TextureNames::menuEmail, "textures/gui/menu_scene/3_e.png", engine::Rect(0, 0, 161, 146));
    AddTextureInfo(TextureNames::menuEmailPressed, "textures/gui/menu_scene/3_e_press.png",
                   engine::Rect(0, 0, 161, 146));
    AddTextureInfo(TextureNames::levelTimeBar, "textures/gui/level_scene/time.png",
                   engine::Rect(0, 0, 598, 110));
    AddTextureInfo(TextureNames::levelGameOverPanel, "textures/gui/level_scene/game_over.png",
                   engine::Rect(0, 0, 669, 609));
    AddTextureInfo(TextureNames::levelMenu, "textures/gui/level_scene/menu.png",
                   engine::Rect(0, 0, 180, 180));
    AddTextureInfo(TextureNames::levelRestart, "textures/gui/level_scene/restart.png",
                   engine::Rect(0, 0, 180, 180));
    AddTextureInfo(TextureNames::levelTwitter, "textures/gui/level_scene/twitter.png",
                   engine::Rect(0, 0, 180, 180));
    AddTextureInfo(TextureNames::levelSoundOn, "textures/gui/level_scene/sound_on.png",
                   engine::Rect(0, 0, 236, 172));
    AddTextureInfo(TextureNames::levelSoundOff, "textures/gui/level_scene/sound_off.png",
                   engine::Rect(0, 0, 236, 172));
    AddTextureInfo(TextureNames::levelMoreGames, "textures/gui/level_scene/more_games.png",
                   engine::Rect(0, 0, 650, 110));
    AddTextureInfo(TextureNames::levelMoreGamesPressed, "textures/gui/level_scene/more_games_2.png",
                   engine::Rect(0, 0, 650, 110));
    // The three pictures of a blade share one square size, and the last number of the body's file
    // name is its side: 180, 160, 146 and 114 for blades 1 to 4. Resizing one layer means resizing
    // all three, or they no longer cover each other.
    AddTextureInfo(TextureNames::blade1Body, "textures/zolk/1_180.png", engine::Rect(0, 0, 180, 180));
    AddTextureInfo(TextureNames::blade1Back, "textures/zolk/1_180_0_v2.png", engine::Rect(0, 0, 180, 180));
    AddTextureInfo(TextureNames::blade1Overlay, "textures/zolk/1_180_1.png", engine::Rect(0, 0, 180, 180));
    AddTextureInfo(TextureNames::blade2Body, "textures/zolk/2_160.png", engine::Rect(0, 0, 160, 160));
    AddTextureInfo(TextureNames::blade2Back, "textures/zolk/2_160_0_v2.png", engine::Rect(0, 0, 160, 160));
    AddTextureInfo(TextureNames::blade2Overlay, "textures/zolk/2_160_1.png", engine::Rect(0, 0, 160, 160));
    AddTextureInfo(TextureNames::blade3Body, "textures/zolk/3_146.png", engine::Rect(0, 0, 146, 146));
    AddTextureInfo(TextureNames::blade3Back, "textures/zolk/3_146_0_v2.png", engine::Rect(0, 0, 146, 146));
    AddTextureInfo(TextureNames::blade3Overlay, "textures/zolk/3_146_1.png", engine::Rect(0, 0, 146, 146));
    AddTextureInfo(TextureNames::blade4Body, "textures/zolk/4_114.png", engine::Rect(0, 0, 114, 114));
    AddTextureInfo(TextureNames::blade4Back, "textures/zolk/4_114_0_v2.png", engine::Rect(0, 0, 114, 114));
    AddTextureInfo(TextureNames::blade4Overlay, "textures/zolk/4_114_1.png", engine::Rect(0, 0, 114, 114));
    AddTextureInfo(TextureNames::marker, "textures/marker/cursor2.png", engine::Rect(0, 0, 150, 150));
    // The thirteen blood pictures from here on, five splatters and eight marks, are all 360 x 360,
    // so one can replace another without a change of size.
    AddTextureInfo(TextureNames::bloodSplatter1, "textures/blood/splatter/v2_01.png",
                   engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodSplatter2, "textures/blood/splatter/v2_02.png",
                   engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodSplatter3, "textures/blood/splatter/v2_03.png",
                   engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodSplatter4, "textures/blood/splatter/v2_04.png",
                   engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodSplatter5, "textures/blood/splatter/v2_05.png",
                   engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodMarkA1, "textures/blood/marks/v2_1.png", engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodMarkA2, "textures/blood/marks/v2_2.png", engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodMarkA3, "textures/blood/marks/v2_3.png", engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodMarkA4, "textures/blood/marks/v2_4.png", engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodMarkB1, "textures/blood/marks/v4_1.png", engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodMarkB2, "textures/blood/marks/v4_2.png", engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodMarkB3, "textures/blood/marks/v4_3.png", engine::Rect(0, 0, 360, 360));
    AddTextureInfo(TextureNames::bloodMarkB4, "textures/blood/marks/v4_4.png", engine::Rect(0, 0, 360, 360));

    // Only the path is recorded. The engine first gets it in getParticleEmitter(), so a missing
    // file goes unnoticed while the manager is built.
    AddParticleEmitterInfo(ParticleEmitterNames::sparks, "particles/sparks1.plist");
}

// Reads a temporary table, so it needs no instance and loads nothing. Rows added to an instance
// later through AddTextureInfo() do not appear in the result.
std::vector<std::string> TextureManager::picturePaths() {
    std::vector<std::string> paths;
    // The temporary manager lives until the loop ends because its data member is named directly.
    // Going through getTextureTable() would return a plain reference and, before C++23, leave the
    // loop reading a destroyed map.
    for (const auto& [name, info] : TextureManager(RowsOnly{}).textures) paths.push_back(info.path);
    return paths;
}

// Filling the tables through RowsOnly is also what ends the recursion: picturePaths() builds a
// manager itself, and with this constructor it would call itself without end.
TextureManager::TextureManager() : TextureManager(RowsOnly{}) {
    // Decode every picture now, so no scene waits for one later; one that does not load is skipped.
    // Handed over together so the cache can decode them side by side.
    engine::TextureCache::shared().addImages(picturePaths());
}

// Uses find() rather than operator[], which could not run in a const method and would insert an
// empty row for an unknown id.
TextureInfo TextureManager::getTextureInfo(TextureNames::names name) const {
    const auto found = textures.find(name);
    return found != textures.end() ? found->second : textures.at(TextureNames::error);
}

// Asks with the same path string the preload used. A row added after construction was not part of
// the preload, so its picture is first requested here.
engine::Texture2D* TextureManager::getTexture(TextureNames::names name) const {
    return engine::TextureCache::shared().addImage(getTextureInfo(name).path);
}

// Comes from the table alone, so it gives the listed size even if the picture itself did not load.
engine::Rect TextureManager::getRect(TextureNames::names name) const { return getTextureInfo(name).rect; }

ParticleEmitterInfo TextureManager::getParticleEmitterInfo(ParticleEmitterNames::names name) const {
    const auto found = particleEmitters.find(name);
    // The id is tested again below, so if execution continues past a failed assertion, the end
    // iterator is still not dereferenced.
    ENGINE_ASSERT(found != particleEmitters.end(), "Wrong particle emitter name");
    return found != particleEmitters.end() ? found->second : ParticleEmitterInfo();
}

// Calls create() each time, so two calls do not share one running effect.
engine::ParticleSystem* TextureManager::getParticleEmitter(ParticleEmitterNames::names name) const {
    return engine::ParticleSystem::create(getParticleEmitterInfo(name).path);
}

// Adds a row or replaces the one with the same id, without loading the picture.
void TextureManager::AddTextureInfo(TextureNames::names name, std::string path, engine::Rect rect) {
    textures[name] = TextureInfo(std::move(path), rect);
}

void TextureManager::AddParticleEmitterInfo(ParticleEmitterNames::names name, std::string path) {
    particleEmitters[name] = ParticleEmitterInfo(std::move(path));
}

}  // namespace Game
