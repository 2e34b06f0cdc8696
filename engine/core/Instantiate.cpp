/*
 * Copies an object tree in two passes. The first creates every object and component and records
 * each original with its copy; the second lets the installed field copier fill the components,
 * when references to any part of the tree can already be remapped. Both run inside one lifecycle
 * batch, so hooks see finished copies. A Template holds its tree in a storage scene of its own and
 * is copied the same way.
 */
#include "engine/core/Instantiate.h"

#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"

namespace Engine {

Template::Template(std::string name)
    : Object(name), storage_(std::make_unique<Scene>(name, -1, Scene::Kind::TemplateStorage)) {
    root_ = storage_->CreateObject(std::move(name));
}

Template::~Template() = default;

namespace {
struct CopyPair {
    const Component* from;
    Component* to;
};

// Works in pre-order, so a parent's copy exists before its children are attached to it. The out
// parameter matters only for the root; the recursion discards it.
void CloneInto(const SceneObject& src, Scene& scene, Transform* parent, InstantiateRemap& remap,
               std::vector<CopyPair>& pairs, SceneObject*& out) {
    SceneObject* dst = scene.CreateObject(src.name(), parent);
    out = dst;
    dst->setTag(src.tag());
    dst->setLayer(src.layer());
    // Inactive before any component exists, so nothing wakes too early.
    if (!src.activeSelf()) dst->SetActive(false);
    const Transform* st = src.transform();
    dst->transform()->SetLocalPositionAndRotation(st->localPosition(), st->localRotation());
    dst->transform()->setLocalScale(st->localScale());
    remap.Add(&src, dst);
    remap.Add(st, dst->transform());
    for (const auto& c : src.components()) {
        // CreateObject already made the copy's Transform, so the original's is not cloned again.
        // Null entries are components destroyed during a walk.
        if (!c || c.get() == st || c->IsDestroying()) continue;
        if (!c->factory()) {
            Log::Warning("Instantiate: " + c->TypeName() + " on '" + src.name() +
                         "' has no default constructor and was not copied");
            continue;
        }
        std::unique_ptr<Component> copy = c->factory()();
        copy->setEnabled(c->enabled());
        copy->setName(c->name());
        Component* raw = dst->AddComponent(std::move(copy), c->hookMask(), c->factory());
        remap.Add(c.get(), raw);
        pairs.push_back({c.get(), raw});
    }
    for (Transform* child : st->children()) {
        SceneObject* ignored = nullptr;
        CloneInto(*child->sceneObject(), scene, dst->transform(), remap, pairs, ignored);
    }
}
}  // namespace

namespace detail {
// The caller owns remap, which lets InstantiateComponent look up its component's copy afterwards.
SceneObject* CloneTree(const SceneObject& original, Transform* parent, const Vector3* position,
                       const Quaternion* rotation, InstantiateRemap& remap) {
    Scene* scene = parent ? parent->sceneObject()->scene() : (Scenes::Active() ? Scenes::Active() : Scenes::RunWide());
    // Checked before anything is created, so a refusal leaves nothing to undo.
    if (!scene->IsLive()) {
        Log::Error("Instantiate: cannot place a copy under a template");
        return nullptr;
    }
    std::vector<CopyPair> pairs;
    SceneObject* root = nullptr;
    Lifecycle::BeginBatch();
    CloneInto(original, *scene, parent, remap, pairs, root);
    // Replaces the pose taken from the original before a waking component can read it.
    if (position) root->transform()->setPosition(*position);
    if (rotation) root->transform()->setRotation(*rotation);
    // Without a copier the new components keep their default field values.
    if (FieldCopier copy = Instantiation::fieldCopier())
        for (const auto& p : pairs) copy(*p.from, *p.to, remap);
    // Wakes the copies, unless an outer batch is still open; then they wait for its end.
    Lifecycle::EndBatch();
    return root;
}
}  // namespace detail

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
    InstantiateRemap remap;
    return detail::CloneTree(original, parent, nullptr, nullptr, remap);
}

SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    InstantiateRemap remap;
    return detail::CloneTree(original, parent, &position, &rotation, remap);
}

SceneObject* Instantiate(const Template& original, Transform* parent) { return Instantiate(*original.root(), parent); }

SceneObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    return Instantiate(*original.root(), position, rotation, parent);
}

}  // namespace Engine
