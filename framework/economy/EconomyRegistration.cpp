/*
 * Describes the multiplier, score and top-speed types to the type registry, with their fields,
 * limits and bindable operations. Each chained call such as Required or Range qualifies the field
 * named just before it. The field names are plain strings, so renaming a member in C++ does not
 * rename its registered field.
 */
#include "framework/economy/EconomyRegistration.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "framework/flow/LevelService.h"
#include "framework/economy/Multiplier.h"
#include "framework/economy/Score.h"
#include "framework/economy/VelocityProgressionManager.h"

namespace Strova {

void RegisterEconomyTypes(Engine::TypeRegistry& r) {
    r.DataAsset<MultiplierServiceSO>("Strova::MultiplierServiceSO")
        .Field("multiplier", &MultiplierServiceSO::multiplier)
        .Operation("SetMultiplier", &MultiplierServiceSO::SetMultiplier);
    r.Component<ScoreManager>("Strova::ScoreManager")
        .Description("counts the running score of the level; only Add changes it")
        .Field("onChange", &ScoreManager::onChange)
        .Operation("Add", &ScoreManager::Add);
    // The first description belongs to the component, the second to scoreManager, since it follows
    // that field.
    r.Component<AddScoreAction>("Strova::AddScoreAction")
        .Description("adds points to the scene's ScoreManager; bind events to Add")
        .Field("scoreManager", &AddScoreAction::scoreManager)
        .Description("looked up on start")
        .Operation("Add", &AddScoreAction::Add);
    // The service and the text are required because OnTriggerEnter and OnStart use them without a
    // null check. Changing the multiplier through SetValue after the start leaves the shown text
    // as it was, since only OnStart writes it.
    r.Component<Multiplier>("Strova::Multiplier")
        .Field("_multiplierService", &Multiplier::_multiplierService)
        .Required()
        .Field("multipler", &Multiplier::multipler)
        .Field("multiplierText", &Multiplier::multiplierText)
        .Required()
        .Field("_targetTag", &Multiplier::_targetTag)
        .Tag()
        .Field("winOnTouch", &Multiplier::winOnTouch)
        .Field("_onExecute", &Multiplier::_onExecute)
        .Operation("SetValue", &Multiplier::SetValue)
        .Operation("SetWinOnTouch", &Multiplier::SetWinOnTouch);
    // The upper bound is the largest 32-bit int, so the range in effect only keeps levelPlatau
    // from being zero or negative.
    r.Component<VelocityProgressionManager>("Strova::VelocityProgressionManager")
        .Field("motor", &VelocityProgressionManager::motor)
        .Field("levelPlatau", &VelocityProgressionManager::levelPlatau)
        .Range(1, 2147483647)
        .Field("maxVelocty", &VelocityProgressionManager::maxVelocty)
        .Field("levelService", &VelocityProgressionManager::levelService)
        .Required();
}

}  // namespace Strova
