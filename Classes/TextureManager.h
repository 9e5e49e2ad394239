#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/base/Geometry.h"

namespace engine {
class ParticleSystem;
class Texture2D;
}  // namespace engine

namespace Game {

/// Picture ids. 12 has no picture. A fixed underlying type, so any int is a valid id to look up.
struct TextureNames {
    enum names : int {
        whitePixel = 0,
        error = 1,
        background = 2,
        borderHorizontal = 3,
        borderVertical = 4,
        backgroundBlood = 5,
        menuPlay = 6,
        menuPlayPressed = 7,
        menuOptions = 8,
        menuOptionsPressed = 9,
        menuLogo = 10,
        menuOptionsBoard = 11,
        menuCart = 13,
        menuLeaderboard = 14,
        menuMoreGames = 15,
        menuAchievements = 16,
        menuAchievementsPressed = 17,
        menuTwitter = 18,
        menuTwitterPressed = 19,
        menuFacebook = 20,
        menuFacebookPressed = 21,
        menuEmail = 22,
        menuEmailPressed = 23,
        levelTimeBar = 24,
        levelGameOverPanel = 25,
        levelMenu = 26,
        levelRestart = 27,
        levelTwitter = 28,
        levelSoundOn = 29,
        levelSoundOff = 30,
        levelMoreGames = 31,
        levelMoreGamesPressed = 32,
        blade1Body = 33,
        blade1Back = 34,
        blade1Overlay = 35,
        blade2Body = 36,
        blade2Back = 37,
        blade2Overlay = 38,
        blade3Body = 39,
        blade3Back = 40,
        blade3Overlay = 41,
        blade4Body = 42,
        blade4Back = 43,
        blade4Overlay = 44,
        marker = 45,
        bloodSplatter1 = 46,
        bloodSplatter2 = 47,
        bloodSplatter3 = 48,
        bloodSplatter4 = 49,
        bloodSplatter5 = 50,
        bloodMarkA1 = 51,
        bloodMarkA2 = 52,
        bloodMarkA3 = 53,
        bloodMarkA4 = 54,
        bloodMarkB1 = 55,
        bloodMarkB2 = 56,
        bloodMarkB3 = 57,
        bloodMarkB4 = 58,
    };
};

struct ParticleEmitterNames {
    enum names : int {
        sparks = 0,
    };
};

/// One picture: its asset path and its rectangle in pixels (origin 0, 0).
struct TextureInfo {
    TextureInfo() = default;
    TextureInfo(std::string path, engine::Rect rect) : path(std::move(path)), rect(rect) {}
    std::string path;
    engine::Rect rect;
};

/// One particle effect: the asset path of its description file.
struct ParticleEmitterInfo {
    ParticleEmitterInfo() = default;
    explicit ParticleEmitterInfo(std::string path) : path(std::move(path)) {}
    std::string path;
};

/// The game's pictures and particle effects by id. Creating it loads every picture of the table into the
/// engine's texture cache (a picture that does not load is skipped). Main thread.
class TextureManager {
public:
    /// The one instance, created (and every picture preloaded) on the first call.
    static std::shared_ptr<TextureManager> shared();

    TextureManager();
    /// The paths of the picture table's rows, ascending by id (what creating it loads).
    static std::vector<std::string> picturePaths();

    /// A copy of the picture's row; the error picture's row for an id without one.
    TextureInfo getTextureInfo(TextureNames::names name) const;
    /// The picture from the engine's texture cache (null when its file does not load).
    engine::Texture2D* getTexture(TextureNames::names name) const;
    engine::Rect getRect(TextureNames::names name) const;
    /// A copy of the effect's row; an id without one asserts and yields an empty path.
    ParticleEmitterInfo getParticleEmitterInfo(ParticleEmitterNames::names name) const;
    /// A new particle system from the effect's description file (autoreleased; null when it cannot be read).
    engine::ParticleSystem* getParticleEmitter(ParticleEmitterNames::names name) const;

    void AddTextureInfo(TextureNames::names name, std::string path, engine::Rect rect);
    void AddParticleEmitterInfo(ParticleEmitterNames::names name, std::string path);

    /// Rows of the picture table, ascending by id.
    const std::map<TextureNames::names, TextureInfo>& getTextureTable() const { return textures; }

private:
    struct RowsOnly {};
    /// The tables only; nothing loaded.
    explicit TextureManager(RowsOnly);
    std::map<TextureNames::names, TextureInfo> textures;
    std::map<ParticleEmitterNames::names, ParticleEmitterInfo> particleEmitters;
};

extern std::shared_ptr<TextureManager> sharedTextureManager;

}  // namespace Game
