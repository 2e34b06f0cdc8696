#pragma once
// Blastable items and the character's blaster. Items of the character's
// colour in range are highlighted with every item of that colour that
// touches them in a chain; a blast sets the chain off in waves, each item
// leaving one spawned object behind. What a blast or a highlight shows (and
// removing blasted items) is up to the items' bindable events.
#include <array>
#include <span>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Instantiate.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/reflect/BindableEvent.h"
#include "prototypes/blaster/QXColor.h"
#include "prototypes/blaster/QXPointerSet.h"

namespace Engine {
class Collider;
class SceneObject;
}  // namespace Engine

namespace Quexa {

class QXBlasItem : public Engine::Component {
public:
    // For run reports: every item that blasted, every object one spawned.
    static inline Engine::CallbackList<QXBlasItem*> OnBlasted;
    static inline Engine::CallbackList<QXBlasItem*, Engine::SceneObject*> OnSpawned;

    // Schedules the item's own blast after delay seconds of real time and
    // returns its neighbours at once.
    int Blast(std::span<Engine::Collider*> chain, float delay);
    // Neighbours within _chainBlastRadius on _chainLayerMask; blasts nothing.
    int GetChain(std::span<Engine::Collider*> chain) const;
    void Select() { _onSelected.Invoke(); }
    void Deselect() { _onDeselected.Invoke(); }

    QXColorAssetSO* MaterialColor() const { return _materialColor.Get(); }
    void SetMaterialColor(QXColorAssetSO* c) { _materialColor = c; }

    float _chainBlastRadius = 1.5f;
    std::vector<Engine::Ref<Engine::Template>> _spawnItens;
    Engine::LayerMask _chainLayerMask;
    Engine::Ref<QXColorAssetSO> _materialColor;
    Engine::BindableEvent<> _onBlast;
    Engine::BindableEvent<> _onSelected;
    Engine::BindableEvent<> _onDeselected;

private:
    void Explode();
};

struct RangeUpgradeSet {
    float range = 3;  // diameter of the blast and selection sphere
    Engine::Ref<Engine::SceneObject> actor;
};

class QXColorBlaster : public Engine::Component {
public:
    static constexpr size_t kQuerySlots = 100;
    static constexpr size_t kChainSlots = 10;

    void OnCreate() override;
    void OnUpdate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    void Blast();

    // The items highlighted now, in the order they were found; destroyed
    // ones read as null.
    const std::vector<Engine::Ref<QXBlasItem>>& Selected() const { return _selectedToBlast; }
    bool CanBlast() const { return _canBlast; }
    float Range() const;

    Engine::LayerMask _blastItemLayer;
    float _initialBlastDelay = 0;
    float _blastChainDelay = 0.25f;
    std::vector<RangeUpgradeSet> _upgradeSet;
    Engine::BindableEvent<> _onBlast;
    Engine::BindableEvent<> _onStartBlast;
    int _level = 0;

private:
    void Select();
    void BlastNow();
    int QueryRange();
    QXColorAssetSO* CharacterColor() const;
    // The chain expansion from the first `count` colliders of _colliders:
    // each item of the character's colour is visited once, with the index of
    // the list (wave) it was found in, and returns how many neighbours it
    // wrote into _chain.
    template <class Visit>
    void Expand(int count, Visit&& visit);

    Engine::Ref<QXColorChanger> _colorChanger;
    std::array<Engine::Collider*, kQuerySlots> _colliders{};
    std::array<Engine::Collider*, kChainSlots> _chain{};
    std::vector<Engine::Ref<QXBlasItem>> _selectedToBlast;
    QXPointerSet _selectedSet{500};
    bool _canBlast = false;

    // Reused by every expansion.
    QXPointerSet _visited{500};
    QXPointerSet _nextSet{100};
    std::vector<Engine::Collider*> _current, _next;
};

}  // namespace Quexa
