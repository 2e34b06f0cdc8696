/*
 * The front ends here end in the one Haptics service, which passes calls to the SDK and stores the
 * on/off setting through UserConfigService. HapticsManager and HapticsServiceSO cache the service
 * pointer and fetch it whenever it is still null, so a call may come before their activation hook
 * has run. HapticAction goes through the scene's manager.
 */
#include "framework/feedback/Haptics.h"

#include "engine/sdk/Sdk.h"

namespace Strova {

namespace {
Haptics* TheHaptics() { return ServiceContainer::Instance().GetSingle<Haptics>(); }
}  // namespace

Haptics::Haptics() : userConfigService(ServiceContainer::Instance().GetSingle<UserConfigService>()) {
    // SetActive needs userConfigService, which the initializer list has set by now; it also writes
    // the value just read back to the setting.
    SetActive(userConfigService->IsHapticsActive());
}

// The SDK is looked up on each call: the app may install another back end.
void Haptics::Light() { Engine::Sdk::Haptics().Light(); }
void Haptics::Medium() { Engine::Sdk::Haptics().Medium(); }
void Haptics::Heavy() { Engine::Sdk::Haptics().Heavy(); }
void Haptics::Success() { Engine::Sdk::Haptics().Success(); }
void Haptics::Failure() { Engine::Sdk::Haptics().Failure(); }

void Haptics::SetActive(bool active) {
    Engine::Sdk::Haptics().SetActive(active);
    userConfigService->SetIsHapticsActive(active);
}

bool Haptics::Play(HapticType type) {
    switch (type) {
        case HapticType::LIGHT: Light(); return true;
        case HapticType::MEDIUM: Medium(); return true;
        case HapticType::HEAVY: Heavy(); return true;
        case HapticType::SUCCESS: Success(); return true;
        case HapticType::FAIL: Failure(); return true;
    }
    // Reached by a value outside the enumerators, such as 7 cast by HapticAction::Execute(int); 3
    // would have played Success.
    return false;
}

void HapticsManager::OnCreate() { haptics_ = TheHaptics(); }

Haptics* HapticsManager::Haptics() {
    // Callers may reach the manager before its first activation.
    if (!haptics_) haptics_ = TheHaptics();
    return haptics_;
}

void HapticsManager::Light() { Haptics()->Light(); }
void HapticsManager::Medium() { Haptics()->Medium(); }
void HapticsManager::Heavy() { Haptics()->Heavy(); }
void HapticsManager::Success() { Haptics()->Success(); }
void HapticsManager::Failure() { Haptics()->Failure(); }

void HapticsServiceSO::OnEnable() {
    if (!hapticsService) hapticsService = TheHaptics();
}

Haptics& HapticsServiceSO::Service() {
    if (!hapticsService) hapticsService = TheHaptics();
    return *hapticsService;
}

void HapticsServiceSO::Light() { Service().Light(); }
void HapticsServiceSO::Medium() { Service().Medium(); }
void HapticsServiceSO::Heavy() { Service().Heavy(); }
void HapticsServiceSO::Success() { Service().Success(); }
void HapticsServiceSO::Failure() { Service().Failure(); }

void HapticAction::Execute(HapticType kind) {
    HapticsManager* manager = ServiceContainer::Instance().GetFromScene<HapticsManager>();
    if (manager) manager->Haptics()->Play(kind);
}

void HapticAction::Execute() { Execute(type); }

void HapticAction::Execute(int kind) { Execute(static_cast<HapticType>(kind)); }

// Goes straight to the service, so the switch works in a scene without a HapticsManager.
void SetHapticsActiveAction::Execute(bool active) { TheHaptics()->SetActive(active); }

}  // namespace Strova
