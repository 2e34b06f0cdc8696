/*
 * Both trigger notifications pass through one tag check, and a match invokes onFire on entry or
 * onExit on exit, with the other collider's scene object as the payload.
 */
#include "framework/core/TriggerListener.h"

#include "engine/physics/Collider.h"

namespace Strova {

namespace {
void FireIfTagged(const std::string& tag, Engine::Collider& other, const TriggerListenerEvent& event) {
    Engine::SceneObject* object = other.sceneObject();
    // A collider without a scene object is ignored.
    if (object && object->CompareTag(tag)) event.Invoke(TriggerListenerEventPayload{object});
}
}  // namespace

void TriggerListener::OnTriggerEnter(Engine::Collider& other) {
    FireIfTagged(targetTag, other, onFire);
}

void TriggerListener::OnTriggerExit(Engine::Collider& other) {
    FireIfTagged(targetTag, other, onExit);
}

}  // namespace Strova
