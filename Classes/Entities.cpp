/*
 * Runs the play objects that live in a Box2D world: blades bouncing inside a wall loop, and a
 * marker they can hit. Each object's body carries the object's address, so a contact leads back to
 * whoever is on the other side. A blade's update copies the body's position to its picture, raises
 * the speed, rebuilds the velocity as a diagonal and then polls its contacts: walls give sparks,
 * the marker gives blood and a call to the level. The level must be alive during construction, and
 * the walls must exist before blades 1 and 3 are placed, because those read the wall height.
 */
#include "Classes/Entities.h"

#include <cmath>
#include <cstdlib>

#include "Classes/Level.h"
#include "Classes/Scenery.h"
#include "Classes/SoundManager.h"
#include "Classes/TextureManager.h"
#include "Classes/ViewSettings.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/files/FileUtils.h"
#include "platform/engine/scene/ActionInstant.h"
#include "platform/engine/scene/ActionInterval.h"
#include "platform/engine/scene/Animation.h"
#include "platform/engine/scene/ClippingNode.h"
#include "platform/engine/scene/Director.h"
#include "platform/engine/scene/ParticleSystem.h"
#include "platform/engine/scene/Sprite.h"

namespace Game {

namespace {

// Unique across every playfield of the process; only tells the two sides of a contact apart.
std::int32_t nextEntityId = 0;

// Box2D lets two fixtures meet only if each one's category shares a bit with the other's mask.
// Blade and wall pass (0x20 with 0x20, 0x10 with 0x10). Two blades fail, since 0x20 & 0x10 is 0,
// so they cross freely. The marker's category needs both bits: 0x10 is the one the blade's mask
// looks for. Its mask 0x20 misses the wall's 0x10, so walls don't stop it.
constexpr std::uint16_t kBorderCategory = 0x0010;
constexpr std::uint16_t kBorderMask = 0x0020;
constexpr std::uint16_t kSawCategory = 0x0020;
constexpr std::uint16_t kSawMask = 0x0010;
constexpr std::uint16_t kMarkerCategory = 0x0030;
constexpr std::uint16_t kMarkerMask = 0x0020;

// Metres per second, seconds, and the share of dt added to the speed in the second regime. The
// first regime adds dt itself, so a blade goes from 2 to about 7 m/s in 5 s and then gains 0.7 m/s
// every second, without an upper limit.
constexpr float kStartSpeed = 2.0f;
constexpr float kFirstRegimeSeconds = 5.0f;
constexpr double kSecondRegimeGain = 0.7;

// Drawing order among the children of the playfield node: floor marks lie under the blades,
// splatter and sparks above them, and the marker on top.
constexpr int kSparksZ = 3;
constexpr int kSplatterZ = 2;
constexpr int kBladeZ = 1;
constexpr int kFloorMarkZ = 0;
constexpr int kMarkerZ = 4;

// The pointer is stored as an Entity*, not as the derived type, because entityOf casts it back to
// exactly that type.
uintptr_t userDataOf(Entity* entity) { return reinterpret_cast<uintptr_t>(entity); }

Entity* entityOf(b2Fixture* fixture) {
    return reinterpret_cast<Entity*>(fixture->GetBody()->GetUserData().pointer);
}

// The entity's body at `at`, carrying the entity as its user data from the start.
b2Body* createBody(Level& owner, Entity* entity, b2BodyType type, b2Vec2 at) {
    // The user data goes into the definition, so the body never exists without its entity;
    // getContactingEntities asserts on bodies that lack it.
    b2BodyDef def;
    def.type = type;
    def.position = at;
    def.userData.pointer = userDataOf(entity);
    return owner.getWorld().lock()->CreateBody(&def);
}

// Every play object bounces without losing speed; the filter decides who meets whom.
void addFixture(b2Body* body, const b2Shape& shape, std::uint16_t category, std::uint16_t mask) {
    b2FixtureDef fixture;
    // CreateFixture clones the shape, so callers may pass one from their own stack.
    fixture.shape = &shape;
    fixture.density = 1.0f;
    fixture.friction = 0.0f;
    fixture.restitution = 1.0f;
    fixture.isSensor = false;
    fixture.filter.categoryBits = category;
    fixture.filter.maskBits = mask;
    fixture.filter.groupIndex = 0;
    body->CreateFixture(&fixture);
}

// Body positions and contact points are in metres while node positions are in points, so both go
// through here before they reach a sprite or an emitter.
engine::Vec2 toPoints(const b2Vec2& metres) {
    auto view = ViewSettings::shared();
    return engine::Vec2(view->meterToPoint(metres.x), view->meterToPoint(metres.y));
}

struct SawLook {
    TextureNames::names root;
    TextureNames::names body;
    TextureNames::names overlay;
};

// Kind n uses picture set n + 1; 0 and any value above 3 fall back to the first set.
SawLook lookOf(unsigned int kind) {
    switch (kind) {
        case 1:
            return {TextureNames::blade2Back, TextureNames::blade2Body, TextureNames::blade2Overlay};
        case 2:
            return {TextureNames::blade3Back, TextureNames::blade3Body, TextureNames::blade3Overlay};
        case 3:
            return {TextureNames::blade4Back, TextureNames::blade4Body, TextureNames::blade4Overlay};
        default:
            return {TextureNames::blade1Back, TextureNames::blade1Body, TextureNames::blade1Overlay};
    }
}

engine::Animation* animationOf(std::initializer_list<TextureNames::names> frames, float delayPerFrame) {
    engine::Animation* animation = engine::Animation::create();
    if (animation == nullptr) return nullptr;
    auto textures = TextureManager::shared();
    // Through the cache, which names a bad file once; a frame that does not load is left out.
    for (TextureNames::names id : frames) animation->addSpriteFrameWithTexture(textures->getTexture(id));
    animation->setDelayPerUnit(delayPerFrame);
    return animation;
}

// Sparks come at every wall touch; reading and parsing their description file each time cost more
// than the physics step, so the description is read once per asset location and reused.
engine::ParticleSystem* makeSparks() {
    // The key joins the resource root, the emitter's path and all search paths, so a change in any
    // of them makes the next call read the file again.
    static std::string cachedFor;
    static engine::ParticleDescription cached;
    auto textures = TextureManager::shared();
    const engine::FileUtils& files = engine::FileUtils::shared();
    std::string key =
        files.getResourceRoot() + '\n' + textures->getParticleEmitterInfo(ParticleEmitterNames::sparks).path;
    for (const std::string& path : files.getSearchPaths()) key += '\n' + path;
    if (!cachedFor.empty() && key == cachedFor) return engine::ParticleSystem::createWithDescription(cached);
    engine::ParticleSystem* sparks = textures->getParticleEmitter(ParticleEmitterNames::sparks);
    // The first emitter is returned as loaded, and only its description is kept. A failed load
    // stores nothing, so the next wall touch tries again.
    if (sparks != nullptr) {
        cached = sparks->getDescription();
        cachedFor = key;
    }
    return sparks;
}

// lrand48 draws lie in [0, 2^31).
float unitDraw() { return static_cast<float>(lrand48()) / 2147483648.0f; }

}  // namespace

ContactingEntity::ContactingEntity(Entity* entityValue, bool touchingValue, b2WorldManifold manifoldValue)
    : entity(entityValue), touching(touchingValue), manifold(manifoldValue) {}

Entity::Entity(EntityTypes::types typeValue, std::weak_ptr<Level> levelValue)
    : type(typeValue), id(nextEntityId++), level(std::move(levelValue)) {}

// Destroying the body also removes its fixtures and contacts, so no contact is left that points at
// a dead entity.
Entity::~Entity() {
    if (body != nullptr) body->GetWorld()->DestroyBody(body);
    body = nullptr;
}

void Entity::update(float) {}

bool Entity::getContactingEntities(std::vector<ContactingEntity>* out) {
    if (out == nullptr) return false;
    // Without a body nothing is appended, but records the caller already had still count in the
    // result.
    if (body == nullptr) return !out->empty();
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
        b2Contact* contact = edge->contact;
        Entity* a = entityOf(contact->GetFixtureA());
        Entity* b = entityOf(contact->GetFixtureB());
        if (a == nullptr || b == nullptr) {
            ENGINE_ASSERT(false,
                          "Body without user data was found. All bodies should have proper user data.");
            continue;  // never hand out a missing entity
        }
        // Box2D decides which fixture is A and which is B, so this entity may be on either side;
        // the ids tell which one is the other.
        Entity* other = nullptr;
        if (a->getId() == id)
            other = b;
        else if (b->getId() == id)
            other = a;
        if (other == nullptr) {
            ENGINE_ASSERT(false, "Contact don't contains the object itself. Major bug.");
            continue;
        }
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        out->emplace_back(other, contact->IsTouching(), manifold);
    }
    return !out->empty();
}

