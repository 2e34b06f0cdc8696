#pragma once
// Zooms its camera out by widening the field of view, _amountPerZoom degrees
// per call over _animationTime; a call during a zoom starts from where that
// zoom had got to.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Camera;
}

namespace Orvane {

class BeltCameraZoom : public Engine::Component {
public:
    void OnCreate() override;
    void ZoomOut();

    float _amountPerZoom = 1;
    float _animationTime = 0.2f;
    Engine::Ref<Engine::Camera> _camera;
};

}  // namespace Orvane
