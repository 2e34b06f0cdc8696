#include "framework/economy/Multiplier.h"

#include "engine/core/SceneObject.h"
#include "framework/economy/Score.h"
#include "framework/flow/GameState.h"

namespace Strova {

void Multiplier::OnStart() {}

void Multiplier::OnTriggerEnter(Engine::Collider&) {}

}  // namespace Strova
