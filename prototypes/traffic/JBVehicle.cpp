/*
 * Moves a car with a tween along the path it is handed and checks on it in physics steps. SetPath
 * swaps the tween, OnPhysicsStep pauses and resumes it by the sensor box, and its completion
 * raises _onSell. A car that is sold, turned off course or destroyed goes through LeaveManager,
 * which takes it off the manager's list so that it is not planned again.
 */
#include "prototypes/traffic/JBVehicle.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "prototypes/traffic/JBTrafficManager.h"

namespace Jamble {

// Stored once because LookAhead keeps turning the transform; the choice of roads and the
// off-course check both need the first heading.
void JBVehicle::OnCreate() { direction_ = transform()->forward(); }

Engine::Tween JBVehicle::SetPath(std::span<const Engine::Vector3> positions, float currentBoost) {
    const float speed = _speed + currentBoost;
    // A car that cannot move forward would get an endless or negative
    // duration; it keeps the path it has.
    if (!(speed > 0)) throw std::invalid_argument("JBVehicle: _speed + boost must be positive to drive a path");
    _tween.Kill(false);
    // Dividing the length by the speed keeps the pace the same on any path: 30 units at 10 + 5
    // take 2 seconds.
    float length = 0;
    for (size_t i = 1; i < positions.size(); ++i) length += Engine::Vector3::Distance(positions[i - 1], positions[i]);
    _tween = Engine::Tween::Path(transform(), positions, length / speed, Engine::PathType::Linear,
                                 Engine::PathSpace::World, 10)
                 .SetEase(Engine::Ease::Linear)
                 .SetUpdate(Engine::UpdateMode::PhysicsStep)
                 .OnUpdate(this, &JBVehicle::LookAhead)
                 .OnPlay(this, &JBVehicle::HandleRun)
                 .OnPause(this, &JBVehicle::HandlePause)
                 .OnComplete(this, &JBVehicle::HandleSold);
    return _tween;
}

// Faces the point 1 percent of the path further on, so the car begins to turn shortly before a
// corner.
void JBVehicle::LookAhead() { transform()->LookAt(_tween.PathPoint(_tween.ElapsedPercentage(true) + 0.01f)); }

void JBVehicle::HandleSold() {
    _onSell.Invoke();
    LeaveManager();
}

void JBVehicle::LeaveManager() {
    if (JBTrafficManager* m = manager_.Get()) m->RemoveCar(this);
    manager_ = nullptr;
}

void JBVehicle::OnPhysicsStep() {
    if (!_tween.IsActive()) return;
    Engine::Transform* t = transform();
    const Engine::Quaternion rotation = t->rotation();
    // A dot product of 0.5 is a turn of 60 degrees: at 45 degrees it is 0.71 and the car drives
    // on, at 90 it is 0 and the car is taken off.
    if (Engine::Vector3::Dot(direction_, rotation * Engine::Vector3::forward) < 0.5f) {
        // Off the road for good: its path would otherwise still run unseen
        // and sell it, and a re-plan would revive it.
        _tween.Kill(false);
        LeaveManager();
        sceneObject()->SetActive(false);
        return;
    }
    const Engine::Vector3 center = t->position() + rotation * _sensorCenter;
    const bool blocked = Engine::Physics::CheckBox(center, _sensorHalfSize, rotation, _blockLayer);
    // The tween is touched only when its state has to change, so a car blocked for many steps is
    // paused once.
    const bool playing = _tween.IsPlaying();
    if (blocked && playing) _tween.Pause();
    else if (!playing && !blocked) _tween.Play();
}

void JBVehicle::OnDestroy() {
    _tween.Kill(false);
    LeaveManager();
}

}  // namespace Jamble
