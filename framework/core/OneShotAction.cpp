#include "framework/core/OneShotAction.h"

#include <stdexcept>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Preferences.h"

namespace Strova {

namespace {
// An empty key would share one flag between every unconfigured one-shot.
void RequireKey(const OneShotAction& action) {
    if (action.key.empty())
        throw std::invalid_argument("OneShotAction on '" + action.gameObject()->name() +
                                    "' has no key: set its preferences key in the scene");
}
}  // namespace

void OneShotAction::OnEnable() {
    RequireKey(*this);
    if (Engine::Prefs::GetInt(key, 0) != 0) {
        Engine::Destroy(gameObject());
        return;
    }
    onShow.Invoke();
    if (auto result = Engine::Prefs::SetInt(key, 1); !result)
        throw std::runtime_error("OneShotAction '" + key + "' could not be marked as shown: " + result.error);
}

void OneShotAction::ResetKey() {
    RequireKey(*this);
    if (auto result = Engine::Prefs::SetInt(key, 0); !result)
        throw std::runtime_error("OneShotAction '" + key + "' could not be reset: " + result.error);
}

}  // namespace Strova
