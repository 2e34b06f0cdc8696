#pragma once
// A node of a scene: name, tag, layer, its own active flag, the Transform it
// always has, and an ordered list of components it owns.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class Scene;
class Transform;

class SceneObject final : public Object {
public:
    SceneObject(std::string name, Scene* scene);
    ~SceneObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    // Grows whenever any object's layer changes, so that systems caching
    // layers (physics filters) look again only then.
    static uint64_t LayerStamp() { return layerStamp_; }

    // The "id" the object had in its scene file (empty for objects made in
    // code or from templates); input scripts and tools name objects by it.
    const std::string& fileId() const { return fileId_; }
    void setFileId(std::string id) { fileId_ = std::move(id); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // The constructor runs now; OnCreate / OnEnable follow at once when the
    // object is active in hierarchy (or when the current load batch ends).
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        raw->hookMask_ = HookMaskOf<T>();
        if constexpr (std::is_default_constructible_v<T>)
            raw->factory_ = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        Attach(std::move(c));
        return raw;
    }
    // For factories that made the component already (the type registry).
    Component* AddComponent(std::unique_ptr<Component> component, uint32_t hookMask = kHookAllFrame,
                            ComponentFactory factory = nullptr);

    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (c && !c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (c && !c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    size_t ComponentCount() const;

private:
    friend class Lifecycle;
    friend class Scene;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    std::string fileId_;
    int layer_ = 0;
    static inline uint64_t layerStamp_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool inBatch_ = false;  // recorded for the current lifecycle batch
    size_t sceneSlot_ = 0;  // index in the scene's object list (a hint)
    // Entries are nulled by DestroyImmediate during a walk and compacted later.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace Engine
