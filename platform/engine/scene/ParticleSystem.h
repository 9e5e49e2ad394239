#pragma once

#include <random>
#include <string>
#include <vector>

#include "platform/engine/resources/ParticleDescription.h"
#include "platform/engine/scene/Node.h"
#include "platform/engine/scene/Renderer.h"

namespace engine {

class Texture2D;

/// Emits, ages and ends particles as its description says, while it runs. Particles are drawn as
/// quads of the description's picture. Its own random source (not the C library's), so emitting
/// leaves the game's random draws alone.
class ParticleSystem : public Node {
public:
    /// Where living particles are: FREE in the root's space (they stay behind when the emitter
    /// moves), RELATIVE to the emitter's parent, GROUPED in the emitter's own space (they move with it).
    enum class PositionType { FREE, RELATIVE, GROUPED };

    /// System of the property list `plistFile`; null when it cannot be read (the reader logs the file).
    /// A picture that cannot be loaded leaves the particles unseen.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithDescription(const ParticleDescription& description);
    ~ParticleSystem() override;
    bool initWithDescription(const ParticleDescription& description);

    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    /// Remove itself from its parent once it has stopped emitting and every particle has died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    /// Stops emitting; living particles age out.
    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    int getTotalParticles() const { return description_.maxParticles; }
    float getEmissionRate() const { return emissionRate_; }
    const ParticleDescription& getDescription() const { return description_; }
    Texture2D* getTexture() const { return texture_; }
    /// Seeds the random source (for reproducible tests).
    void seed(unsigned value) { random_.seed(value); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const DrawState& state) override;

    struct Particle {
        Vec2 pos;
        Vec2 startPos;
        Color4F color;
        Color4F deltaColor;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
        float timeToLive = 0.0f;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        // radius mode
        float angle = 0.0f;
        float degreesPerSecond = 0.0f;
        float radius = 0.0f;
        float deltaRadius = 0.0f;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

private:
    ParticleSystem();
    float random11();
    void addParticle();
    Vec2 emitterOrigin() const;

    ParticleDescription description_;
    Texture2D* texture_ = nullptr;
    BlendFunc blend_;
    PositionType positionType_ = PositionType::FREE;
    bool autoRemove_ = false;
    bool active_ = true;
    float emissionRate_ = 0.0f;
    float emitCounter_ = 0.0f;
    float elapsed_ = 0.0f;
    std::vector<Particle> particles_;
    std::minstd_rand random_{5489u};
};

}  // namespace engine
