/*
 * Drags add up in a target position that the rig chases at limited speed, so it keeps gliding
 * after the finger lifts.
 */
#include "prototypes/traffic/JBCameraPan.h"

#include "engine/core/Time.h"

namespace Jamble {

void JBCameraPan::OnCreate() {
    _targetPosition = transform()->position();
    // Only the yaw is kept, so a tilted camera still pans level; it is read once, here.
    _rotation = Engine::Quaternion::AngleAxis(_transform->eulerAngles().y, Engine::Vector3::up);
}

void JBCameraPan::OnUpdate() {
    if (_touchInput->FrameState().state == Strova::TouchState::State::TOUCHING) {
        const Engine::Vector2 delta = _touchInput->Delta();
        _targetPosition += _rotation * Engine::Vector3(delta.x, 0, delta.y) * _sensibility;
    }
    Engine::Transform* rig = transform();
    rig->setPosition(
        Engine::Vector3::MoveTowards(rig->position(), _targetPosition, _movementSpeed * Engine::Time::deltaTime()));
}

}  // namespace Jamble
