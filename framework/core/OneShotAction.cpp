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
        throw std::invalid_argument("OneShotAction on '" + action.sceneObject()->name() +
                                    "' has no key: set its preferences key in the scene");
}
}  // namespace

void OneShotAction::OnEnable() {
    RequireKey(*this);
    if (Engine::Prefs::GetInt(key, 0) != 0) {
        Engine::Destroy(sceneObject());
        return;
    }
    onShow.Invoke();
    Engine::Prefs::SetInt(key, 1);  // a failed write is logged by the store
}

void OneShotAction::ResetKey() {
    RequireKey(*this);
    Engine::Prefs::SetInt(key, 0);
}

}  // namespace Strova
