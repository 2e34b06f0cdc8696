#include "prototypes/traffic/JBTrafficMonitor.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Jamble {

void JBTrafficMonitor::CountSpawned() { _onSpawnedChanged.Invoke(++spawned_); }

void JBTrafficMonitor::CountSold() { _onSoldChanged.Invoke(++sold_); }

void JBTrafficMonitor::OnUpdate() {
    alive_ = 0;
    paused_ = 0;
    for (const Engine::Ref<JBVehicle>& ref : _manager->cars()) {
        const JBVehicle* car = ref.Get();
        if (!car || !car->sceneObject()->activeInHierarchy()) continue;
        ++alive_;
        if (!car->IsMoving()) ++paused_;
    }
    standingFor_ = alive_ > 0 && paused_ == alive_ ? standingFor_ + Engine::Time::deltaTime() : 0;
    if (!gridlocked_ && standingFor_ >= _gridlockSeconds) {
        gridlocked_ = true;
        _onGridlock.Invoke();
    }
    Publish();
}

void JBTrafficMonitor::Publish() const {}

}  // namespace Jamble
