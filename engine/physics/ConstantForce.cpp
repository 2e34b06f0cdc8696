/*
 * Applies steady forces and torques to dynamic bodies. Enabled components sit as raw pointers in a
 * list owned by the world, which ApplyConstantForces walks; disabling or destroying a component
 * takes it off that list.
 */
#include "engine/physics/ConstantForce.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace Engine {

ConstantForce::~ConstantForce() {
    if (world_) std::erase(world_->impl().constantForces, this);
}

void ConstantForce::OnEnable() {
    world_ = &PhysicsWorld::Current();
    auto& list = world_->impl().constantForces;
    // Guards against a second entry, which would apply the force twice per step.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void ConstantForce::OnDisable() {
    if (world_) std::erase(world_->impl().constantForces, this);
    // Cleared so that the destructor has nothing left to remove.
    world_ = nullptr;
}

namespace detail {

void WorldImpl::ApplyConstantForces() {
    for (ConstantForce* cf : constantForces) {
        auto* rb = cf->GetComponent<RigidBody>();
        BodyRec* b = rb ? Rec(*rb) : nullptr;
        if (!b || !b->inWorld || b->kinematic) continue;
        btRigidBody* body = b->body.get();
        const btMatrix3x3& axes = body->getWorldTransform().getBasis();
        // The basis turns body axes into world axes: if the body's Z points along world X, a
        // relativeForce of (0, 0, 10) pushes along X.
        const btVector3 f = ToBt(cf->force) + axes * ToBt(cf->relativeForce);
        const btVector3 t = ToBt(cf->torque) + axes * ToBt(cf->relativeTorque);
        // Skipping a zero load also skips the activation below, so an idle component does not keep
        // its body awake.
        if (!FiniteBt(f) || !FiniteBt(t) || (f.isZero() && t.isZero())) continue;
        body->applyCentralForce(f);
        body->applyTorque(t);
        // A sleeping body would not respond to the force, so it is woken each step.
        body->activate(true);
    }
}

}  // namespace detail
}  // namespace Engine