// ---------------------------------------------------------------------------------------------------
// Saw

Saw::Saw(std::weak_ptr<Level> levelValue, unsigned int kindValue)
    : Entity(EntityTypes::saw, std::move(levelValue)), kind(kindValue) {
    // The pictures nest as root, body, clipper, overlay. A missing picture only drops the parts
    // that hang on it; the physics body is made in any case.
    auto owner = level.lock();
    const SawLook look = lookOf(kind);

    sprite = scenery::pictureSprite(look.root);
    engine::Sprite* bodySprite = scenery::pictureSprite(look.body);
    // The body picture is loaded a second time to serve as the clipper's stencil, because the
    // first sprite is already a child of the root. It confines the overlay and the later blood
    // drops to the blade's outline.
    engine::Sprite* stencil = scenery::pictureSprite(look.body);
    engine::Sprite* overlay = scenery::pictureSprite(look.overlay);
    if (sprite != nullptr) owner->getNode()->addChild(sprite, kBladeZ);
    if (sprite != nullptr && bodySprite != nullptr) {
        const engine::Size rootSize = sprite->getContentSize();
        bodySprite->setPosition(rootSize.width / 2, rootSize.height / 2);
        sprite->addChild(bodySprite);
        clipper = engine::ClippingNode::create(stencil);
        if (clipper != nullptr) {
            const engine::Size bodySize = bodySprite->getContentSize();
            clipper->setPosition(bodySize.width / 2, bodySize.height / 2);
            clipper->setAlphaThreshold(0.9f);
            bodySprite->addChild(clipper);
            if (overlay != nullptr) {
                const engine::Size clipSize = clipper->getContentSize();
                overlay->setPosition(clipSize.width / 2, clipSize.height / 2);
                overlay->setRotation(90.0f);
                clipper->addChild(overlay, 1);
                // One turn per second against the root's turn of the same rate: the two cancel
                // out, so the overlay keeps its 90 degree angle on screen while the blade spins
                // beneath it.
                overlay->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, -360.0f)));
            }
        }
        sprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
    }

    body = createBody(*owner, this, b2_dynamicBody, b2Vec2(0.0f, 0.0f));
    b2CircleShape circle;
    const float width = sprite != nullptr ? sprite->getContentSize().width : 0.0f;
    // The picture's width in points times the ratio gives metres, and half of that is the radius.
    // Without a picture the radius is 0.
    circle.m_radius = width * ViewSettings::shared()->getMeterToPointRatio() / 2.0f;
    addFixture(body, circle, kSawCategory, kSawMask);

    // Has to come last, since it moves the body created above.
    moveToInitialPosition();
}

