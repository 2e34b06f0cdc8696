#include "framework/analytics/AnalyticsService.h"

#include <cstdio>

namespace Strova {

std::string FormatLevel(int level) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d", level);
    return text;
}

GameAnalyticsService::GameAnalyticsService() { Init(); }
void GameAnalyticsService::Init() {}
void GameAnalyticsService::StartLevel(int) {}
void GameAnalyticsService::LevelCompleted(int, int) {}
void GameAnalyticsService::LevelFail(int) {}
void GameAnalyticsService::SendCustom(const std::string&, int) {}
bool GameAnalyticsService::RemoteConfigAreReady() const { return false; }
std::string GameAnalyticsService::GetRemoteConfig(const std::string&) const { return {}; }
std::string GameAnalyticsService::GetABTestID() const { return {}; }
std::string GameAnalyticsService::GetABVariant() const { return {}; }
Engine::Routine GameAnalyticsService::Initialize() { co_return; }

FacebookService::FacebookService() { Init(); }
void FacebookService::Init() {}
void FacebookService::SendCustom(const std::string&, const Parameters*, float) {}
void FacebookService::LevelCompleted(int, float) {}
Engine::Routine FacebookService::Initialize() { co_return; }

AnalyticsService::AnalyticsService()
    : facebook(ServiceContainer::Instance().GetSingle<FacebookService>()),
      ga(ServiceContainer::Instance().GetSingle<GameAnalyticsService>()) {}

void AnalyticsService::GameStarted(int level) { ga->StartLevel(level); }

void AnalyticsService::GameFinished(int level, bool levelCleared, float score) {
    if (!levelCleared) {
        ga->LevelFail(level);
        return;
    }
    ga->LevelCompleted(level, static_cast<int>(score));
    facebook->LevelCompleted(level, score);
}

void AnalyticsServiceSO::OnEnable() {
    facebook = std::make_unique<FacebookService>();
    ga = std::make_unique<GameAnalyticsService>();
}

void AnalyticsServiceSO::GameStarted(int level) { ga->StartLevel(level); }

void AnalyticsServiceSO::GameFinished(int level, bool levelCleared, float score) {
    if (!levelCleared) {
        ga->LevelFail(level);
        return;
    }
    ga->LevelCompleted(level, static_cast<int>(score));
    facebook->LevelCompleted(level, score);
}

}  // namespace Strova
