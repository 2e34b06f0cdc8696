#pragma once
// Colliders: the shapes of the physics world. A collider belongs to the rigid
// body on its own object or on the nearest parent (the "attached" body; the
// solid colliders of one body form one compound shape); without one it is a
// static collider. A trigger collider reports overlaps instead of colliding.
//
// Sizes are in the collider's local space and scale with its transform: a box
// by the scale per axis, a sphere by the largest scale, a capsule's or a
// cylinder's radius by the largest scale across its axis and its height by the
// scale along it.
// Invalid values (negative or non-finite sizes, a non-finite centre) are
// refused with an error and the previous value stays.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace Engine {

class PhysicsMaterial;
class PhysicsWorld;
class RigidBody;
namespace detail {
struct WorldImpl;
}

class Collider : public Component {
public:
    enum class ShapeKind { Box, Sphere, Capsule, Cylinder };
    // The unscaled shape in the collider's local space.
    struct Shape {
        ShapeKind kind = ShapeKind::Box;
        Vector3 size = Vector3::one;  // box
        float radius = 0.5f;          // sphere, capsule, cylinder
        float height = 2.0f;          // capsule, cylinder: end to end
        int direction = 1;            // capsule, cylinder axis: 0 x, 1 y, 2 z
    };

    ~Collider() override;

    Vector3 center() const { return center_; }
    void setCenter(const Vector3& center);
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    // Null: the default surface (see PhysicsMaterial). Read in every contact,
    // so changes to the asset act at once.
    PhysicsMaterial* material() const;
    void setMaterial(PhysicsMaterial* material);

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
    // Refuses a bad size with an error, else stores it and rebuilds.
    static bool SetSize(Collider& c, const char* field, float value, float& into);

private:
    friend struct detail::WorldImpl;
    Vector3 center_ = Vector3::zero;
    bool isTrigger_ = false;
    Ref<PhysicsMaterial> material_;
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

// A shape round about an axis: radius, end-to-end height and the local axis
// it runs along.
class AxialCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    // 0 = X, 1 = Y, 2 = Z.
    int direction() const { return direction_; }
    void setDirection(int direction);

protected:
    Shape AxialShape(ShapeKind kind) const;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Caps included; a height below twice the radius gives a sphere.
class CapsuleCollider final : public AxialCollider {
public:
    Shape shape() const override { return AxialShape(ShapeKind::Capsule); }
};

// A round roller or disc with flat ends.
class CylinderCollider final : public AxialCollider {
public:
    Shape shape() const override { return AxialShape(ShapeKind::Cylinder); }
};

}  // namespace Engine
