#pragma once
// Holds the rigid body on this object at its current pose relative to the
// connected body (or to the world when there is none). When the force or the
// torque the joint had to apply in a step exceeds its break force or break
// torque, the joint breaks: it stops acting at once, OnJointBreak(force) goes
// to the components of its object after the step, and the joint component is
// destroyed at the end of the frame. The relative pose is taken when the
// joint first acts after it was enabled or its connected body was set.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace Engine {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct WorldImpl;
}

class FixedJoint final : public Component {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    ~FixedJoint() override;

    RigidBody* connectedBody() const { return connectedBody_.Get(); }
    void setConnectedBody(RigidBody* body);
    // Newtons and newton metres; infinite by default (never breaks).
    float breakForce() const { return breakForce_; }
    void setBreakForce(float force);
    float breakTorque() const { return breakTorque_; }
    void setBreakTorque(float torque);
    // Whether the two joined bodies collide with each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool enable);

    // What the joint applied to its own body in the last step.
    Vector3 currentForce() const { return currentForce_; }
    Vector3 currentTorque() const { return currentTorque_; }
    bool broken() const { return broken_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::WorldImpl;
    Ref<RigidBody> connectedBody_;
    float breakForce_ = kInfinity;
    float breakTorque_ = kInfinity;
    bool enableCollision_ = false;
    bool broken_ = false;
    Vector3 currentForce_, currentTorque_;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace Engine
