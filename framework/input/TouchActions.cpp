/*
 * Polls the engine's input in each update and turns it into fired events or a moving cursor. The
 * three components install the input in OnCreate, before their updates read it. A press on an
 * object is found by casting a camera ray and comparing the transform it hits with the object's
 * own.
 */
#include "framework/input/TouchActions.h"

#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"

namespace Strova {

bool Utils::TryGetPoint(Engine::RaycastHit& hit, const Engine::Vector2& mousePosition, Engine::LayerMask mask,
                        const Engine::Camera& mainCamera) {
    const Engine::Ray ray = mainCamera.ScreenPointToRay({mousePosition.x, mousePosition.y, 0.0f});
    return Engine::Physics::Raycast(ray.origin, ray.direction, hit, std::numeric_limits<float>::max(), mask);
}

void OnTouchAction::OnCreate() {
    Engine::Input::Install();
    mainCamera = Engine::Camera::main();
    _tranform = transform();
}

void OnTouchAction::OnUpdate() {
    using Engine::Input;
    // Casts only in the frame of the press, so dragging a held pointer onto the object does not
    // fire.
    if (!Input::GetMouseButtonDown(0)) return;
    const Engine::Vector3 p = Input::mousePosition();
    Engine::RaycastHit hit;
    // One bit for the layer number: layer 8 gives 1 << 8 = 256. The & 31 keeps the shift inside 32
    // bits.
    const Engine::LayerMask ownLayer(static_cast<int>(1u << (sceneObject()->layer() & 31)));
    // Only the object itself counts, not a child or parent collider.
    if (Utils::TryGetPoint(hit, {p.x, p.y}, ownLayer, *mainCamera) && hit.transform == _tranform.Get())
        action.Invoke();
}

void KeyActionBind::OnCreate() { Engine::Input::Install(); }

void KeyActionBind::OnUpdate() {
    if (Engine::Input::GetKeyDown(keyCode)) action.Invoke();
}

void UICursor::OnCreate() { Engine::Input::Install(); }

void UICursor::OnUpdate() {
    using Engine::Input;
    Engine::RectTransform& c = *cursor;
    const Engine::Vector3 p = Input::mousePosition();
    const Engine::Vector3 at(p.x, p.y, 0.0f);
    // A press also activates the cursor's object; letting go only restores the larger scale and
    // does not hide it.
    if (Input::GetMouseButton(0)) {
        c.sceneObject()->SetActive(true);
        c.transform()->setLocalScale({0.4f, 0.4f, 0.4f});
        c.transform()->setPosition(at);
    } else {
        c.transform()->setPosition(at);
        c.transform()->setLocalScale({0.5f, 0.5f, 0.5f});
    }
}

}  // namespace Strova
