#pragma once
// Small companions of the player rig.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/movement/MovementSystems.h"

namespace Strova {

// Moves this object (typically a camera) by a follow system each physics step.
class FollowPlayer : public Engine::Component {
public:
    void OnStart() override;
    void OnPhysicsStep() override;

    Engine::Transform* Target() const { return _followTransformSystem->Target(); }

    Engine::Ref<Engine::Transform> _target;
    Engine::Ref<FollowTransformSystemSO> _followTransformSystem;
};

class Gravity : public Engine::Component {
public:
    void OnCreate() override;
    // For bindable events: gravity straight along y.
    void ChangeGravity(float gravity);

    Engine::Vector3 gravity;
};

class ParentOnRuntime : public Engine::Component {
public:
    void OnCreate() override;

    Engine::Ref<Engine::Transform> parent;
};

}  // namespace Strova
