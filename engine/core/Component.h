#pragma once
// Base of everything attached to a scene object. The engine calls the hooks
// at the points listed in Lifecycle.h; all are empty by default.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class Lifecycle;
class Component;

// Makes a fresh component of one type; instantiation uses it to copy.
using ComponentFactory = std::unique_ptr<Component> (*)();

// Which per-frame hooks a type overrides, so the frame loop skips the rest.
enum HookBits : uint32_t {
    kHookPhysicsStep = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookGui = 1u << 3,
    kHookAllFrame = 0xFu,
};

class Component : public Object {
public:
    Component();
    ~Component() override;

    SceneObject* sceneObject() const { return owner_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    // Enabled, and its object active in hierarchy.
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Runs the routine until its first wait; it then resumes from the frame
    // loop until it ends, is stopped, or this component is disabled.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Hooks (see Lifecycle.h for when each runs).
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnGui() {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnJointBreak(float /*breakForce*/) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Engine side.
    uint32_t hookMask() const { return hookMask_; }
    bool created() const { return created_; }
    bool started() const { return started_; }
    bool enabledState() const { return enabledState_; }
    ComponentFactory factory() const { return factory_; }

private:
    friend class SceneObject;
    friend class Lifecycle;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;       // OnCreate ran
    bool enabledState_ = false;  // OnEnable ran without a matching OnDisable
    bool started_ = false;       // OnStart ran
    bool startQueued_ = false;
    uint32_t hookMask_ = kHookAllFrame;
    ComponentFactory factory_ = nullptr;
};

// A hook counts as overridden unless T's member is provably Component's own
// (an inaccessible override counts as overridden).
template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t mask = 0;
    if constexpr (requires { &T::OnPhysicsStep; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) mask |= kHookPhysicsStep;
    } else mask |= kHookPhysicsStep;
    if constexpr (requires { &T::OnUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) mask |= kHookUpdate;
    } else mask |= kHookUpdate;
    if constexpr (requires { &T::OnLateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
    } else mask |= kHookLateUpdate;
    if constexpr (requires { &T::OnGui; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnGui), void (Component::*)()>) mask |= kHookGui;
    } else mask |= kHookGui;
    return mask;
}

}  // namespace Engine
