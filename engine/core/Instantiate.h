#pragma once
// Copies of object trees. Every registered field of every component is copied
// by the field copier the type registry installs; a reference that points
// inside the copied tree is remapped to the copy, one outside stays.
// Run-time state that is not a registered field starts from its default.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Transform;
class SceneObject;
class Component;

// Original (scene object or component) -> its copy.
class InstantiateRemap {
public:
    void Add(const Object* from, Object* to) { map_[from] = to; }
    Object* Find(const Object* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }
    // The copy when the target was inside the copied tree, else the target.
    template <class T>
    T* Remap(T* target) const {
        if (!target) return nullptr;
        if (Object* o = Find(target)) return dynamic_cast<T*>(o);
        return target;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

using FieldCopier = void (*)(const Component& from, Component& to, const InstantiateRemap& remap);

// An object tree kept outside every scene: never found, never updated.
class Template : public Object {
public:
    explicit Template(std::string name);
    ~Template() override;
    SceneObject* root() const { return root_; }
    Scene& storage() { return *storage_; }

private:
    std::unique_ptr<Scene> storage_;
    SceneObject* root_;
};

class Instantiation {
public:
    static void SetFieldCopier(FieldCopier copier) { copier_ = copier; }
    static FieldCopier fieldCopier() { return copier_; }

private:
    static inline FieldCopier copier_ = nullptr;
};

// The copy goes under parent (keeping its local pose), else into the active scene.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
SceneObject* Instantiate(const Template& original, Transform* parent = nullptr);
SceneObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
// The copy's counterpart of a component of the original.
template <class T>
T* InstantiateComponent(const T& original, Transform* parent = nullptr);

namespace detail {
SceneObject* CloneTree(const SceneObject& original, Transform* parent, const Vector3* position,
                       const Quaternion* rotation, InstantiateRemap& remap);
}

template <class T>
T* InstantiateComponent(const T& original, Transform* parent) {
    InstantiateRemap remap;
    const Component& c = original;
    detail::CloneTree(*c.sceneObject(), parent, nullptr, nullptr, remap);
    return dynamic_cast<T*>(remap.Find(&original));
}

}  // namespace Engine
