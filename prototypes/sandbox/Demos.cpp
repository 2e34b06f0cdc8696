/*
 * Drives three independent demos: slider values are copied to a model and camera every frame,
 * while the bus and the dust effect act only when called.
 */
#include "prototypes/sandbox/Demos.h"

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Slider.h"

namespace Sandbox {

void GameManager::OnUpdate() {
    // The slider value is a fraction of a full turn: 0.25 gives 90 degrees about the vertical
    // axis.
    asset->transform()->setEulerAngles(Engine::Vector3(0, rotate->value() * 360, 0));
    cam->orthographicSize = zoom->value();
}

void BusControl::Open(bool open) {
    const char* trigger = open ? "Open" : "Close";
    // The list holds pointers to the members, so no Ref is copied for the loop.
    for (const Engine::Ref<Engine::Animator>* animator : {&Door1, &Door2, &StopSign1, &StopSign3})
        (*animator)->SetTrigger(trigger);
    _isOpen = !_isOpen;
}

void PSControl::PlayParticleSystem() { dustParticleSystem->Play(); }

}  // namespace Sandbox
