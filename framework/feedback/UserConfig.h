#pragma once
// The player's settings (sound muted, haptics on, selected skin), kept in the
// preferences store, and the two front ends that show or switch them.
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "framework/core/ServiceContainer.h"

namespace Strova {

// Caches nothing: every read goes to the store, so all front ends agree.
// Declares no kind: GetSingle serves it, Resolve and GetService refuse it.
class UserConfigService : public IService {
public:
    static constexpr const char* MuteKey = "_MUTED_";
    static constexpr const char* HapticsKey = "_HAPTICS_";
    static constexpr const char* SkinKey = "_SKIN_";

    // Only a stored 1 counts as true; absent means not muted, haptics on.
    bool IsMuted() const;
    void SetIsMuted(bool muted);
    bool IsHapticsActive() const;
    void SetIsHapticsActive(bool active);
    int SelectedSkinID() const;
    void SetSelectedSkinID(int id);
};

// The two switches, for bindings and assets; backed by the UserConfigService single.
class ConfigServiceSO : public Engine::DataAsset, public IService {
public:
    bool IsMute() const;
    void SetIsMute(bool muted);
    bool IsHapticsActive() const;
    // The haptics library goes silent (or wakes) at once, then the value is stored.
    void SetIsHapticsActive(bool active);
};

// Shows each switch as a pair of buttons: the one that would change it.
class ConfigMenuView : public Engine::Component {
public:
    struct ButtonSwitcher {
        Engine::Ref<Engine::Button> on;
        Engine::Ref<Engine::Button> off;
        // `on` shows while the value is false, `off` while it is true.
        void SetActive(bool isHapticsActive);
    };

    ConfigMenuView();
    void OnCreate() override;

    UserConfigService* userConfigService;
    ButtonSwitcher haptics;
    ButtonSwitcher sound;
};

}  // namespace Strova
