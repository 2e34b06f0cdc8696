#pragma once
// Haptic feedback: one run-wide service over the haptics library that owns
// the persisted on/off setting, and the front ends scenes and assets call.
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "framework/core/ServiceContainer.h"
#include "framework/feedback/UserConfig.h"

namespace Strova {

enum class HapticType : int32_t { LIGHT = 0, MEDIUM = 1, HEAVY = 2, SUCCESS = 3, FAIL = 4 };

// Creating it applies the stored setting to the library. The playing calls
// always reach the library, which stays silent while switched off.
class Haptics : public IService {
public:
    static constexpr ServiceType kServiceType = ServiceType::SINGLE;

    Haptics();
    void Light();
    void Medium();
    void Heavy();
    void Success();
    void Failure();
    // Switches the library and stores the setting.
    void SetActive(bool active);
    // Plays the kind; false (and nothing played) outside LIGHT..FAIL.
    bool Play(HapticType type);

    UserConfigService* userConfigService;
};

class HapticsManager : public Engine::Component {
public:
    void OnCreate() override;
    void Light();
    void Medium();
    void Heavy();
    void Success();
    void Failure();
    Strova::Haptics* Haptics();

private:
    Strova::Haptics* haptics_ = nullptr;
};

class HapticsServiceSO : public Engine::DataAsset, public IService {
public:
    void OnEnable() override;
    void Light();
    void Medium();
    void Heavy();
    void Success();
    void Failure();

    Haptics* hapticsService = nullptr;

private:
    Haptics& Service();
};

// Plays through the scene's HapticsManager; a scene without one stays still.
class HapticAction : public Engine::Component {
public:
    void Execute(HapticType type);
    void Execute();
    // For bindings that pass the kind as an int.
    void Execute(int type);
    void ExecuteLight() { Execute(HapticType::LIGHT); }
    void ExecuteMedium() { Execute(HapticType::MEDIUM); }
    void ExecuteHeavy() { Execute(HapticType::HEAVY); }
    void ExecuteSuccess() { Execute(HapticType::SUCCESS); }
    void ExecuteFailure() { Execute(HapticType::FAIL); }

    HapticType type = HapticType::LIGHT;
};

// For a settings button: true switches haptics on.
class SetHapticsActiveAction : public Engine::Component {
public:
    void Execute(bool active);
};

}  // namespace Strova
