#pragma once
// Pushes and turns the rigid body of its object in every physics step, just
// before the simulation advances: force and torque in world axes, the
// relative ones in the body's own axes. Newtons and newton metres (the mass
// and inertia matter). Without a dynamic body on the same object it does
// nothing.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Engine {

class PhysicsWorld;
namespace detail {
struct WorldImpl;
}

class ConstantForce final : public Component {
public:
    Vector3 force;
    Vector3 relativeForce;
    Vector3 torque;
    Vector3 relativeTorque;

    ~ConstantForce() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace Engine
