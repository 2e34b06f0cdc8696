#pragma once
// The character's colour: an asset (compared by identity) that carries the
// material showing it, the changer that holds the character's current one,
// and gates that hand theirs to the character running through them.
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace Engine {
class Collider;
class Renderer;
}  // namespace Engine

namespace Quexa {

class QXColorAssetSO : public Engine::DataAsset {
public:
    Engine::Material* ColorMaterial() const { return _material.Get(); }
    void SetColorMaterial(Engine::Material* m) { _material = m; }

    Engine::Ref<Engine::Material> _material;
};

class QXColorChanger : public Engine::Component {
public:
    void OnStart() override;

    void SetColorAsset(QXColorAssetSO* materialColorAsset);
    void SetColor(Engine::Material* material);

    QXColorAssetSO* MaterialColor() const { return _materialColor.Get(); }
    void SetMaterialColor(QXColorAssetSO* c) { _materialColor = c; }

    Engine::Ref<Engine::Renderer> _rendererTarget;
    Engine::Ref<QXColorAssetSO> _materialColor;
};

class QXColorGate : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;

    Engine::Ref<QXColorAssetSO> _colorAsset;
};

}  // namespace Quexa
