#pragma once
// Turns the trigger-volume notifications of its object's colliders into
// bindable events, for colliders whose object carries the target tag.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/BindableEvent.h"

namespace Strova {

struct TriggerListenerEventPayload {
    // The scene object of the collider that entered or left.
    Engine::Ref<Engine::SceneObject> otherCollider;
};

class TriggerListenerEvent : public Engine::BindableEvent<TriggerListenerEventPayload> {};

class TriggerListener : public Engine::Component {
public:
    const std::string& TargetTag() const { return targetTag; }
    void SetTargetTag(std::string tag) { targetTag = std::move(tag); }

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    TriggerListenerEvent onFire;
    TriggerListenerEvent onExit;

private:
    friend struct CoreTypeRegistrar;
    // Editor-set.
    std::string targetTag;
};

}  // namespace Strova
