/*
 * Looks up the movement component and hashes the parameter name once, then writes the speed on
 * each late update.
 */
#include "prototypes/blaster/QXRunnerCharacterAnimatorController.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "framework/movement/runner/RunnerExecuters.h"

namespace Quexa {

void QXRunnerCharacterAnimatorController::OnCreate() {
    _movement = GetComponent<Strova::Runner::RunnerKinematicMovementExecuter>();
    // Later changes to _speedAnimatorKey have no effect.
    _speedAnimatorKeyId = Engine::Animator::StringToHash(_speedAnimatorKey);
}

void QXRunnerCharacterAnimatorController::OnLateUpdate() {
    // Direction is lost: a velocity of (3, 0, 4) gives 5.
    _animator->SetFloat(_speedAnimatorKeyId, _movement->Velocity().magnitude());
}

}  // namespace Quexa
