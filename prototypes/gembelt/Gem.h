#pragma once
// Gems and what happens to them on the belt. A gem's level starts at 0 and
// rises by one at each refinery it passes, up to its last part (the look of
// each level); its value is level x _valueByLevel, so a gem never refined
// sells for 0. Refineries and sell stations are trigger volumes that act once
// per gem: afterwards they ignore that gem's collider.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "framework/core/WiredEvents.h"

namespace Engine {
class Collider;
}

namespace Orvane {

class Gem : public Engine::Component {
public:
    void OnCreate() override { ResetLevels(); }

    // Shows the first part only; the level stays.
    void ResetLevels();
    // One level up, unless it is at its last part.
    void Upgrade();
    // Reports the value through _onSell.
    void Sell();
    int Value() const { return _valueByLevel * _currentLevel; }
    int currentLevel() const { return _currentLevel; }

    int _valueByLevel = 100;
    std::vector<Engine::Ref<Engine::SceneObject>> _parts;
    Strova::WiredEvent _onUpgrade;
    Strova::IntWiredEvent _onSell;

private:
    int _currentLevel = 0;
};

// The gem whose rigid body the collider belongs to, or null.
Gem* GemOf(const Engine::Collider& collider);

class GemRefinery : public Engine::Component {
public:
    void OnCreate() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    Engine::Ref<Engine::Collider> _collider;
    Strova::WiredEvent _onRefine;
};

class GemSellStation : public Engine::Component {
public:
    void OnCreate() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    Strova::IntWiredEvent _onSell;
    Engine::Ref<Engine::Collider> _collider;
};

class GemSpawner : public Engine::Component {
public:
    // A new gem at the spawner's position, turned as the template is.
    void Spawn();
    // Every gem it made, in order (destroyed ones count as missing).
    const std::vector<Engine::Ref<Gem>>& spawned() const { return spawned_; }

    Engine::Ref<Engine::Template> _gemTemplate;

private:
    std::vector<Engine::Ref<Gem>> spawned_;
};

}  // namespace Orvane
