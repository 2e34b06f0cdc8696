#include "framework/economy/VelocityProgressionManager.h"

#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "framework/flow/LevelService.h"

namespace Strova {

void VelocityProgressionManager::OnStart() {
    if (motor) SetVelocity();
}

void VelocityProgressionManager::SetVelocity() {
    IMotor* m = motor->GetComponent<IMotor>();
    if (!m) throw std::runtime_error("VelocityProgressionManager: '" + motor->name() + "' carries no IMotor component");
    const float base = m->MaxVelocity();
    const int level = levelService->CurrentLevel();
    // A plateau of 0 or less counts as reached at once rather than dividing by zero.
    const float t = levelPlatau > 0 ? Engine::Mathf::Clamp01(static_cast<float>(level) / static_cast<float>(levelPlatau))
                                    : 1.0f;
    m->SetMaxVelocity(base + (maxVelocty - base) * t);
}

}  // namespace Strova
