/*
 * Stores the settings of a physics body and passes them, with its motion, to the Bullet side held
 * by the world. Setters check the input, store the value and, apart from the angular speed cap,
 * mark the body as changed so that the world rebuilds it later. Velocities and forces go straight
 * to the live Bullet body; without one, velocities wait in the fields and forces are dropped. Pose
 * reads and writes go through the transform, while MovePosition and MoveRotation leave a target in
 * the body's record for the next step.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldImpl.h"

namespace Engine {

namespace {

bool Check(const Object& who, const char* what, const Vector3& v) {
    if (detail::Finite(v)) return true;
    Log::Error(detail::Where(who) + ": " + what + " " + detail::Text(v) + " is not finite; ignored");
    return false;
}

// kept only feeds the message; the caller leaves the field alone by returning on false. With
// allowInfinite, positive infinity passes too, but NaN and negative infinity are still refused.
bool CheckNonNegative(const Object& who, const char* what, float v, float kept, bool allowInfinite = false) {
    if (!std::isnan(v) && v >= 0 && (allowInfinite || std::isfinite(v))) return true;
    Log::Error(detail::Where(who) + ": " + what + " must be a finite number, not negative, got " + std::to_string(v) +
               "; it stays " + std::to_string(kept));
    return false;
}

// Linear locks are per world axis: a factor of (1, 0, 1) turns (3, 5, 2) into (3, 0, 2). Angular
// locks lie in the body's own axes, so the record has to project them. Without a record nothing is
// removed.
btVector3 Masked(const detail::BodyRec* b, const btVector3& v, bool linear) {
    if (!b) return v;
    return linear ? v * b->linearFactor : b->ProjectAngular(v);
}

}  // namespace

RigidBody::~RigidBody() {
    if (world_) world_->impl().RemoveBody(*this);
}

void RigidBody::OnEnable() { PhysicsWorld::Current().impl().AddBody(*this); }

void RigidBody::OnDisable() {
    if (world_) world_->impl().RemoveBody(*this);
}

// Use it after the field is written, as the last statement of a setter: it is a bare if, so a
// following else would bind to it. Without a world the stored field is all that changes.
#define STROVA_BODY_CHANGED() \
    if (world_) world_->impl().BodyChanged(*this)

void RigidBody::setMass(float mass) {
    // Zero is accepted only while kinematic. Together with the test in setIsKinematic this keeps
    // the mass of a dynamic body above zero: after setMass(0) on a kinematic body, switching to
    // dynamic is refused until a positive mass is set.
    if (!std::isfinite(mass) || mass < 0 || (mass == 0 && !isKinematic_)) {
        Log::Error(detail::Where(*this) + ": mass must be a positive finite number" +
                   (mass == 0 ? std::string(" on a dynamic body") : std::string()) + ", got " + std::to_string(mass) +
                   "; it stays " + std::to_string(mass_));
        return;
    }
    mass_ = mass;
    STROVA_BODY_CHANGED();
}

void RigidBody::setDrag(float drag) {
    if (!CheckNonNegative(*this, "drag", drag, drag_)) return;
    drag_ = drag;
    STROVA_BODY_CHANGED();
}

void RigidBody::setAngularDrag(float drag) {
    if (!CheckNonNegative(*this, "angularDrag", drag, angularDrag_)) return;
    angularDrag_ = drag;
    STROVA_BODY_CHANGED();
}

void RigidBody::setUseGravity(bool use) {
    // An unchanged value returns early, which spares the world a needless update.
    if (use == useGravity_) return;
    useGravity_ = use;
    STROVA_BODY_CHANGED();
}

void RigidBody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    if (!kinematic && !(mass_ > 0)) {
        Log::Error(detail::Where(*this) + ": a dynamic body needs a positive mass (it is " + std::to_string(mass_) +
                   "); set the mass first. It stays kinematic");
        return;
    }
    isKinematic_ = kinematic;
    STROVA_BODY_CHANGED();
}

void RigidBody::setConstraints(RigidBodyConstraints constraints) {
    // Bits outside FreezeAll are dropped before the comparison, so they cannot count as a change:
    // 131 & 126 gives 2, FreezePositionX alone.
    const auto valid = static_cast<RigidBodyConstraints>(static_cast<int>(constraints) &
                                                         static_cast<int>(RigidBodyConstraints::FreezeAll));
    if (valid == constraints_) return;
    constraints_ = valid;
    STROVA_BODY_CHANGED();
}

void RigidBody::setMaxAngularVelocity(float limit) {
    // An infinite limit is allowed because setAngularVelocity compares with it, and no finite
    // speed exceeds it. The current spin is not touched here.
    if (!CheckNonNegative(*this, "maxAngularVelocity", limit, maxAngularVelocity_, true)) return;
    maxAngularVelocity_ = limit;
}

void RigidBody::setDetectCollisions(bool detect) {
    if (detect == detectCollisions_) return;
    detectCollisions_ = detect;
    STROVA_BODY_CHANGED();
}

void RigidBody::setSleepThreshold(float threshold) {
    if (!CheckNonNegative(*this, "sleepThreshold", threshold, sleepThreshold_)) return;
    sleepThreshold_ = threshold;
    STROVA_BODY_CHANGED();
}

#undef STROVA_BODY_CHANGED

Vector3 RigidBody::position() const { return transform()->position(); }

void RigidBody::setPosition(const Vector3& position) {
    if (Check(*this, "position", position)) transform()->setPosition(position);
}

Quaternion RigidBody::rotation() const { return transform()->rotation(); }

void RigidBody::setRotation(const Quaternion& rotation) {
    if (!detail::Finite(rotation)) {
        Log::Error(detail::Where(*this) + ": the rotation is not finite; ignored");
        return;
    }
    transform()->setRotation(rotation);
}

Vector3 RigidBody::velocity() const {
    // LiveBody applies pending changes first, so even this const getter can trigger a rebuild. The
    // stored velocity answers only when there is no live body.
    if (btRigidBody* b = world_ ? world_->impl().LiveBody(*this) : nullptr) return detail::FromBt(b->getLinearVelocity());
    return velocity_;
}

void RigidBody::setVelocity(const Vector3& velocity) {
    if (!Check(*this, "velocity", velocity)) return;
    btRigidBody* b = world_ ? world_->impl().LiveBody(*this) : nullptr;
    if (!b) {
        velocity_ = velocity;
        return;
    }
    b->setLinearVelocity(Masked(world_->impl().Rec(*this), detail::ToBt(velocity), true));
    // Bullet does not integrate a sleeping body, so without the wake-up the new velocity would
    // have no effect.
    if (!isKinematic_) b->activate(true);
}

Vector3 RigidBody::angularVelocity() const {
    if (btRigidBody* b = world_ ? world_->impl().LiveBody(*this) : nullptr)
        return detail::FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vector3& velocity) {
    if (!Check(*this, "angularVelocity", velocity)) return;
    Vector3 v = velocity;
    const float m = v.magnitude();
    // Shortens the vector but keeps its direction: with a limit of 7, (0, 14, 0) is scaled by 0.5
    // to (0, 7, 0). This comes before the live body test so that the stored velocity is capped as
    // well. The limit is never negative, so m is above zero in the division.
    if (m > maxAngularVelocity_) v = v * (maxAngularVelocity_ / m);
    btRigidBody* b = world_ ? world_->impl().LiveBody(*this) : nullptr;
    if (!b) {
        angularVelocity_ = v;
        return;
    }
    b->setAngularVelocity(Masked(world_->impl().Rec(*this), detail::ToBt(v), false));
    if (!isKinematic_) b->activate(true);
}

Vector3 RigidBody::worldCenterOfMass() const {
    if (!world_) return position();
    world_->impl().PrepareQuery();
    btRigidBody* b = world_->impl().LiveBody(*this);
    // Colliders can shift the centre of mass away from the transform's position, which is only the
    // fallback here.
    return b ? detail::FromBt(b->getCenterOfMassPosition()) : position();
}

void RigidBody::MovePosition(const Vector3& position) {
    if (!Check(*this, "MovePosition target", position)) return;
    // Only the target is recorded, so a second call before the step replaces the first. Without a
    // record the request is dropped.
    if (detail::BodyRec* b = world_ ? world_->impl().Rec(*this) : nullptr) {
        b->hasMovePosition = true;
        b->movePosition = detail::ToBt(position);
    }
}

void RigidBody::MoveRotation(const Quaternion& rotation) {
    if (!detail::Finite(rotation)) {
        Log::Error(detail::Where(*this) + ": the MoveRotation target is not finite; ignored");
        return;
    }
    if (detail::BodyRec* b = world_ ? world_->impl().Rec(*this) : nullptr) {
        b->hasMoveRotation = true;
        // The check above only ensures finite components, while Bullet expects a unit quaternion
        // for a rotation.
        b->moveRotation = detail::ToBt(Quaternion::Normalize(rotation));
    }
}

void RigidBody::AddForce(const Vector3& force, ForceMode mode) { ApplyForce(force, nullptr, mode); }

void RigidBody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (Check(*this, "force position", position)) ApplyForce(force, &position, mode);
}

// A null position means through the centre of mass, which adds no torque. Input is checked first,
// so a bad force is logged even when the body could not take it.
void RigidBody::ApplyForce(const Vector3& force, const Vector3* position, ForceMode mode) {
    if (!Check(*this, "force", force)) return;
    const bool central = position == nullptr;
    btRigidBody* b = world_ ? world_->impl().LiveBody(*this) : nullptr;
    if (!b || isKinematic_) return;
    // Bullet divides by the mass, so multiplying first cancels it: an acceleration of 10 on a mass
    // of 2 becomes a force of 20 and speeds the body up by 10 again.
    const btScalar scale = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? mass_ : 1;
    const btVector3 f = detail::ToBt(force) * scale;
    // Bullet wants the lever arm from the centre of mass, in world axes, not the world point
    // itself.
    const btVector3 at = central ? btVector3(0, 0, 0) : detail::ToBt(*position) - b->getCenterOfMassPosition();
    // Forces add up in Bullet until the step uses them; impulses change the velocity at once.
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        if (central) b->applyCentralForce(f);
        else b->applyForce(f, at);
    } else {
        if (central) b->applyCentralImpulse(f);
        else b->applyImpulse(f, at);
    }
    b->activate(true);
}

void RigidBody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Check(*this, "torque", torque)) return;
    btRigidBody* b = world_ ? world_->impl().LiveBody(*this) : nullptr;
    if (!b || isKinematic_) return;
    const btVector3 t = detail::ToBt(torque);
    const detail::BodyRec* rec = world_->impl().Rec(*this);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        // These ignore the inertia: they change the angular velocity directly.
        case ForceMode::Acceleration:
            // Applied at the call, as one fixed step's worth: 10 with a step of 0.02 adds 0.2
            // radians per second. Only the increment is masked, not the spin the body already has.
            b->setAngularVelocity(b->getAngularVelocity() + Masked(rec, t * Time::fixedDeltaTime(), false));
            break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + Masked(rec, t, false)); break;
    }
    b->activate(true);
}

bool RigidBody::IsSleeping() const {
    btRigidBody* b = world_ ? world_->impl().LiveBody(*this) : nullptr;
    // Also false for a body outside the simulation, so false does not prove that it is moving.
    return b && !b->isActive();
}

void RigidBody::Sleep() {
    btRigidBody* b = world_ ? world_->impl().LiveBody(*this) : nullptr;
    if (!b || isKinematic_) return;
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // The velocities are cleared first, or the body would resume its old motion on waking. Bullet
    // ignores this state change while a body's deactivation is disabled.
    b->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
    if (btRigidBody* b = world_ ? world_->impl().LiveBody(*this) : nullptr) b->activate(true);
}

bool RigidBody::isFrozen() const {
    if (!world_) return false;
    // Pending changes are applied before the flag is read, so the answer reflects the current
    // setup.
    world_->impl().Flush();
    const detail::BodyRec* b = world_->impl().Rec(*this);
    return b && b->frozen;
}

bool RigidBody::inSimulation() const { return world_ && world_->impl().LiveBody(*this) != nullptr; }

}  // namespace Engine
