#pragma once
// What the physics layer hands to hooks and queries: contacts, collisions and
// ray-cast hits. The pointers stay valid for the duration of the call that
// received them (a hook) or until the objects are destroyed (a query hit).
#include <array>
#include <string>
#include <string_view>

#include "engine/math/Vector3.h"

namespace Engine {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vector3 point;
    // Points away from the other collider, towards the one receiving the hook.
    Vector3 normal;
    // Negative while the shapes overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Handed to OnCollisionEnter; describes the other side of a contact that
// began in the last physics step.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidbody = nullptr;  // its attached rigid body, if any
    SceneObject* sceneObject = nullptr;
    Transform* transform = nullptr;
    // Total impulse of the contact on the receiving side, and the velocity of
    // the receiving side relative to the other at the first contact point,
    // both as the step ended.
    Vector3 impulse;
    Vector3 relativeVelocity;
    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contacts{};

    // The tag of the other collider's scene object.
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const { return tag() == t; }
    ContactPoint GetContact(int index) const;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    // The attached rigid body's transform, else the collider's.
    Transform* transform = nullptr;
    RigidBody* rigidbody = nullptr;    // its attached rigid body, if any
    SceneObject* sceneObject() const;
};

}  // namespace Engine
