#pragma once
// Small pointer and key pieces: an event for a press on this very object, an
// event for a key, an on-screen cursor, and the ray cast under a screen point.
#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/WiredEvents.h"

namespace Strova {

namespace Utils {
// Casts the camera's ray through the screen point (pixels) against the
// layers in mask, without a distance limit; hit receives the first hit.
bool TryGetPoint(Engine::RaycastHit& hit, const Engine::Vector2& mousePosition, Engine::LayerMask mask,
                 const Engine::Camera& mainCamera);
}  // namespace Utils

// Fires when a press's ray first hits this object's own collider, looking
// only at colliders on this object's layer.
class OnTouchAction : public Engine::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;

    WiredEvent action;

private:
    Engine::Ref<Engine::Camera> mainCamera;
    Engine::Ref<Engine::Transform> _tranform;
};

// Fires once in the frame the key goes down.
class KeyActionBind : public Engine::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;

    Engine::KeyCode keyCode = Engine::KeyCode::None;
    WiredEvent action;
};

// Follows the pointer; a little smaller while pressed.
class UICursor : public Engine::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;

    Engine::Ref<Engine::RectTransform> cursor;
};

}  // namespace Strova