// Gives each kind its own corner. With walls 15 m high, high is 12, so kinds 0 to 3 start at (2,
// 2), (8, 12), (8, 2) and (2, 12). Only kinds 1 and 3 need the border; if it is missing the height
// counts as 0 and they start at y = 0.
void Saw::moveToInitialPosition() {
    elapsed = 0.0f;
    state = 0;
    speed = kStartSpeed;

    float height = 0.0f;
    if (kind == 1 || kind == 3) {
        auto owner = level.lock();
        auto border = owner ? owner->getBorder().lock() : nullptr;
        if (border)
            height = border->getHeight();
        else
            engine::log("Saw: no border to place blade %u against", kind);
    }
    const float high = static_cast<float>(0.8 * static_cast<double>(height));
    b2Vec2 start(2.0f, 2.0f);
    switch (kind) {
        case 1:
            start.Set(8.0f, high);
            break;
        case 2:
            start.Set(8.0f, 2.0f);
            break;
        case 3:
            start.Set(2.0f, high);
            break;
        default:
            break;
    }
    body->SetTransform(start, 0.0f);
    if (sprite != nullptr) sprite->setPosition(toPoints(body->GetPosition()));
}

// Both draws are shifted to lie around 0, so all four quadrants can come up. The exact angle lasts
// only until the next update, which keeps just the quadrant.
void Saw::start() {
    const float x = unitDraw() - 0.5f;
    const float y = unitDraw() - 0.5f;
    b2Vec2 direction(x, y);
    direction.Normalize();
    body->SetLinearVelocity(speed * direction);
}

