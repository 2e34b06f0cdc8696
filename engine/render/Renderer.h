#pragma once
// Base of everything that draws: a material and visibility.
//
// Materials: sharedMaterial() is the asset assigned to the renderer (shared
// with every other renderer that names it). The first call of material()
// makes this renderer's own copy of it and from then on the renderer draws
// with that copy; sharedMaterial() still returns the asset, which no change
// to the copy touches. Assigning a material (either setter) drops the copy.
//
// Visibility: after every frame's late updates the render system tests each
// enabled renderer against every enabled camera. When a renderer becomes
// visible to at least one camera, or invisible to all of them, every enabled
// component of its object gets OnBecameVisible / OnBecameInvisible (guarded).
// Disabling a visible renderer makes it invisible with the same notification.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/render/LiveList.h"
#include "engine/render/Material.h"

namespace Engine {

class TypeRegistry;

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    Material* sharedMaterial() const { return sharedMaterial_.Get(); }
    void setSharedMaterial(Material* material);
    // This renderer's own copy of the shared material ("<name> (Instance)"),
    // made on first access; a copy of a plain default material when none is
    // assigned.
    Material* material();
    void setMaterial(Material* material) { setSharedMaterial(material); }
    bool hasMaterialInstance() const { return instance_ != nullptr; }
    // What is drawn: the renderer's copy when it has one, else the asset.
    Material* renderMaterial() const;

    // Visible to at least one camera after the last visibility pass.
    bool isVisible() const { return visible_; }
    // The world-space box the renderer covers.
    virtual Bounds bounds() const = 0;

    static LiveList<Renderer>& all();
    // The visibility pass (the render system runs it each frame).
    static void UpdateVisibility();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterRenderTypes(TypeRegistry& registry);
    void SetVisible(bool visible);

    Ref<Material> sharedMaterial_;  // the asset the renderer names in files
    std::unique_ptr<Material> instance_;
    bool visible_ = false;
};

}  // namespace Engine
