#pragma once
// A car: drives its path tween in physics steps, stops while its sensor box
// in front touches something of _blockLayer, and is sold at the path's end.
#include <span>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "framework/core/WiredEvents.h"

namespace Jamble {

class JBTrafficManager;

class JBVehicle : public Engine::Component {
public:
    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

    // Replaces the current path with one through positions (world space) at
    // _speed + currentBoost path units per second.
    Engine::Tween SetPath(std::span<const Engine::Vector3> positions, float currentBoost);
    // The forward axis the car had when it was created.
    Engine::Vector3 Direction() const { return direction_; }
    bool IsMoving() const { return _tween.IsPlaying(); }
    // The manager told when this car leaves the road (sold or turned away).
    void SetManager(JBTrafficManager* manager) { manager_ = manager; }

    float _speed = 10;
    Engine::LayerMask _blockLayer;
    Engine::Vector3 _sensorHalfSize;
    Engine::Vector3 _sensorCenter;
    Strova::WiredEvent _onPause;
    Strova::WiredEvent _onRun;
    Strova::WiredEvent _onSell;
    Engine::Tween _tween;

private:
    void LookAhead();
    void HandleRun() { _onRun.Invoke(); }
    void HandlePause() { _onPause.Invoke(); }
    void HandleSold();
    void LeaveManager();

    Engine::Vector3 direction_ = Engine::Vector3::forward;
    Engine::Ref<JBTrafficManager> manager_;
};

}  // namespace Jamble
