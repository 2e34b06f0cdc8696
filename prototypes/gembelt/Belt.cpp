/*
 * Spins rollers by overwriting their angular velocity each physics step, so _torque acts as a rate
 * and no torque is applied. Belt copies its rate into the pieces when its SetTorque runs; writing
 * Belt::_torque alone does not reach them.
 */
#include "prototypes/gembelt/Belt.h"

#include "engine/core/Transform.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace Orvane {

Engine::RigidBody& BeltPiece::Rb() {
    if (!_rb) {
        _rb = GetComponent<Engine::RigidBody>();
        Engine::RigidBody& rb = *_rb;  // throws, naming the type, when the roller has none
        rb.setMaxAngularVelocity(Engine::PhysicsWorld::kInfinity);
        rb.setConstraints(static_cast<Engine::RigidBodyConstraints>(kRollerConstraints));
    }
    return *_rb;
}

Engine::ConstantForce* BeltPiece::ConstantForce() {
    if (!_constantForce) _constantForce = GetComponent<Engine::ConstantForce>();
    return _constantForce.Get();
}

void BeltPiece::SetTorque(float torque) {
    _torque = torque;
    SetTorque();
}

void BeltPiece::SetTorque() { Rb().setAngularVelocity(Engine::Vector3::zero); }

void BeltPiece::OnPhysicsStep() {
    // Turns the local up axis into world space: a roller whose up axis points along world X, at
    // scale 1 and rate 5, gets (5, 0, 0).
    Rb().setAngularVelocity(transform()->localToWorldMatrix().MultiplyVector(GetTorque()));
}

void Belt::SetTorque() {
    for (const Engine::Ref<BeltPiece>& piece : _pieces) {
        piece->_torque = _torque;
        piece->SetTorque();
    }
}

void BeltUpgrade::ShownNext() {
    const int count = static_cast<int>(_upgrades.size());
    // Nothing to show; a modulo by zero otherwise.
    if (count == 0) return;
    // The second remainder handles negative levels: with three objects, level 4 gives 1 and level
    // -1 gives 2.
    const int index = (_currentLevel % count + count) % count;
    _upgrades[index]->SetActive(true);
}

void BeltUpgrade::Upgrade() {
    // Raised first, so an upgrade from level 0 shows index 1 before listeners run.
    ++_currentLevel;
    ShownNext();
    _onUpgrade.Invoke();
}

}  // namespace Orvane
