#pragma once
// A capsule moved by Move(displacement) rather than by forces: it stops at
// solid colliders and slides along them, climbs steps up to stepOffset and
// slopes up to slopeLimit, and reports where it touched. It is a collider too:
// triggers notice it, and dynamic bodies bump into it (it does not yield).
// The capsule stands upright whatever the rotation of its transform.
//
// skinWidth is the distance within which a surface counts as touched: a
// walkable surface at most that far below makes the controller grounded.
#include "engine/physics/Collider.h"

namespace Engine {

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class CharacterController final : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float width);
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float offset);
    // Degrees from the horizontal.
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees);
    // Moves shorter than this are skipped.
    float minMoveDistance() const { return minMoveDistance_; }
    void setMinMoveDistance(float distance);

    // Moves by displacement (world space) as far as the world allows and
    // returns where the capsule touched on the way.
    CollisionFlags Move(const Vector3& displacement);
    bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    // The displacement of the last Move divided by the step length.
    Vector3 velocity() const { return velocity_; }

    Shape shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float skinWidth_ = 0.08f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float minMoveDistance_ = 0.001f;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_;
};

}  // namespace Engine
