/*
 * Simulates particles from a description and draws each one as a textured quad. Initialising
 * copies the description, settles the emission rate and blend, takes a reference to the picture
 * and schedules update. Each update emits first, then moves and ages the particles by rates fixed
 * at their birth, and last drops the dead ones; draw only reads the result. Stopping ends emission
 * alone, so automatic removal waits for an update that finds the system inactive and empty.
 */
#include "platform/engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr unsigned kGlOne = 1, kGlSrcAlpha = 0x0302, kGlOneMinusSrcAlpha = 0x0303;
}  // namespace

ParticleSystem::ParticleSystem() { anchor_ = Vec2(0.5f, 0.5f); }

ParticleSystem::~ParticleSystem() {
    // Gives back the reference that assignRetained took in initWithDescription.
    if (texture_ != nullptr) texture_->release();
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    ParticleDescription description;
    // The reader logs a bad file once; the game asks again at each wall touch.
    if (!loadParticleDescription(plistFile, description)) return nullptr;
    return createWithDescription(description);
}

ParticleSystem* ParticleSystem::createWithDescription(const ParticleDescription& description) {
    auto* system = new ParticleSystem();
    return autoreleaseIfInitialised(system, system->initWithDescription(description));
}

bool ParticleSystem::initWithDescription(const ParticleDescription& description) {
    if (!Node::init()) return false;
    // The count is later cast to std::size_t, where a negative value would become a huge capacity.
    if (description.maxParticles <= 0) {
        log("ParticleSystem: a description with %d particles is refused", description.maxParticles);
        return false;
    }
    description_ = description;
    // A given rate wins. Otherwise the system fills in one lifespan: 100 particles living 2 s give
    // 50 per second. A lifespan of zero gives rate 0, at which update emits nothing.
    emissionRate_ = description.hasEmissionRate ? description.emissionRate
                    : description.particleLifespan > 0.0f
                        ? float(description.maxParticles) / description.particleLifespan
                        : 0.0f;
    particles_.reserve(std::size_t(description.maxParticles));
    blend_ = BlendFunc{unsigned(description.blendFuncSource), unsigned(description.blendFuncDestination)};
    // The cache's pictures have straight alpha: the premultiplied default means the straight one.
    if (blend_.src == kGlOne && blend_.dst == kGlOneMinusSrcAlpha)
        blend_ = BlendFunc{kGlSrcAlpha, kGlOneMinusSrcAlpha};
    // The full path is preferred to the bare file name. With neither, texture_ stays null:
    // particles are simulated but draw returns at once.
    const std::string& picture =
        !description.texturePath.empty() ? description.texturePath : description.textureFileName;
    if (!picture.empty()) assignRetained(texture_, TextureCache::shared().addImage(picture));
    // Overwrites the node's position, so a caller's own position must be set after initialising.
    setPosition(description.sourcePosition);
    scheduleUpdate();
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A system added after cleanup (removed and re-added) keeps emitting.
    if (!isScheduledUpdate()) scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = description_.duration;
    emitCounter_ = 0.0f;
}

// Living particles are only marked dead here; getParticleCount still includes them until the next
// update erases them.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0f;
    for (Particle& p : particles_) p.timeToLive = 0.0f;
}

// Each call advances random_, so adding, removing or reordering calls in addParticle changes what
// a given seed reproduces.
float ParticleSystem::random11() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random_); }

// Gives the emitter's place in the space the position type stands for. addParticle stores it and
// draw subtracts the current one, so both must be taken under the same type to be comparable.
Vec2 ParticleSystem::emitterOrigin() const {
    switch (positionType_) {
        case PositionType::FREE:
            return convertToWorldSpace(Vec2());
        case PositionType::RELATIVE:
            return position_;
        case PositionType::GROUPED:
            break;
    }
    return Vec2();
}