// Only the signs of the velocity matter. (3, -1) at speed 4 matches the second test alone and
// gives (2, -2). (1, 0) matches the first two and ends down right; (0, 1) matches the first and
// last and ends up left. Reordering the tests would change these ties. As each axis gets half the
// nominal speed, the blade really travels at about 0.71 of it.
b2Vec2 Saw::snapToDiagonal(b2Vec2 velocity, float nominalSpeed) {
    b2Vec2 n = velocity;
    n.Normalize();
    // Later matches win, so axis-aligned and zero velocities land on one fixed diagonal each.
    b2Vec2 diagonal(0.0f, 0.0f);
    if (n.x >= 0 && n.y >= 0) diagonal.Set(0.5f, 0.5f);
    if (n.x >= 0 && n.y <= 0) diagonal.Set(0.5f, -0.5f);
    if (n.x <= 0 && n.y <= 0) diagonal.Set(-0.5f, -0.5f);
    if (n.x <= 0 && n.y >= 0) diagonal.Set(-0.5f, 0.5f);
    return nominalSpeed * diagonal;
}

// Relies on update having added dt to elapsed already. The frame that reaches 5 s still adds its
// full dt; the lower gain applies from the next one.
void Saw::speedUp(float dt) {
    if (state == 0) {
        speed += dt;
        if (elapsed >= kFirstRegimeSeconds) state = 1;
    } else {
        speed = static_cast<float>(static_cast<double>(speed) + kSecondRegimeGain * static_cast<double>(dt));
    }
}

void Saw::update(float dt) {
    elapsed += dt;
    if (sprite != nullptr) sprite->setPosition(toPoints(body->GetPosition()));
    speedUp(dt);
    // A bounce flips the sign of a velocity component, and the snap keeps that sign while
    // replacing the size. This is how the growing speed reaches the body and why blades stay on 45
    // degree paths.
    body->SetLinearVelocity(snapToDiagonal(body->GetLinearVelocity(), speed));
    handleContacts();
}

void Saw::handleContacts() {
    // getContactingEntities appends, so last frame's records must go first. The loop then walks
    // copies, not Box2D's own contact list, which changes if the level disables a body in
    // onMarkerContact. Effects repeat in every frame in which the touch lasts.
    contacts.clear();
    if (!getContactingEntities(&contacts)) return;
    for (const ContactingEntity& contact : contacts) {
        if (!contact.touching) continue;
        if (contact.entity->getType() == EntityTypes::border) {
            wallHitEffects(contact);
        } else if (contact.entity->getType() == EntityTypes::marker) {
            bloodEffects(contact);
            if (auto owner = level.lock()) owner->onMarkerContact();
        }
    }
}

// Effects belong to the playfield, not to the blade, or they would spin with it. The result is
// null when the sprite has no parent and the level is gone.
engine::Node* Saw::playfieldNode() const {
    if (sprite != nullptr && sprite->getParent() != nullptr) return sprite->getParent();
    auto owner = level.lock();
    return owner ? owner->getNode() : nullptr;
}

