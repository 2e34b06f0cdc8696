#pragma once
// A loaded scene owns its scene objects, kept in creation (document) order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace Engine {

class Transform;

class Scene {
public:
    enum class Kind { Regular, RunWide, TemplateStorage };
    Scene(std::string name, int buildIndex, Kind kind = Kind::Regular);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Kind kind() const { return kind_; }
    // Template storage is never updated and never searched.
    bool IsLive() const { return kind_ != Kind::TemplateStorage; }
    bool isLoaded() const { return loaded_; }

    // Created active, with a Transform; a parent must belong to this scene.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Every object, parents before children, in creation order (may hold
    // nulls while a walk is running).
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    std::vector<SceneObject*> GetRootObjects() const;
    size_t ObjectCount() const;

private:
    friend class Lifecycle;
    friend class Scenes;
    // Drops null entries and renumbers each object's slot.
    void CompactObjects();
    // The owning entry of an object of this scene (null when absent).
    std::unique_ptr<SceneObject>* Slot(SceneObject* o);
    std::string name_;
    int buildIndex_;
    Kind kind_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    // Per frame phase, the components that implement its hook, in document
    // order; rebuilt when the object structure changed (Lifecycle).
    std::vector<Ref<Component>> hookLists_[4];
    uint64_t hookListsVersion_ = ~uint64_t{0};
};

}  // namespace Engine
