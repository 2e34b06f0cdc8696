#pragma once
// The small demo drivers: a model turned and zoomed by two sliders, a bus
// whose doors and stop signs open and close through their animators, and a
// dust effect played on demand.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Engine {
class Animator;
class Camera;
class ParticleEffect;
class Slider;
}  // namespace Engine

namespace Sandbox {

class GameManager : public Engine::Component {
public:
    // Rotation (0, rotate x 360, 0); orthographic size = zoom.
    void OnUpdate() override;

    Engine::Ref<Engine::SceneObject> asset;
    Engine::Ref<Engine::Slider> rotate;
    Engine::Ref<Engine::Slider> zoom;
    Engine::Ref<Engine::Camera> cam;
};

class BusControl : public Engine::Component {
public:
    // Fires "Open" or "Close" on every animator, then flips isOpen whatever
    // was asked, so Open(true) twice leaves the bus marked closed.
    void Open(bool open);
    void ToggleDoor() { Open(!_isOpen); }
    bool isOpen() const { return _isOpen; }

    Engine::Ref<Engine::Animator> Door1;
    Engine::Ref<Engine::Animator> Door2;
    Engine::Ref<Engine::Animator> StopSign1;
    Engine::Ref<Engine::Animator> StopSign3;

private:
    bool _isOpen = false;
};

class PSControl : public Engine::Component {
public:
    void PlayParticleSystem();

    Engine::Ref<Engine::ParticleEffect> dustParticleSystem;
};

}  // namespace Sandbox
