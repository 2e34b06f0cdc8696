#include "framework/economy/Multiplier.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "framework/economy/Score.h"
#include "framework/flow/GameState.h"

namespace Strova {

void Multiplier::OnStart() { multiplierText->text = std::to_string(multipler) + "x"; }

void Multiplier::OnTriggerEnter(Engine::Collider& other) {
    if (!other.sceneObject()->CompareTag(_targetTag)) return;
    // Raised before WIN, so whatever reacts to WIN sees the new multiplier.
    _multiplierService->SetMultiplier(multipler);
    if (winOnTouch) RequireGameStateManager("Multiplier").SetState(GameState::WIN);
    _onExecute.Invoke();
}

}  // namespace Strova