void Saw::wallHitEffects(const ContactingEntity& contact) {
    engine::Node* parent = playfieldNode();
    engine::ParticleSystem* sparks = makeSparks();
    if (sparks != nullptr && parent != nullptr) {
        sparks->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
        // Takes each finished emitter off the playfield, so they don't pile up over many wall
        // hits.
        sparks->setAutoRemoveOnFinish(true);
        sparks->setScale(1.0f);
        sparks->setPosition(toPoints(contact.manifold.points[0]));
        parent->addChild(sparks, kSparksZ);
    }
    // Played even when the sparks could not be made.
    SoundManager::shared()->playEffect(SoundEffectNames::wallHit, false);
}

// Leaves three traces of a hit: a short splash above the blades, a mark on the floor, and a drop
// that sticks to the blade and turns with it.
void Saw::bloodEffects(const ContactingEntity& contact) {
    engine::Node* parent = playfieldNode();
    if (parent == nullptr) return;
    const engine::Vec2 at = toPoints(contact.manifold.points[0]);

    if (engine::Sprite* splatter = scenery::pictureSprite(TextureNames::bloodSplatter1)) {
        splatter->setPosition(at);
        parent->addChild(splatter, kSplatterZ);
        // Five frames of 0.06 s: the splash removes itself after 0.3 s.
        engine::Animation* frames = animationOf(
            {TextureNames::bloodSplatter1, TextureNames::bloodSplatter2, TextureNames::bloodSplatter3,
             TextureNames::bloodSplatter4, TextureNames::bloodSplatter5},
            0.06f);
        splatter->runAction(
            engine::Sequence::create({engine::Animate::create(frames), engine::RemoveSelf::create()}));
    }

    // Picks one of two mark shapes and a whole-degree angle from 0 to 359, so repeated hits don't
    // look alike.
    const bool markA = unitDraw() > 0.5f;
    const float markRotation = static_cast<float>(lrand48() % 360);
    engine::Sprite* mark =
        scenery::pictureSprite(markA ? TextureNames::bloodMarkA1 : TextureNames::bloodMarkB1);
    if (mark != nullptr) {
        mark->setPosition(at);
        mark->setRotation(markRotation);
        parent->addChild(mark, kFloorMarkZ);
        engine::Animation* frames = markA
                                        ? animationOf({TextureNames::bloodMarkA1, TextureNames::bloodMarkA2,
                                                       TextureNames::bloodMarkA3, TextureNames::bloodMarkA4},
                                                      0.1f)
                                        : animationOf({TextureNames::bloodMarkB1, TextureNames::bloodMarkB2,
                                                       TextureNames::bloodMarkB3, TextureNames::bloodMarkB4},
                                                      0.1f);
        // 0.4 s of frames, 10 s at rest and 3 s of fading: a mark is gone after 13.4 s.
        mark->runAction(
            engine::Sequence::create({engine::Animate::create(frames), engine::DelayTime::create(10.0f),
                                      engine::FadeOut::create(3.0f), engine::RemoveSelf::create()}));
    }

    // The clipper turns with the root sprite, so the root's rotation is added back to put the drop on
    // the rim facing the marker at the moment of contact.
    const b2Vec2 markerAt = contact.entity->getBody()->GetPosition();
    const b2Vec2 bladeAt = body->GetPosition();
    const float phi = static_cast<float>(std::atan2(markerAt.y - bladeAt.y, markerAt.x - bladeAt.x));
    const float rotation = sprite != nullptr ? sprite->getRotation() : 0.0f;
    // Sprite rotation is in clockwise degrees and phi in counter-clockwise radians, hence the
    // factor pi / 180 and the plus sign. With the marker straight to the right (phi 0) and the
    // root turned by 90 degrees, theta is pi / 2: the drop is put at the clipper's top, which the
    // turn brings round to the right.
    const float theta = phi + rotation * 0.0174532925f;
    b2Vec2 offset(static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta)));
    offset.Normalize();
    // Half the picture's width in points, because the drop is placed in the clipper's space and
    // not in world metres.
    offset *= (sprite != nullptr ? sprite->getContentSize().width : 0.0f) / 2.0f;
    static const TextureNames::names dropPictures[3] = {
        TextureNames::bloodSplatter1, TextureNames::bloodSplatter2, TextureNames::bloodSplatter5};
    engine::Sprite* drop = scenery::pictureSprite(dropPictures[lrand48() % 3]);
    if (drop != nullptr && clipper != nullptr) {
        drop->setScale(1.2f);
        drop->setPosition(offset.x, offset.y);
        // Order 0 keeps the drop beneath the overlay, which was added at 1.
        clipper->addChild(drop, 0);
        drop->runAction(engine::Sequence::create(
            {engine::DelayTime::create(10.0f), engine::FadeOut::create(3.0f), engine::RemoveSelf::create()}));
    }
}

