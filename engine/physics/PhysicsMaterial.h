#pragma once
// How a collider's surface behaves in contacts. Two touching colliders
// combine their values by the stronger of their two combine modes (Maximum
// over Multiply over Minimum over Average). A collider without a material
// uses the defaults below.
//
// Setters refuse negative or non-finite values (and a restitution above 1)
// with an error naming the asset; the previous value stays.
#include "engine/core/DataAsset.h"

namespace Engine {

enum class PhysicsMaterialCombine : int { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

class PhysicsMaterial final : public DataAsset {
public:
    static constexpr float kDefaultFriction = 0.6f;

    // Coulomb friction: the tangential impulse is at most friction x the normal one.
    float friction() const { return friction_; }
    void setFriction(float friction);
    // Resistance to rolling, in metres of lever arm (0 = rolls freely).
    float rollingFriction() const { return rollingFriction_; }
    void setRollingFriction(float friction);
    // 0 = no bounce, 1 = a perfectly elastic bounce.
    float restitution() const { return restitution_; }
    void setRestitution(float restitution);
    PhysicsMaterialCombine frictionCombine() const { return frictionCombine_; }
    void setFrictionCombine(PhysicsMaterialCombine mode) { frictionCombine_ = mode; }
    PhysicsMaterialCombine restitutionCombine() const { return restitutionCombine_; }
    void setRestitutionCombine(PhysicsMaterialCombine mode) { restitutionCombine_ = mode; }

    static float Combine(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB);

private:
    float friction_ = kDefaultFriction;
    float rollingFriction_ = 0;
    float restitution_ = 0;
    PhysicsMaterialCombine frictionCombine_ = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine restitutionCombine_ = PhysicsMaterialCombine::Average;
};

}  // namespace Engine
