#pragma once
// Watches the traffic for the HUD and the run's outcome: cars spawned and
// sold (counted through bindings), cars alive and standing, and gridlock
// once every live car has stood still for _gridlockSeconds. It publishes
// them as run stats: "outcome" is GRIDLOCK (for good once it happened),
// else FLOWING once a car was sold, else NOTHING_SOLD.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/core/WiredEvents.h"
#include "prototypes/traffic/JBTollbooth.h"
#include "prototypes/traffic/JBTrafficManager.h"

namespace Jamble {

class JBTrafficMonitor : public Engine::Component {
public:
    void OnStart() override { Publish(); }
    void OnUpdate() override;

    void CountSpawned();
    void CountSold();

    int spawned() const { return spawned_; }
    int sold() const { return sold_; }
    int alive() const { return alive_; }
    int paused() const { return paused_; }
    bool gridlocked() const { return gridlocked_; }
    const char* outcome() const;

    Engine::Ref<JBTrafficManager> _manager;
    Engine::Ref<JBTollbooth> _tollbooth;
    Engine::Ref<Engine::Transform> _camera;
    float _gridlockSeconds = 10;
    Strova::IntWiredEvent _onSpawnedChanged;
    Strova::IntWiredEvent _onSoldChanged;
    Strova::WiredEvent _onGridlock;

private:
    void Publish() const;

    int spawned_ = 0;
    int sold_ = 0;
    int alive_ = 0;
    int paused_ = 0;
    float standingFor_ = 0;
    bool gridlocked_ = false;
};

}  // namespace Jamble
