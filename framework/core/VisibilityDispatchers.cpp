#include "framework/core/VisibilityDispatchers.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"  // Component::GetComponent
#include "engine/render/MeshRenderer.h"

namespace Strova {

namespace {
// Without a renderer nothing ever reports visibility: say so instead of
// staying silent for the whole run.
void WarnWithoutRenderer(const Engine::Component& c, const char* type) {
    if (!c.GetComponent<Engine::MeshRenderer>())
        Engine::Log::Warning(std::string(type) + " on '" + c.sceneObject()->name() +
                             "' needs a MeshRenderer on its object; add one or it never fires");
}
}  // namespace

void OnVisibleEventDispatcher::OnCreate() {
    WarnWithoutRenderer(*this, "OnVisibleEventDispatcher");
}

void OnVisibleEventDispatcher::OnBecameVisible() {
    if (activated) return;
    activated = true;
    action.Invoke();
}

void OnInvisibleEventDispatcher::OnCreate() {
    WarnWithoutRenderer(*this, "OnInvisibleEventDispatcher");
}

void OnInvisibleEventDispatcher::OnBecameInvisible() {
    action.Invoke();
}

}  // namespace Strova
