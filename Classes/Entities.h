#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Node;
class Sprite;
class ClippingNode;
}  // namespace engine

namespace Game {

class Level;
class Entity;

namespace EntityTypes {
enum types : std::int32_t {
    saw = 0,
    marker = 1,
    border = 2,
};
}  // namespace EntityTypes

/// One contact of an entity as that entity sees it.
struct ContactingEntity {
    ContactingEntity(Entity* entity, bool touching, b2WorldManifold manifold);

    /// The other entity of the contact (not owned).
    Entity* entity;
    /// The two shapes touch (not only their enlarged bounding boxes).
    bool touching;
    /// Normal, points and separations, in metres.
    b2WorldManifold manifold;
};

/// Base of the physics-backed play objects: one Box2D body whose user data points back at the entity.
/// Main thread only.
class Entity {
public:
    /// Takes the next process-wide id. The derived constructor creates the body.
    Entity(EntityTypes::types type, std::weak_ptr<Level> level);
    /// Destroys the body in its own world, which must still exist.
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    EntityTypes::types getType() const { return type; }
    std::int32_t getId() const { return id; }
    b2Body* getBody() { return body; }

    /// Per-frame update, dt in seconds. Does nothing by default.
    virtual void update(float dt);

    /// Appends one record per contact of the body (touching or not) to `*out`, which is not cleared
    /// first; returns whether `*out` holds any record afterwards.
    bool getContactingEntities(std::vector<ContactingEntity>* out);

protected:
    EntityTypes::types type;
    b2Body* body = nullptr;
    std::int32_t id;
    std::weak_ptr<Level> level;
};

/// A saw blade: a dynamic circle that travels on 45-degree diagonals, speeds up and turns its touching
/// contacts into sparks (walls) or blood (marker).
class Saw : public Entity {
public:
    /// Builds the sprites and the body of `kind` (0 to 3; any other value looks and starts like 0) and
    /// places the blade at its start position.
    Saw(std::weak_ptr<Level> level, unsigned int kind);
    ~Saw() override = default;

    void update(float dt) override;
    /// A random direction at the current nominal speed.
    void start();
    /// Nominal speed back to 2 m/s, regime 0, and the start position. The velocity is left alone.
    void moveToInitialPosition();

    unsigned int getKind() const { return kind; }
    /// Speed-up regime: 0 for the first 5 s after placement, then 1.
    std::int32_t getState() const { return state; }
    /// Seconds since the blade was last placed.
    float getElapsed() const { return elapsed; }
    /// Nominal speed in m/s; each velocity component is half of it.
    float getSpeed() const { return speed; }
    engine::Sprite* getSprite() const { return sprite; }
    engine::ClippingNode* getClipper() const { return clipper; }

    /// The velocity a blade moving along `velocity` gets at nominal `speed`: the diagonal of its quadrant,
    /// each axis at 0.5 x speed. A zero velocity goes up and left.
    static b2Vec2 snapToDiagonal(b2Vec2 velocity, float speed);

private:
    void speedUp(float dt);
    void handleContacts();
    void wallHitEffects(const ContactingEntity& contact);
    void bloodEffects(const ContactingEntity& contact);
    engine::Node* playfieldNode() const;

    engine::Sprite* sprite = nullptr;
    engine::ClippingNode* clipper = nullptr;
    unsigned int kind;
    std::int32_t state = 0;
    float elapsed = 0.0f;
    float speed = 2.0f;
    /// Reused every frame so gathering contacts does not allocate.
    std::vector<ContactingEntity> contacts;
};

/// The finger's presence: a sprite and a circle body, hidden and inactive until shown. It meets the
/// blades and passes through the walls.
class Marker : public Entity {
public:
    explicit Marker(std::weak_ptr<Level> level);
    ~Marker() override = default;

    /// Sprite to the body's position in model points.
    void update(float dt) override;
    /// Puts the body at `point` (world metres, angle 0); the sprite follows at the next update.
    void moveTo(b2Vec2 point);
    /// Visible, then active.
    void show();
    /// Invisible, then inactive: Box2D drops every contact of the marker at once.
    void hide();
    /// Back to (5, 5) m at rest; visibility and activity stay as they are.
    void reset();

    engine::Sprite* getSprite() const { return sprite; }

private:
    engine::Sprite* sprite = nullptr;
};

/// The static wall loop around the part of the playfield that the window shows: 10 m wide, as high as
/// the window's aspect ratio makes it.
class Border : public Entity {
public:
    explicit Border(std::weak_ptr<Level> level);
    ~Border() override = default;

    /// Height of the walled area in metres.
    float getHeight() const { return height; }

private:
    float height = 0.0f;
};

}  // namespace Game
