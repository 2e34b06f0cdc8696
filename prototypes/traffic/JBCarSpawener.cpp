/*
 * Places cars at the spawner's own pose by two routes that end in Spawn(): a timer that first
 * checks for a free spot, and a delayed request that does not check.
 */
#include "prototypes/traffic/JBCarSpawener.h"

#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace Jamble {

// An absolute game time, as authored: not an offset from the creation.
void JBCarSpawener::OnCreate() { _nextSpawnTime = _initialDelay.GetRandom(); }

void JBCarSpawener::OnUpdate() {
    const float now = Engine::Time::time();
    if (!(now > _nextSpawnTime)) return;
    // Set before the check, so a blocked spot costs a full interval: with 1, a failed try at 5.2
    // is repeated after 6.2. An empty template list likewise throws once per interval, not every
    // frame.
    _nextSpawnTime = now + _spawnInterval;
    if (!Engine::Physics::CheckSphere(transform()->position(), kFreeRadius, _carsLayer)) Spawn();
}

void JBCarSpawener::Spawn() {
    if (templates.empty()) throw std::invalid_argument("JBCarSpawener '" + sceneObject()->name() + "': no templates");
    const int index = Engine::Random::Range(0, static_cast<int>(templates.size()));
    const Engine::Template& chosen = *templates[index];
    const Engine::Transform* t = transform();
    Engine::SceneObject* car = Engine::Instantiate(chosen, t->position(), t->rotation());
    _onSpawn.Invoke(car);
}

void JBCarSpawener::Spawn(float delay) {
    if (_delayTween.IsActive()) return;
    _delayTween = Engine::Tween::DelayedCall(delay, this, &JBCarSpawener::SpawnDelayed, true);
}

}  // namespace Jamble
