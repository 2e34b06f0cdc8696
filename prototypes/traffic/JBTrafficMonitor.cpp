/*
 * Counts spawned and sold cars as it is told of them, and samples the manager's car list on each
 * update for the live and standing ones. OnUpdate takes the counts first, then the standing time
 * and the gridlock flag, and publishes last so that the stats show the current frame.
 */
#include "prototypes/traffic/JBTrafficMonitor.h"

#include "engine/core/RunStats.h"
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
    // One moving car, or no live car at all, puts the timer back to 0: it grows with 2 of 2 cars
    // paused, but not with 1 of 2.
    standingFor_ = alive_ > 0 && paused_ == alive_ ? standingFor_ + Engine::Time::deltaTime() : 0;
    // The flag is never cleared, so _onGridlock fires once even if the jam dissolves and another
    // forms.
    if (!gridlocked_ && standingFor_ >= _gridlockSeconds) {
        gridlocked_ = true;
        _onGridlock.Invoke();
    }
    Publish();
}

const char* JBTrafficMonitor::outcome() const {
    if (gridlocked_) return "GRIDLOCK";
    return sold_ > 0 ? "FLOWING" : "NOTHING_SOLD";
}

void JBTrafficMonitor::Publish() const {
    Engine::RunStats::SetText("outcome", outcome());
    Engine::RunStats::Set("spawned", spawned_);
    Engine::RunStats::Set("sold", sold_);
    Engine::RunStats::Set("alive", alive_);
    Engine::RunStats::Set("paused", paused_);
    if (const JBTrafficManager* m = _manager.Get()) Engine::RunStats::Set("speedBoost", m->CurrentBoost());
    if (const JBTollbooth* booth = _tollbooth.Get()) Engine::RunStats::Set("boothLevel", booth->level());
    if (const Engine::Transform* camera = _camera.Get()) {
        Engine::RunStats::Set("cameraX", camera->position().x);
        Engine::RunStats::Set("cameraZ", camera->position().z);
    }
}

}  // namespace Jamble
