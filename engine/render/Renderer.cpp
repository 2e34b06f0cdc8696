/*
 * Keeps the list of enabled renderers, makes per-renderer material copies and turns changes in
 * camera visibility into component callbacks. OnEnable adds a renderer to the list that
 * UpdateVisibility walks, and OnDisable takes it out. The pass gathers the enabled cameras' views
 * first, then tests each renderer against them and calls SetVisible when the answer differs from
 * the stored flag.
 */
#include "engine/render/Renderer.h"

#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

LiveList<Renderer>& Renderer::all() {
    static auto* list = new LiveList<Renderer>();
    return *list;
}

void Renderer::setSharedMaterial(Material* material) {
    sharedMaterial_ = material;
    instance_.reset();
}

Material* Renderer::material() {
    if (!instance_) {
        if (Material* shared = sharedMaterial())
            instance_ = std::make_unique<Material>(shared->name() + " (Instance)", *shared);
        else
            instance_ = std::make_unique<Material>("Default (Instance)");
    }
    return instance_.get();
}

Material* Renderer::renderMaterial() const { return instance_ ? instance_.get() : sharedMaterial(); }

void Renderer::OnEnable() {
    detail::InstallRenderSystem();
    all().Add(this);
}

void Renderer::OnDisable() {
    all().Remove(this);
    // An object being destroyed gets no callback. The flag is cleared either way, so after a new
    // enable the next pass can report the renderer visible again.
    if (visible_ && !sceneObject()->IsDestroying()) SetVisible(false);
    visible_ = false;
}

void Renderer::SetVisible(bool visible) {
    visible_ = visible;
    SceneObject* owner = sceneObject();
    // A callback may destroy the owner or add components, so the loop tests this reference and
    // reads the size again before each step.
    const Ref<SceneObject> alive(owner);
    const auto& components = owner->components();
    Lifecycle::BeginWalk();
    for (size_t i = 0; i < components.size() && alive; ++i) {
        Component* c = components[i].get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (visible) Guarded(c, "OnBecameVisible", [c] { c->OnBecameVisible(); });
        else Guarded(c, "OnBecameInvisible", [c] { c->OnBecameInvisible(); });
    }
    Lifecycle::EndWalk();
}

namespace {
struct CameraView {
    Frustum frustum;
    LayerMask mask;
};
}  // namespace

void Renderer::UpdateVisibility() {
    // Reused between passes to keep its storage. Each camera's frustum is computed once here
    // instead of once per renderer.
    static auto* views = new std::vector<CameraView>();
    views->clear();
    Camera::all().ForEach([](Camera* c) {
        if (c->isActiveAndEnabled()) views->push_back({c->frustum(), c->cullingMask});
    });
    all().ForEach([](Renderer* r) {
        SceneObject* o = r->sceneObject();
        if (!r->isActiveAndEnabled() || o->IsDestroying()) return;
        const int layer = o->layer();
        const Bounds box = r->bounds();
        bool visible = false;
        for (const CameraView& v : *views)
            if (v.mask.Contains(layer) && v.frustum.Intersects(box)) {
                visible = true;
                break;
            }
        if (visible != r->visible_) r->SetVisible(visible);
    });
}

}  // namespace Engine
