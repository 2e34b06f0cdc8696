#pragma once
// Belts of rollers that carry gems by friction. Each roller (BeltPiece) is a
// rigid body locked in place that spins about its own up axis at _torque
// radians per second (times its scale along that axis); Belt gives all of
// its pieces one rate. BeltUpgrade shows one more object per upgrade level.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"
#include "framework/core/WiredEvents.h"

namespace Engine {
class ConstantForce;
class RigidBody;
}  // namespace Engine

namespace Orvane {

class BeltPiece : public Engine::Component {
public:
    // Position frozen on all axes, rotation frozen about X and Z (own axes).
    static constexpr int kRollerConstraints = 94;

    float Torque() const { return _torque; }
    void SetTorque(float torque);
    // Stops the roller; the next physics step spins it up again.
    void SetTorque();
    Engine::Vector3 GetTorque() const { return Engine::Vector3(0, _torque, 0); }

    // Fetched on first use; the first fetch lifts the spin cap and locks the body.
    Engine::RigidBody& Rb();
    Engine::ConstantForce* ConstantForce();

    void OnEnable() override { SetTorque(); }
    void OnPhysicsStep() override;

    float _torque = 0;

private:
    Engine::Ref<Engine::RigidBody> _rb;
    Engine::Ref<Engine::ConstantForce> _constantForce;
};

class Belt : public Engine::Component {
public:
    void OnStart() override { SetTorque(); }
    // Every piece gets the belt's rate, in order.
    void SetTorque();

    float _torque = 0;
    std::vector<Engine::Ref<BeltPiece>> _pieces;
};

class BeltUpgrade : public Engine::Component {
public:
    void OnEnable() override { ShownNext(); }
    // Activates the object of the current level (wrapping); deactivates none.
    void ShownNext();
    void Upgrade();

    std::vector<Engine::Ref<Engine::SceneObject>> _upgrades;
    int _currentLevel = 0;
    Strova::WiredEvent _onUpgrade;
};

}  // namespace Orvane
