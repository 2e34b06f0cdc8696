/*
 * Checks the tag of whatever enters first, and only for a match asks the gate whether touching it
 * wins, firing _onApproach if so.
 */
#include "prototypes/runner/LastGateApproach.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace RunnerGame {

void LastGateApproach::OnTriggerEnter(Engine::Collider& other) {
    if (!other.sceneObject()->CompareTag(_targetTag)) return;
    if (_gate->WinOnTouch()) _onApproach.Invoke();
}

}  // namespace RunnerGame
