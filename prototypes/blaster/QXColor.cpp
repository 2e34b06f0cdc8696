/*
 * Shows a colour asset by putting its material on the target renderer, first at start and then
 * whenever a gate hands over another asset.
 */
#include "prototypes/blaster/QXColor.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"

namespace Quexa {

namespace {
QXColorAssetSO& Required(QXColorAssetSO* c) {
    if (!c) throw Engine::MissingReferenceError("Quexa::QXColorAssetSO");
    return *c;
}
}  // namespace

void QXColorChanger::OnStart() { SetColor(Required(MaterialColor()).ColorMaterial()); }

// Changes the look only; MaterialColor, which the blaster matches items against, stays the same.
void QXColorChanger::SetColor(Engine::Material* material) { _rendererTarget->setSharedMaterial(material); }

void QXColorChanger::SetColorAsset(QXColorAssetSO* materialColorAsset) {
    // Checked before any assignment, so a null asset throws and leaves the current colour in
    // place.
    QXColorAssetSO& asset = Required(materialColorAsset);
    _materialColor = &asset;
    SetColor(asset.ColorMaterial());
}

void QXColorGate::OnTriggerEnter(Engine::Collider& other) {
    Engine::RigidBody* body = other.attachedRigidbody();
    if (!body) return;
    if (auto* changer = body->GetComponent<QXColorChanger>()) changer->SetColorAsset(_colorAsset.Get());
}

}  // namespace Quexa
