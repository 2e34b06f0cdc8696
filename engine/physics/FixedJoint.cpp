/*
 * Passes the joint's lifetime and setting changes on to the physics world's implementation, which
 * keeps its record and Bullet constraint. Enabling adds the joint to the current world; disabling
 * or destroying removes it from world_. While world_ is null the setters only store their values.
 */
#include "engine/physics/FixedJoint.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace Engine {

FixedJoint::~FixedJoint() {
    if (world_) world_->impl().RemoveJoint(*this);
}

void FixedJoint::OnEnable() { PhysicsWorld::Current().impl().AddJoint(*this); }

void FixedJoint::OnDisable() {
    if (world_) world_->impl().RemoveJoint(*this);
}

void FixedJoint::setConnectedBody(RigidBody* body) {
    connectedBody_ = body;
    if (!world_) return;
    // Cleared before JointChanged so the relative pose is taken afresh for the new body.
    if (detail::JointRec* j = world_->impl().Rec(*this)) j->captured = false;
    world_->impl().JointChanged(*this);
}

namespace {
bool ValidLimit(const FixedJoint& j, const char* what, float v, float kept) {
    // Infinity passes, as it must for the never-breaking default.
    if (!std::isnan(v) && v >= 0) return true;
    Log::Error(detail::Where(j) + ": " + what + " must not be negative or NaN, got " + std::to_string(v) +
               "; it stays " + std::to_string(kept));
    return false;
}
}  // namespace

void FixedJoint::setBreakForce(float force) {
    if (ValidLimit(*this, "breakForce", force, breakForce_)) breakForce_ = force;
}

void FixedJoint::setBreakTorque(float torque) {
    if (ValidLimit(*this, "breakTorque", torque, breakTorque_)) breakTorque_ = torque;
}

void FixedJoint::setEnableCollision(bool enable) {
    if (enable == enableCollision_) return;
    enableCollision_ = enable;
    if (world_) world_->impl().JointChanged(*this);
}

}  // namespace Engine