void ParticleSystem::addParticle() {
    const ParticleDescription& d = description_;
    Particle p;
    // A variance larger than the lifespan can give a negative life, which becomes 0; such a
    // particle is erased in the update that emitted it.
    p.timeToLive = std::max(0.0f, d.particleLifespan + d.particleLifespanVariance * random11());
    p.pos = Vec2(d.sourcePositionVariance.x * random11(), d.sourcePositionVariance.y * random11());
    auto channel = [&](float start, float var) { return std::clamp(start + var * random11(), 0.0f, 1.0f); };
    Color4F start{
        channel(d.startColor.r, d.startColorVariance.r), channel(d.startColor.g, d.startColorVariance.g),
        channel(d.startColor.b, d.startColorVariance.b), channel(d.startColor.a, d.startColorVariance.a)};
    Color4F end{
        channel(d.finishColor.r, d.finishColorVariance.r), channel(d.finishColor.g, d.finishColorVariance.g),
        channel(d.finishColor.b, d.finishColorVariance.b), channel(d.finishColor.a, d.finishColorVariance.a)};
    p.color = start;
    // Divisor for the per-second rates below; 1 stands in for a zero life to avoid dividing by
    // zero.
    const float life = p.timeToLive > 0.0f ? p.timeToLive : 1.0f;
    // Change per second that brings the colour to its end value at death: alpha from 1 to 0 over 2
    // s gives -0.5.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    const float startSize = std::max(0.0f, d.startParticleSize + d.startParticleSizeVariance * random11());
    p.size = startSize;
    // A negative finish size means the particle keeps its start size, as deltaSize stays 0.
    if (d.finishParticleSize >= 0.0f) {
        const float endSize =
            std::max(0.0f, d.finishParticleSize + d.finishParticleSizeVariance * random11());
        p.deltaSize = (endSize - startSize) / life;
    }
    const float startSpin = d.rotationStart + d.rotationStartVariance * random11();
    const float endSpin = d.rotationEnd + d.rotationEndVariance * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;
    p.startPos = emitterOrigin();
    const float a = (d.angle + d.angleVariance * random11()) * kDegToRad;
    if (d.emitterType == ParticleDescription::kGravity) {
        const float speed = d.speed + d.speedVariance * random11();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = d.radialAcceleration + d.radialAccelVariance * random11();
        p.tangentialAccel = d.tangentialAcceleration + d.tangentialAccelVariance * random11();
        // Stored negated because draw negates the rotation again: heading straight up gives -90
        // here and a counterclockwise turn of 90 degrees on drawing.
        if (d.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        // Radius mode runs from the maximum radius at birth to the minimum at death.
        const float startRadius = d.maxRadius + d.maxRadiusVariance * random11();
        const float endRadius = d.minRadius + d.minRadiusVariance * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = a;
        // Held in radians per second despite the field's name, since update adds it to an angle in
        // radians.
        p.degreesPerSecond = (d.rotatePerSecond + d.rotatePerSecondVariance * random11()) * kDegToRad;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    const std::size_t capacity = std::size_t(description_.maxParticles);
    if (active_ && emissionRate_ > 0.0f) {
        const float rate = 1.0f / emissionRate_;
        // Time is not saved up while the system is full, so freed places are not filled by a
        // burst.
        if (particles_.size() < capacity) emitCounter_ += dt;
        // At 50 per second, rate is 0.02 s: a step of 0.05 s from zero emits two particles and
        // carries 0.01 s over to the next update.
        while (particles_.size() < capacity && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // A negative duration never ends. The check follows the emission, so the last step still
        // emits its share.
        if (description_.duration >= 0.0f && elapsed_ > description_.duration) stopSystem();
    }

    const ParticleDescription& d = description_;
    // Particles emitted just above are also stepped here, which gives radius mode its real
    // position before the first draw.
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) continue;
        if (d.emitterType == ParticleDescription::kGravity) {
            Vec2 radial;
            // A particle exactly at the centre has no outward direction; skipping the division
            // leaves both accelerations zero. At (3, 4), radial is (0.6, 0.8) and tangential
            // (-0.8, 0.6).
            if (p.pos.x != 0.0f || p.pos.y != 0.0f) radial = p.pos / p.pos.length();
            Vec2 tangential(-radial.y, radial.x);
            radial = radial * p.radialAccel;
            tangential = tangential * p.tangentialAccel;
            const Vec2 accel = radial + tangential + d.gravity;
            p.dir += accel * dt;
            // yCoordFlipped: the description's y axis points down.
            const Vec2 v = Vec2(p.dir.x, d.yCoordFlipped == -1 ? -p.dir.y : p.dir.y) * dt;
            p.pos += v;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Computed afresh from angle and radius, replacing the position given at birth. Angle
            // 0 with radius 10 lies at (-10, 0).
            p.pos =
                Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius * float(d.yCoordFlipped));
        }
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    // Erased after the loop so that iteration stays valid; the survivors keep their order, and
    // with it their drawing order.
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0.0f; });

    if (!active_ && particles_.empty() && autoRemove_) {
        unscheduleUpdate();
        // Must stay the last step, because the parent's reference may go here. Scheduler::update
        // holds its own reference during the call.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const DrawState& state) {
    if (texture_ == nullptr) return;
    const Size picture = texture_->getContentSize();
    const Vec2 origin = emitterOrigin();
    // FREE and RELATIVE particles keep where they were emitted: draw them shifted back by how far the
    // emitter has moved since.
    const AffineTransform toWorld = state.transform;
    for (const Particle& p : particles_) {
        Vec2 at = p.pos;
        if (positionType_ != PositionType::GROUPED) {
            // A particle born with the emitter at x = 100 is drawn 30 to the left once the emitter
            // is at 130.
            const Vec2 moved = p.startPos - origin;
            at += moved;
        }
        // The size is the drawn width, and the height keeps the picture's proportions: size 32
        // with a 64 by 32 picture gives scale 0.5 and a 32 by 16 quad.
        const float scale = picture.width > 0.0f ? p.size / picture.width : 0.0f;
        const float r = -p.rotation * kDegToRad;
        const float c = std::cos(r) * scale, s = std::sin(r) * scale;
        // Centre the picture on the particle, scaled to its size and turned by its rotation.
        AffineTransform local{c, s, -s, c, at.x, at.y};
        AffineTransform centre{1, 0, 0, 1, -picture.width / 2, -picture.height / 2};
        QuadCommand quad;
        quad.texture = texture_;
        quad.textureRect = Rect(Vec2(), picture);
        quad.rect = Rect(Vec2(), picture);
        // Applied right to left: the picture is centred on zero before it is scaled, turned and
        // moved, so it turns about its middle.
        quad.transform = toWorld * local * centre;
        auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        // The node's displayed tint and opacity multiply the particle's own colour: alpha 0.5
        // under opacity 128 gives 64.
        quad.color =
            Color4B{byte(p.color.r * state.color.r / 255.0f), byte(p.color.g * state.color.g / 255.0f),
                    byte(p.color.b * state.color.b / 255.0f), byte(p.color.a * state.opacity / 255.0f)};
        quad.blend = blend_;
        quad.node = this;
        renderer.drawQuad(quad);
    }
}

}  // namespace engine
