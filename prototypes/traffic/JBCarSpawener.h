#pragma once
// Spawns cars from its templates at its own pose: periodically when the
// spot is free, or once after a delay when asked.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instantiate.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "framework/core/WiredEvents.h"
#include "framework/utilities/Ranges.h"

namespace Jamble {

class JBCarSpawener : public Engine::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override { _delayTween.Kill(false); }

    // One car now, whatever stands in the way.
    void Spawn();
    // One car after delay seconds of real time, unless one is already pending.
    void Spawn(float delay);

    std::vector<Engine::Ref<Engine::Template>> templates;
    Engine::LayerMask _carsLayer;
    Strova::FloatRange _initialDelay;
    float _spawnInterval = 1;
    Strova::ActorWiredEvent _onSpawn;
    Engine::Tween _delayTween;
    float _nextSpawnTime = 0;

    // Radius around the spawner that must be free of cars.
    static constexpr float kFreeRadius = 2;

private:
    void SpawnDelayed() { Spawn(); }
};

}  // namespace Jamble