// ---------------------------------------------------------------------------------------------------
// Marker

Marker::Marker(std::weak_ptr<Level> levelValue) : Entity(EntityTypes::marker, std::move(levelValue)) {
    auto owner = level.lock();
    sprite = scenery::pictureSprite(TextureNames::marker);
    if (sprite != nullptr) owner->getNode()->addChild(sprite, kMarkerZ);

    body = createBody(*owner, this, b2_dynamicBody, b2Vec2(5.0f, 5.0f));
    b2CircleShape circle;
    const float width = sprite != nullptr ? sprite->sw() : 0.0f;
    circle.m_radius = width * ViewSettings::shared()->getMeterToPointRatio() / 2.0f;
    addFixture(body, circle, kMarkerCategory, kMarkerMask);

    // Starts out of play: a disabled body has no contacts, so blades pass through until show is
    // called.
    if (sprite != nullptr) sprite->setVisible(false);
    body->SetEnabled(false);
}

void Marker::update(float) {
    if (sprite != nullptr) sprite->setPosition(toPoints(body->GetPosition()));
}

// Changes the position only; any velocity the body picked up from a blade stays until reset clears
// it.
void Marker::moveTo(b2Vec2 point) { body->SetTransform(point, 0.0f); }

// Call moveTo first, so that the body becomes active at the new place. The sprite still stands
// where the last update left it until the next one.
void Marker::show() {
    if (sprite != nullptr) sprite->setVisible(true);
    body->SetEnabled(true);
}

// Box2D does not allow enabling, disabling or moving a body while the world is stepping, so this
// must not be called from a contact listener; polling after the step avoids that.
void Marker::hide() {
    if (sprite != nullptr) sprite->setVisible(false);
    body->SetEnabled(false);
}

void Marker::reset() {
    body->SetTransform(b2Vec2(5.0f, 5.0f), 0.0f);
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
}

// ---------------------------------------------------------------------------------------------------
// Border

Border::Border(std::weak_ptr<Level> levelValue) : Entity(EntityTypes::border, std::move(levelValue)) {
    auto owner = level.lock();
    body = createBody(*owner, this, b2_staticBody, b2Vec2(0.0f, 0.0f));

    // The walls follow the window's shape: at 10 m width, a 320 x 480 window has a ratio of 1.5
    // and gives walls 15 m high. A window of zero width gives a height of 0.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float ratio = window.width > 0.0f ? window.height / window.width : 0.0f;
    const float width = ViewSettings::shared()->getModelSizeMeters().width;
    height = width * ratio;
    // Written as a negated comparison so that a height that is not a number is caught too. The
    // body then stays without a fixture.
    if (!(height > b2_linearSlop)) {
        // Box2D refuses a loop with coincident corners; a playfield without walls beats a crash.
        engine::log("Border: window %gx%g leaves no room for walls", window.width, window.height);
        return;
    }

    // Box2D's chain edges collide only on their right-hand side, so the loop runs clockwise through
    // the four corners to face the playfield's inside; counter-clockwise, every blade would fly out.
    const b2Vec2 corners[4] = {b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, height), b2Vec2(width, height),
                               b2Vec2(width, 0.0f)};
    b2ChainShape chain;
    // CreateLoop joins the last corner to the first by itself, so the first one is not repeated.
    // It also copies the corners.
    chain.CreateLoop(corners, 4);
    addFixture(body, chain, kBorderCategory, kBorderMask);
}

}  // namespace Game
