/*
 * Builds the objects the physics tests work on and records the notifications they receive. The
 * builders stack: a floor is a box, and a box is a plain object with a collider and, if asked, a
 * body. A test adds the recorder to an object, runs steps and then reads its counts, which add up
 * over the recorder's life.
 */
#pragma once
// Builders and a hook recorder shared by the physics tests.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace Engine::Testing {

// Counts every physics hook its object receives.
class PhysicsRecorder : public Component {
public:
    int enters = 0, stays = 0, exits = 0, collisions = 0, breaks = 0;
    // Overwritten by enter, stay and exit alike, so it names the latest of them. It doesn't own
    // the collider and is good only while that lives.
    Collider* lastOther = nullptr;
    std::string lastTag;
    Collision lastCollision;
    float lastBreakForce = 0;

    void OnTriggerEnter(Collider& other) override {
        ++enters;
        lastOther = &other;
    }
    void OnTriggerStay(Collider& other) override {
        ++stays;
        lastOther = &other;
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        lastOther = &other;
    }
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        lastTag = c.tag();
        lastCollision = c;
    }
    void OnJointBreak(float force) override {
        ++breaks;
        lastBreakForce = force;
    }
};

inline SceneObject* MakeObject(Scene& s, const std::string& name, const Vector3& position) {
    SceneObject* o = s.CreateObject(name);
    o->transform()->setPosition(position);
    return o;
}

// A box collider of the given full size; with mass > 0 also a dynamic body.
inline SceneObject* MakeBox(Scene& s, const std::string& name, const Vector3& position, const Vector3& size,
                            float mass = 0) {
    SceneObject* o = MakeObject(s, name, position);
    o->AddComponent<BoxCollider>()->setSize(size);
    if (mass > 0) o->AddComponent<RigidBody>()->setMass(mass);
    return o;
}

// Centre -0.5 and height 1 put the top face at y = 0, so heights in the tests read as heights
// above ground.
inline SceneObject* MakeFloor(Scene& s) {
    return MakeBox(s, "Floor", Vector3(0, -0.5f, 0), Vector3(100, 1, 100));
}

}  // namespace Engine::Testing
