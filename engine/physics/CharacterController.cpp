/*
 * Keeps the settings of an upright capsule and moves it on request. Setters pass through Valid,
 * which leaves the old value in place on bad input. Move hands the displacement to the physics
 * world and then stores the touch flags and measured velocity, which the getters report until the
 * next accepted Move.
 */
#include "engine/physics/CharacterController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldImpl.h"

namespace Engine {

namespace {
// Logs and returns false on a bad value, so callers store only after true. NaN and infinity fail
// isfinite; max matters for slopeLimit, where 180 passes and 181 is refused.
bool Valid(const CharacterController& cc, const char* what, float v, float kept, float max = HUGE_VALF) {
    if (std::isfinite(v) && v >= 0 && v <= max) return true;
    Log::Error(detail::Where(cc) + ": " + what + " must be finite and not negative, got " + std::to_string(v) +
               "; it stays " + std::to_string(kept));
    return false;
}
}  // namespace

void CharacterController::setRadius(float radius) {
    if (!Valid(*this, "radius", radius, radius_)) return;
    radius_ = radius;
    // Radius and height are part of shape(), so the world must be told; the skin, step, slope and
    // minimum distance settings below are not, and are merely stored.
    ShapeChanged();
}

void CharacterController::setHeight(float height) {
    if (!Valid(*this, "height", height, height_)) return;
    height_ = height;
    ShapeChanged();
}

void CharacterController::setSkinWidth(float width) {
    if (Valid(*this, "skinWidth", width, skinWidth_)) skinWidth_ = width;
}

void CharacterController::setStepOffset(float offset) {
    if (Valid(*this, "stepOffset", offset, stepOffset_)) stepOffset_ = offset;
}

void CharacterController::setSlopeLimit(float degrees) {
    if (Valid(*this, "slopeLimit", degrees, slopeLimit_, 180.0f)) slopeLimit_ = degrees;
}

void CharacterController::setMinMoveDistance(float distance) {
    if (Valid(*this, "minMoveDistance", distance, minMoveDistance_)) minMoveDistance_ = distance;
}

Collider::Shape CharacterController::shape() const {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius_;
    s.height = height_;
    // The axis is fixed to Y, unlike that of a capsule collider.
    s.direction = 1;
    return s;
}

CollisionFlags CharacterController::Move(const Vector3& displacement) {
    PhysicsWorld* world = PhysicsWorld::Existing();
    detail::WorldImpl* w = world ? &world->impl() : nullptr;
    // An ignored call returns None but leaves the stored flags and velocity from the previous Move
    // untouched.
    if (!w || !w->Rec(*this)) {
        Log::Error(detail::Where(*this) + ": Move needs the controller enabled on an active object; ignored");
        return CollisionFlags::None;
    }
    // Taken before the move because velocity comes from the distance really covered: asked for 1
    // along X but stopped after 0.5 with dt 0.02, it is 25, not 50. A zero dt gives zero velocity.
    const Vector3 before = transform()->position();
    flags_ = w->MoveCharacter(*this, displacement);
    const float dt = Time::deltaTime();
    velocity_ = dt > 0 ? (transform()->position() - before) / dt : Vector3::zero;
    return flags_;
}

}  // namespace Engine
