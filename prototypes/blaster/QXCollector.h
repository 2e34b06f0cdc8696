#pragma once
// Collectables the character touches join a line trailing behind it, up to
// the capacity of its level, and are sold front first while it stands in a
// sell station. The collector never destroys them: their own events do
// whatever a pickup or a sale shows.
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/reflect/BindableEvent.h"

namespace Engine {
class Collider;
class Transform;
}  // namespace Engine

namespace Quexa {

class QXCollectable : public Engine::Component {
public:
    // For run reports: every collectable collected, every one sold.
    static inline Engine::CallbackList<QXCollectable*> OnAnyCollected;
    static inline Engine::CallbackList<QXCollectable*> OnAnySold;

    void Collect() {
        _onCollected.Invoke();
        OnAnyCollected.Invoke(this);
    }
    void Sell() {
        _onSell.Invoke();
        OnAnySold.Invoke(this);
    }

    Engine::BindableEvent<> _onCollected;
    Engine::BindableEvent<> _onSell;
};

class QXCollector : public Engine::Component {
public:
    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;

    // _levels[_level]; no entry for the level carries nothing.
    int Capacity() const;
    // Front (next to the character) first; destroyed ones read as null
    // until the next physics step drops them.
    const std::vector<Engine::Ref<QXCollectable>>& Carried() const { return _collectables; }

    Engine::LayerMask _colectableLayerMask;
    Engine::LayerMask _sellStationLayerMask;
    float _distance = 1;
    std::vector<int> _levels;
    float _sellInterval = 0.1f;
    Engine::BindableEvent<> _onReachMaximum;
    int _level = 0;

private:
    void DropDestroyed();
    void MoveAfter(Engine::Transform& current, const Engine::Transform& next) const;

    std::vector<Engine::Ref<QXCollectable>> _collectables;
    float _nextSell = 0;
};

}  // namespace Quexa
