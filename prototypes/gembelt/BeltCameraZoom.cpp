/*
 * Tweens the camera's field of view from whatever it is now to a step wider, dropping any tween
 * still running on that camera.
 */
#include "prototypes/gembelt/BeltCameraZoom.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"

namespace Orvane {

void BeltCameraZoom::OnCreate() { _camera = GetComponent<Engine::Camera>(); }

void BeltCameraZoom::ZoomOut() {
    Engine::Camera& camera = *_camera;
    // The target is reckoned from the current value: with a step of 1, a second call at 60.5 on
    // the way from 60 ends at 61.5, not 62.
    Engine::Tween::KillTweensOf(&camera);
    Engine::Tween::Float(&camera, &Engine::Camera::fieldOfView, camera.fieldOfView + _amountPerZoom, _animationTime);
}

}  // namespace Orvane
