/*
 * Floods outwards from item to item, one wave at a time, and serves both highlighting and blasting
 * through the visitor passed to Expand. A query fills _colliders, Expand starts from those, and
 * each visit fills _chain with one item's neighbours. Highlighting repeats while _canBlast is set.
 * A blast makes its own query after its delay, so it never reads the highlighted list, and each
 * item then explodes from its own delayed call.
 */
#include "prototypes/blaster/QXBlaster.h"

#include <stdexcept>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tween.h"
#include "prototypes/blaster/QXColor.h"

namespace Quexa {

// Items.

int QXBlasItem::GetChain(std::span<Engine::Collider*> chain) const {
    // Expand reads this many entries from the front of chain, so the count must not exceed the
    // span's length.
    return Engine::Physics::OverlapSphere(transform()->position(), _chainBlastRadius, chain, _chainLayerMask);
}

// Neighbours are looked up now and not when the item explodes, so one call to BlastNow lays out
// the whole chain.
int QXBlasItem::Blast(std::span<Engine::Collider*> chain, float delay) {
    // Tied to the item: one destroyed before its wave never fires.
    Engine::Tween::DelayedCall(delay, this, &QXBlasItem::Explode, true);
    return GetChain(chain);
}

void QXBlasItem::Explode() {
    const Engine::Ref<QXBlasItem> self(this);
    const Engine::Vector3 at = transform()->position();
    Engine::Ref<Engine::Template> chosen;
    // Relies on the integer Range leaving out its upper bound: three templates must give 0, 1 or
    // 2.
    if (!_spawnItens.empty())
        chosen = _spawnItens[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(_spawnItens.size())))];
    // Position and template are already in locals. If the event destroys the item, self reads as
    // null and the callbacks below receive null.
    _onBlast.Invoke();
    // The binding may have destroyed the item: nothing of it is touched
    // below, and the spawn goes where it was.
    OnBlasted.Invoke(self.Get());
    // An item with no template has still been reported as blasted by this point.
    if (!chosen) return;
    if (Engine::SceneObject* spawned = Engine::Instantiate(*chosen, at, Engine::Quaternion::identity, nullptr))
        OnSpawned.Invoke(self.Get(), spawned);
}

// The blaster.

void QXColorBlaster::OnCreate() {
    _colorChanger = GetComponent<QXColorChanger>();
    // Leaves only the current level's actor active. A _level outside the set switches them all off
    // here without an error, while Range throws for it.
    for (size_t j = 0; j < _upgradeSet.size(); ++j)
        if (Engine::SceneObject* actor = _upgradeSet[j].actor.Get()) actor->SetActive(static_cast<int>(j) == _level);
    _selectedToBlast.reserve(500);
    _current.reserve(kQuerySlots);
    _next.reserve(kQuerySlots);
}

float QXColorBlaster::Range() const {
    if (_level < 0 || static_cast<size_t>(_level) >= _upgradeSet.size())
        throw std::out_of_range("Quexa::QXColorBlaster: _level " + std::to_string(_level) + " has no _upgradeSet entry (" +
                                std::to_string(_upgradeSet.size()) + " entries)");
    return _upgradeSet[static_cast<size_t>(_level)].range;
}

QXColorAssetSO* QXColorBlaster::CharacterColor() const {
    const QXColorChanger* changer = _colorChanger.Get();
    return changer ? changer->MaterialColor() : nullptr;
}

// The range is a diameter, hence the half: the default 3 searches a radius of 1.5. Slots of
// _colliders past the returned count may hold pointers from an earlier query and must not be read.
int QXColorBlaster::QueryRange() {
    return Engine::Physics::OverlapSphere(transform()->position(), Range() * 0.5f, _colliders, _blastItemLayer);
}

template <class Visit>
void QXColorBlaster::Expand(int count, Visit&& visit) {
    QXColorAssetSO* colour = CharacterColor();
    _visited.Clear();
    _current.assign(_colliders.begin(), _colliders.begin() + count);
    for (int wave = 0; !_current.empty(); ++wave) {
        _next.clear();
        _nextSet.Clear();
        for (Engine::Collider* c : _current) {
            // Marked before the colour test, so a collider of another colour is examined once too.
            // Since no collider passes twice, the waves run out even where items touch in a ring.
            if (!c || !_visited.Insert(c)) continue;
            Engine::RigidBody* body = c->attachedRigidbody();
            auto* item = body ? body->GetComponent<QXBlasItem>() : nullptr;
            // A character without a colour chooses nothing.
            if (!item || !colour || item->MaterialColor() != colour) continue;
            const int found = visit(*item, wave);
            // _chain is shared and the next visit overwrites it, so its entries are copied out
            // here. _nextSet stops repeats within a wave; colliders from earlier waves may be
            // queued again and drop out at the _visited test.
            for (int i = 0; i < found; ++i) {
                Engine::Collider* n = _chain[static_cast<size_t>(i)];
                if (n && _nextSet.Insert(n)) _next.push_back(n);
            }
        }
        std::swap(_current, _next);
    }
}

void QXColorBlaster::OnUpdate() {
    // Refreshes on even frames only. While _canBlast is false the last highlight stays as it is.
    if (_canBlast && Engine::Time::frameCount() % 2 == 0) Select();
}

void QXColorBlaster::Select() {
    // Bindings may destroy items at any of these calls: each is looked up
    // through its reference right before it is touched.
    for (size_t i = 0; i < _selectedToBlast.size(); ++i)
        if (QXBlasItem* item = _selectedToBlast[i].Get()) item->Deselect();
    _selectedToBlast.clear();
    _selectedSet.Clear();
    const int count = QueryRange();
    if (count > 0) {
        Expand(count, [this](QXBlasItem& item, int) {
            // Expand tells colliders apart, not items, so an item reached through two colliders is
            // kept to one entry here.
            if (_selectedSet.Insert(&item)) _selectedToBlast.emplace_back(&item);
            return item.GetChain(_chain);
        });
    }
    // Events wait until the list is complete: Expand holds raw collider pointers, which a binding
    // that destroys an item would leave dangling.
    for (size_t i = 0; i < _selectedToBlast.size(); ++i)
        if (QXBlasItem* item = _selectedToBlast[i].Get()) item->Select();
}

void QXColorBlaster::Blast() {
    _onStartBlast.Invoke();
    // Position, level and colour are read when the delay ends, so the blast starts from where the
    // character is then.
    Engine::Tween::DelayedCall(_initialBlastDelay, this, &QXColorBlaster::BlastNow, true);
}

void QXColorBlaster::BlastNow() {
    const int count = QueryRange();
    // With a chain delay of 0.25, an item in range blasts at 0 seconds, its neighbour at 0.25 and
    // that one's neighbour at 0.5.
    Expand(count, [this](QXBlasItem& item, int wave) {
        return item.Blast(_chain, static_cast<float>(wave) * _blastChainDelay);
    });
    // Also fires when nothing was in range.
    _onBlast.Invoke();
}

void QXColorBlaster::OnTriggerEnter(Engine::Collider& other) {
    if (other.CompareTag("BadObject")) _canBlast = false;
}

void QXColorBlaster::OnTriggerExit(Engine::Collider& other) {
    if (other.CompareTag("BadObject")) _canBlast = true;
}

}  // namespace Quexa
