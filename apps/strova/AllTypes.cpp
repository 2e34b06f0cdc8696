/*
 * Fills a type registry by running the registration function of each engine module, then of each
 * framework module, then those of the demo and the prototypes. AllTypes passes the process-wide
 * registry through RegisterAllTypes before handing it out, so its callers get it already filled. A
 * static set of registry addresses, shared by all calls, turns a repeated call into an early
 * return.
 */
#include "apps/strova/AllTypes.h"

#include "apps/strova/DemoScene.h"

#include <set>

#include "engine/animation/AnimationRegistration.h"
#include "engine/audio/AudioRegistration.h"
#include "engine/input/InputRegistration.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/tween/TweenRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "framework/analytics/ABTestRegistration.h"
#include "framework/analytics/AnalyticsRegistration.h"
#include "framework/core/CoreRegistration.h"
#include "framework/economy/CurrencyRegistration.h"
#include "framework/economy/EconomyRegistration.h"
#include "framework/feedback/FeedbackRegistration.h"
#include "framework/feedback/TimeAndThemeRegistration.h"
#include "framework/flow/FlowRegistration.h"
#include "framework/input/InputRegistration.h"
#include "framework/movement/CharacterRegistration.h"
#include "framework/movement/MovementRegistration.h"
#include "framework/movement/runner/RunnerDriveRegistration.h"
#include "framework/presentation/HudRegistration.h"
#include "framework/presentation/PresentationRegistration.h"
#include "framework/utilities/UtilitiesRegistration.h"

namespace StrovaCli {

void RegisterAllTypes(Engine::TypeRegistry& r) {
    // Keyed by address, not by content: a second registry object gets its own full pass, while the
    // same object is filled once.
    static std::set<const Engine::TypeRegistry*> done;
    if (!done.insert(&r).second) return;
    // Engine and Strova each have a RegisterCoreTypes and a RegisterInputTypes, so the qualifier
    // decides which module is meant. A new module's call belongs after the calls for the modules
    // it builds on.
    Engine::RegisterCoreTypes(r);
    Engine::RegisterPhysicsTypes(r);
    Engine::RegisterRenderTypes(r);
    Engine::RegisterInputTypes(r);
    Engine::RegisterUiTypes(r);
    Engine::RegisterAudioTypes(r);
    Engine::RegisterTweenTypes(r);
    Engine::RegisterAnimationTypes(r);
    Strova::RegisterCoreTypes(r);
    Strova::RegisterUtilitiesTypes(r);
    Strova::RegisterFlowTypes(r);
    Strova::RegisterEconomyTypes(r);
    Strova::RegisterCurrencyTypes(r);
    Strova::RegisterAnalyticsTypes(r);
    Strova::RegisterInputTypes(r);
    Strova::RegisterABTestTypes(r);
    Strova::RegisterPresentationTypes(r);
    Strova::RegisterTimeAndThemeTypes(r);
    Strova::RegisterFeedbackTypes(r);
    Strova::RegisterHudTypes(r);
    Strova::RegisterMovementTypes(r);
    Strova::RegisterCharacterTypes(r);
    Strova::RegisterRunnerDriveTypes(r);
    RegisterDemoTypes(r);
    RegisterPrototypeTypes(r);
}

Engine::TypeRegistry& AllTypes() {
    Engine::TypeRegistry& r = Engine::TypeRegistry::Global();
    RegisterAllTypes(r);
    return r;
}

}  // namespace StrovaCli
