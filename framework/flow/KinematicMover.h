#pragma once
// A stand-in for a runner: moves its kinematic rigid body along its forward
// axis at a fixed speed while the scene's game state is PLAYING. Headless
// runs and tests use it to carry a tagged body through a level's triggers.
#include "engine/core/Component.h"
#include "framework/economy/VelocityProgressionManager.h"

namespace Strova {

class KinematicMover : public Engine::Component, public IMotor {
public:
    void OnPhysicsStep() override;
    // Its speed is its top speed, so a VelocityProgressionManager can raise it.
    float MaxVelocity() const override { return _speed; }
    void SetMaxVelocity(float value) override { _speed = value; }

    float _speed = 10.0f;  // metres per second
};

}  // namespace Strova
