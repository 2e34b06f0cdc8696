#include "engine/core/SceneObject.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Engine {

SceneObject::SceneObject(std::string name, Scene* scene) : Object(std::move(name)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    t->hookMask_ = 0;
    transform_ = t.get();
    // Room for the transform and a few more: most objects stop there, and a
    // scene file's objects then grow the list once instead of three times.
    components_.reserve(4);
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Components go first, last added first, while the object still exists.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("A scene object's layer must be between 0 and 31, got " + std::to_string(layer) + " on '" +
                   name() + "'");
        return;
    }
    if (layer != layer_) ++layerStamp_;
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Lifecycle::OnActiveChanged(this);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component, uint32_t hookMask,
                                     ComponentFactory factory) {
    if (!component) return nullptr;
    Component* raw = component.get();
    raw->hookMask_ = hookMask;
    raw->factory_ = factory;
    Attach(std::move(component));
    return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    Lifecycle::StructureChanged();
    Lifecycle::OnComponentAttached(raw);
}

size_t SceneObject::ComponentCount() const {
    size_t n = 0;
    for (const auto& c : components_) n += c && !c->IsDestroying();
    return n;
}

}  // namespace Engine
