/*
 * Looks up the scene's game state manager at each state change, loads scenes by name, and reads an
 * end marker's position from its transform.
 */
#include "framework/flow/FlowActions.h"

#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "framework/core/ServiceContainer.h"

namespace Strova {

void ChangeGameStateAction::Execute() {
    if (auto* manager = ServiceContainer::Instance().GetFromScene<GameStateManager>()) manager->SetState(state);
}

void LoadSceneAction::Load(const std::string& name) { Engine::Scenes::Load(name); }

Engine::Vector3 EndLevelTarget::Position() const { return transform()->position(); }

}  // namespace Strova
