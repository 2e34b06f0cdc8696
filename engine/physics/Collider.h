#pragma once
// Colliders: the shapes of the physics world. A collider belongs to the rigid
// body on its own object or on the nearest parent (the "attached" body; the
// solid colliders of one body form one compound shape); without one it is a
// static collider. A trigger collider reports overlaps instead of colliding.
//
// Sizes are in the collider's local space and scale with its transform: a box
// by the scale per axis, a sphere by the largest scale, a capsule's radius by
// the largest scale across its axis and its height by the scale along it.
// Invalid values (negative or non-finite sizes, a non-finite centre) are
// refused with an error and the previous value stays.
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace Engine {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct WorldImpl;
}

class Collider : public Component {
public:
    enum class ShapeKind { Box, Sphere, Capsule };
    // The unscaled shape in the collider's local space.
    struct Shape {
        ShapeKind kind = ShapeKind::Box;
        Vector3 size = Vector3::one;  // box
        float radius = 0.5f;          // sphere, capsule
        float height = 2.0f;          // capsule, end to end
        int direction = 1;            // capsule axis: 0 x, 1 y, 2 z
    };

    ~Collider() override;

    Vector3 center() const { return center_; }
    void setCenter(const Vector3& center);
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);

    // The nearest enabled rigid body on this object or a parent, or null.
    RigidBody* attachedRigidbody() const;
    // True while the collider takes part in the simulation (enabled, active,
    // with a valid shape).
    bool inSimulation() const;
    // World-space bounding box; empty while not in the simulation.
    Bounds bounds() const;

    virtual Shape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Subclasses call this when a size changes.
    void ShapeChanged();

private:
    friend struct detail::WorldImpl;
    Vector3 center_ = Vector3::zero;
    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

class BoxCollider final : public Collider {
public:
    Vector3 size() const { return size_; }
    void setSize(const Vector3& size);
    Shape shape() const override;

private:
    Vector3 size_ = Vector3::one;
};

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    Shape shape() const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    // End to end, caps included; a height below twice the radius gives a sphere.
    float height() const { return height_; }
    void setHeight(float height);
    // 0 = X, 1 = Y, 2 = Z.
    int direction() const { return direction_; }
    void setDirection(int direction);
    Shape shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace Engine
