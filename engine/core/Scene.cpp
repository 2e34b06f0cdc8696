/*
 * Creates a scene's objects, records where each sits in the owning list, and answers queries over
 * that list. Entries may be null while a walk runs, so the queries skip nulls as well as objects
 * being destroyed. CompactObjects removes the nulls and renumbers the slots that Slot uses as a
 * shortcut.
 */
#include "engine/core/Scene.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Engine {

Scene::Scene(std::string name, int buildIndex, Kind kind) : name_(std::move(name)), buildIndex_(buildIndex), kind_(kind) {}

Scene::~Scene() {
    // Children go before parents so no transform outlives its parent.
    while (!objects_.empty()) objects_.pop_back();
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name), this);
    SceneObject* raw = obj.get();
    raw->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        // With a parent from another scene the error is logged, yet the object is still returned,
        // as a root of this scene.
        if (parent->sceneObject()->scene() != this) {
            Log::Error("CreateObject: the parent '" + parent->sceneObject()->name() + "' belongs to another scene");
        } else {
            raw->transform()->parent_ = parent;
            parent->children_.push_back(raw->transform());
            raw->activeInHierarchy_ = parent->sceneObject()->activeInHierarchy();
        }
    }
    return raw;
}

void Scene::CompactObjects() {
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o; });
    // After erasing, later objects sit lower: in a list of object, null, object, the last one goes
    // from slot 2 to 1.
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneSlot_ = i;
}

std::unique_ptr<SceneObject>* Scene::Slot(SceneObject* o) {
    // The stored slot is only a hint, so it counts only if that entry really holds the object;
    // otherwise the linear search decides.
    if (o->sceneSlot_ < objects_.size() && objects_[o->sceneSlot_].get() == o) return &objects_[o->sceneSlot_];
    for (auto& p : objects_)
        if (p.get() == o) return &p;
    return nullptr;
}

std::vector<SceneObject*> Scene::GetRootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_)
        if (o && !o->IsDestroying() && !o->transform()->parent()) roots.push_back(o.get());
    return roots;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (const auto& o : objects_) n += o && !o->IsDestroying();
    return n;
}

}  // namespace Engine
