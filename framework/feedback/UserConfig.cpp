/*
 * Keeps the mute, haptics and skin settings in the preferences store, with flags written as 1 or
 * 0. ConfigServiceSO looks up the UserConfigService single on each call and passes the request on.
 * ConfigMenuView fetches it once in its constructor and reads it in OnCreate, so its buttons
 * follow a later change only if SetActive is called on them again.
 */
#include "framework/feedback/UserConfig.h"

#include "engine/core/SceneObject.h"
#include "engine/io/Preferences.h"
#include "engine/sdk/Sdk.h"

namespace Strova {

namespace {
void StoreFlag(const char* key, bool value) { Engine::Prefs::SetInt(key, value ? 1 : 0); }
UserConfigService& Config() { return *ServiceContainer::Instance().GetSingle<UserConfigService>(); }
}  // namespace

bool UserConfigService::IsMuted() const { return Engine::Prefs::GetInt(MuteKey, 0) == 1; }
void UserConfigService::SetIsMuted(bool muted) { StoreFlag(MuteKey, muted); }
bool UserConfigService::IsHapticsActive() const { return Engine::Prefs::GetInt(HapticsKey, 1) == 1; }
void UserConfigService::SetIsHapticsActive(bool active) { StoreFlag(HapticsKey, active); }
int UserConfigService::SelectedSkinID() const { return Engine::Prefs::GetInt(SkinKey, 0); }
void UserConfigService::SetSelectedSkinID(int id) { Engine::Prefs::SetInt(SkinKey, id); }

bool ConfigServiceSO::IsMute() const { return Config().IsMuted(); }
void ConfigServiceSO::SetIsMute(bool muted) { Config().SetIsMuted(muted); }
bool ConfigServiceSO::IsHapticsActive() const { return Config().IsHapticsActive(); }
void ConfigServiceSO::SetIsHapticsActive(bool active) {
    Engine::Sdk::Haptics().SetActive(active);
    Config().SetIsHapticsActive(active);
}

// Serves the sound pair as well, despite the parameter's name.
void ConfigMenuView::ButtonSwitcher::SetActive(bool isHapticsActive) {
    on->sceneObject()->SetActive(!isHapticsActive);
    off->sceneObject()->SetActive(isHapticsActive);
}

ConfigMenuView::ConfigMenuView() : userConfigService(ServiceContainer::Instance().GetSingle<UserConfigService>()) {}

void ConfigMenuView::OnCreate() {
    haptics.SetActive(userConfigService->IsHapticsActive());
    // The store keeps "muted" while the pair shows "sound on", hence the negation: not muted
    // passes true and the off button shows.
    sound.SetActive(!userConfigService->IsMuted());
}

}  // namespace Strova
