/*
 * Resolves whatever collider enters a refinery or sell station to a gem through its rigid body,
 * then changes or sells that gem and announces it through events. Each station caches its own
 * collider in OnCreate, because it needs both colliders to make the pair ignore each other. The
 * spawner supplies the gems and keeps a list of them that other code can walk.
 */
#include "prototypes/gembelt/Gem.h"

#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace Orvane {

void Gem::ResetLevels() {
    if (_parts.empty()) return;
    for (size_t i = 0; i < _parts.size(); ++i) _parts[i]->SetActive(i == 0);
}

void Gem::Upgrade() {
    // With three parts the level stops at 2, since 2 + 1 >= 3 returns before a part is switched or
    // the event fires. With no parts it returns at once, so _parts is not indexed.
    if (_currentLevel + 1 >= static_cast<int>(_parts.size())) return;
    _parts[_currentLevel]->SetActive(false);
    ++_currentLevel;
    _parts[_currentLevel]->SetActive(true);
    _onUpgrade.Invoke();
}

void Gem::Sell() { _onSell.Invoke(Value()); }

Gem* GemOf(const Engine::Collider& collider) {
    Engine::RigidBody* rb = collider.attachedRigidbody();
    return rb ? rb->GetComponent<Gem>() : nullptr;
}

void GemRefinery::OnCreate() { _collider = GetComponent<Engine::Collider>(); }

void GemRefinery::OnTriggerEnter(Engine::Collider& other) {
    Gem* gem = GemOf(other);
    if (!gem) return;
    // Done before Upgrade, so the pair is already ignored when the gem's _onUpgrade listeners run.
    Engine::Physics::IgnoreCollision(*_collider, other);
    gem->Upgrade();
    // Fires even for a gem at its last part, where Upgrade changed nothing.
    _onRefine.Invoke();
}

void GemSellStation::OnCreate() { _collider = GetComponent<Engine::Collider>(); }

void GemSellStation::OnTriggerEnter(Engine::Collider& other) {
    Gem* gem = GemOf(other);
    if (!gem) return;
    // Read first: the gem's own listeners may take it away.
    const int value = gem->Value();
    // Held as a Ref, not a plain reference, so that after Sell the code can tell whether a
    // listener destroyed the collider or took it out of the simulation.
    const Engine::Ref<Engine::Collider> gemCollider(&other);
    gem->Sell();
    if (gemCollider && gemCollider->inSimulation()) Engine::Physics::IgnoreCollision(*_collider, *gemCollider);
    _onSell.Invoke(value);
}

void GemSpawner::Spawn() {
    const Engine::Template& gemTemplate = *_gemTemplate;
    const Engine::SceneObject* root = gemTemplate.root();
    Engine::SceneObject* copy =
        Engine::Instantiate(gemTemplate, transform()->position(), root->transform()->rotation());
    if (!copy) return;
    Gem* gem = copy->GetComponent<Gem>();
    if (!gem) throw std::invalid_argument("GemSpawner '" + sceneObject()->name() + "': the template has no Gem");
    // Entries are only added, never removed, so an index keeps meaning the same gem;
    // GemBeltMonitor matches its watches to gems by that index.
    spawned_.emplace_back(gem);
}

}  // namespace Orvane
