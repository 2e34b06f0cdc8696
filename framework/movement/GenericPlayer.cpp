/*
 * Turns contact with a tagged object, solid or trigger, into the player's death: the fall
 * animation, then the game-over state, then the OnDie callbacks. The animator states are built
 * once, on first use, and shared afterwards.
 */
#include "framework/movement/GenericPlayer.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "framework/core/ServiceContainer.h"
#include "framework/flow/GameState.h"

namespace Strova {

const AnimatorState& AnimatorController::Running() {
    static const AnimatorState state = AnimatorState::Create("Running");
    return state;
}
const AnimatorState& AnimatorController::Idle() {
    static const AnimatorState state = AnimatorState::Create("Idle");
    return state;
}
const AnimatorState& AnimatorController::AskForHelp() {
    static const AnimatorState state = AnimatorState::Create("AskForHelp");
    return state;
}

// A pure virtual destructor still needs this body, since derived destructors call it.
GenericPlayer::~GenericPlayer() = default;

void GenericPlayer::OnCollisionEnter(const Engine::Collision& collision) {
    if (collision.CompareTag(BadObjectTag)) Die();
}

void GenericPlayer::OnTriggerEnter(Engine::Collider& other) {
    if (other.sceneObject()->CompareTag(BadObjectTag)) Die();
}

void GenericPlayer::Die() {
    animatorController->animator->Play("Fall");
    auto* state = ServiceContainer::Instance().GetFromScene<GameStateManager>();
    // A scene without one is a set-up error: report it through the guard, not a crash.
    if (!state) throw Engine::MissingReferenceError(Engine::TypeNameOf<GameStateManager>());
    // The state is set before OnDie runs, so listeners come after the game-over change; without a
    // state manager they are not called.
    state->SetState(GameState::GAME_OVER);
    OnDie.Invoke();
}

}  // namespace Strova
