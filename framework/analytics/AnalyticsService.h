#pragma once
// Level progress reported to the analytics SDK and the social network's
// app-event SDK, through one wrapper per SDK and a facade over both.
#include <memory>
#include <string>

#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/sdk/Social.h"
#include "framework/core/Commands.h"
#include "framework/core/ServiceContainer.h"

namespace Strova {

class LevelServiceSO;

class GameAnalyticsService : public IService, public IInitializer {
public:
    static constexpr ServiceType kServiceType = ServiceType::SINGLE;

    // Asks the SDK to initialise.
    GameAnalyticsService();

    void Init();
    void StartLevel(int level);
    void LevelCompleted(int level, int score);
    void LevelFail(int level);
    void SendCustom(const std::string& eventName, int eventValue = 0);
    bool RemoteConfigAreReady() const;
    std::string GetRemoteConfig(const std::string& key) const;
    std::string GetABTestID() const;
    std::string GetABVariant() const;

    // Initialises the SDK, waits one frame and finishes.
    Engine::Routine Initialize() override;
};

class FacebookService : public IService, public IInitializer {
public:
    static constexpr ServiceType kServiceType = ServiceType::SINGLE;
    using Parameters = Engine::AppEventParameters;

    // Activates the app, initialising the social SDK first when it is not.
    FacebookService();

    // Dropped silently while the social SDK is not initialised.
    void SendCustom(const std::string& evtName, const Parameters* parameters = nullptr, float sumValue = 0.0f);
    void LevelCompleted(int level, float score = 0.0f);

    // Activates the app; initialises the SDK first when needed and waits for its answer.
    Engine::Routine Initialize() override;

private:
    void Init();
};

// Turns "level started" and "level finished" into the calls of both wrappers.
class AnalyticsService : public IService {
public:
    static constexpr ServiceType kServiceType = ServiceType::SINGLE;

    // Takes both wrappers as the container's singles.
    AnalyticsService();

    void GameStarted(int level);
    void GameFinished(int level, bool levelCleared, float score);

    FacebookService* facebook;
    GameAnalyticsService* ga;
};

// The facade as an asset; its two wrappers are its own, made anew each time it is enabled.
class AnalyticsServiceSO : public Engine::DataAsset, public IService {
public:
    void OnEnable() override;

    void GameStarted(int level);
    void GameFinished(int level, bool levelCleared, float score);

    std::unique_ptr<FacebookService> facebook;
    std::unique_ptr<GameAnalyticsService> ga;
};

// Sends one design event: the application identifier, valued at the current level plus the offset.
class GAPrototypesEventCommandSO : public CommandSO {
public:
    void Execute() override;

    Engine::Ref<LevelServiceSO> _levelService;
    int _levelOffset = 0;
};

// The level part of every progression event: five digits with leading zeros
// (more digits are written whole).
std::string FormatLevel(int level);

}  // namespace Strova
