#pragma once
// Pans the camera rig with a dragged finger, turned by the camera's heading.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/input/TouchInputSystem.h"

namespace Jamble {

class JBCameraPan : public Engine::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;
    Engine::Vector3 targetPosition() const { return _targetPosition; }

    Engine::Ref<Strova::TouchInputSystemSO> _touchInput;
    Engine::Ref<Engine::Transform> _transform;
    float _sensibility = 0;
    float _movementSpeed = 0;
    Engine::Quaternion _rotation = Engine::Quaternion::identity;
    Engine::Vector3 _targetPosition;
};

}  // namespace Jamble
