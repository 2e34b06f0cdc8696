/*
 * Reports level starts, completions and failures to the analytics SDK, and completions to the
 * social SDK as well. AnalyticsService and AnalyticsServiceSO offer the same calls but differ in
 * ownership: the first borrows the container's single wrappers, the second builds its own in
 * OnEnable and throws when used before that. Both send finished levels through ReportFinished.
 * Constructing a wrapper already contacts its SDK; Initialize does so again as a routine that can
 * be waited on.
 */
#include "framework/analytics/AnalyticsService.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/sdk/Sdk.h"
#include "framework/flow/LevelService.h"

namespace Strova {

namespace {
// Returns a reference, so the fallback for a missing application is a static that outlives the
// call.
const std::string& ApplicationVersion() {
    static const std::string none;
    const Engine::Application* app = Engine::Application::Current();
    return app ? app->project().version : none;
}

// Truncates towards zero, held at the int limits (NaN gives 0).
int TruncateToInt(float value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for values an
    // int cannot hold.
    if (std::isnan(value)) return 0;
    // The literal rounds to 2147483648 as a float, so this catches the first value too large for
    // an int; the next float below it, 2147483520, still casts. In range, 12.9 gives 12 and -12.9
    // gives -12.
    if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void ActivateOnInit(bool initialized) {
    if (initialized) {
        Engine::Log::Info("Facebook SDK init OK");
        Engine::Sdk::Social().ActivateApp();
    } else {
        Engine::Log::Info("Failed to Initialize the Facebook SDK");
    }
}

// A failed level goes to analytics alone and its score is dropped. A cleared one goes to both: a
// score of 87.6 reaches analytics as 87 and the social wrapper unchanged.
void ReportFinished(GameAnalyticsService& ga, FacebookService& facebook, int level, bool levelCleared, float score) {
    if (!levelCleared) {
        ga.LevelFail(level);
        return;
    }
    ga.LevelCompleted(level, TruncateToInt(score));
    facebook.LevelCompleted(level, score);
}

template <class T>
T& Need(const std::unique_ptr<T>& wrapper) {
    if (!wrapper) throw std::runtime_error("AnalyticsServiceSO: used before the asset was enabled");
    return *wrapper;
}
}  // namespace

// Five digits at least, the sign in front of them: -7 gives "-00007".
std::string FormatLevel(int level) {
    char text[16];
    // Widened before negating, because the lowest int has no positive int counterpart. Its text,
    // -2147483648, is the longest: 11 characters and the terminator fit in the 16.
    const long long magnitude = level < 0 ? -static_cast<long long>(level) : level;
    std::snprintf(text, sizeof text, "%s%05lld", level < 0 ? "-" : "", magnitude);
    return text;
}

GameAnalyticsService::GameAnalyticsService() { Init(); }

void GameAnalyticsService::Init() { Engine::Sdk::Analytics().Initialize(); }

void GameAnalyticsService::StartLevel(int level) {
    Engine::Sdk::Analytics().AddProgressionEvent(Engine::ProgressionStatus::Start, ApplicationVersion(), FormatLevel(level));
}

void GameAnalyticsService::LevelCompleted(int level, int score) {
    Engine::Sdk::Analytics().AddProgressionEvent(Engine::ProgressionStatus::Complete, ApplicationVersion(),
                                                 FormatLevel(level), score);
}

void GameAnalyticsService::LevelFail(int level) {
    Engine::Sdk::Analytics().AddProgressionEvent(Engine::ProgressionStatus::Fail, ApplicationVersion(), FormatLevel(level));
}

// The conversion to float is exact up to a magnitude of 16777216; beyond that, neighbouring values
// can merge, so 16777217 is sent as 16777216.
void GameAnalyticsService::SendCustom(const std::string& eventName, int eventValue) {
    Engine::Sdk::Analytics().AddDesignEvent(eventName, static_cast<float>(eventValue));
}

bool GameAnalyticsService::RemoteConfigAreReady() const { return Engine::Sdk::Analytics().IsRemoteConfigReady(); }

std::string GameAnalyticsService::GetRemoteConfig(const std::string& key) const {
    return Engine::Sdk::Analytics().GetRemoteConfigString(key);
}

std::string GameAnalyticsService::GetABTestID() const { return Engine::Sdk::Analytics().GetABTestingId(); }

std::string GameAnalyticsService::GetABVariant() const { return Engine::Sdk::Analytics().GetABTestingVariantId(); }

Engine::Routine GameAnalyticsService::Initialize() {
    Init();
    co_await Engine::NextFrame{};
}

FacebookService::FacebookService() { Init(); }

// Activation follows either way: at once when the SDK is ready, otherwise from the callback if
// initialisation succeeds.
void FacebookService::Init() {
    Engine::SocialSdk& social = Engine::Sdk::Social();
    if (social.IsInitialized()) social.ActivateApp();
    else social.Init(&ActivateOnInit);
}

Engine::Routine FacebookService::Initialize() {
    Engine::SocialSdk& social = Engine::Sdk::Social();
    if (social.IsInitialized()) {
        social.ActivateApp();
        co_await Engine::NextFrame{};
        co_return;
    }
    // Shared with the SDK's callback, which may come after this routine was stopped.
    auto loaded = std::make_shared<bool>(false);
    // The flag is set after a failure too, so the routine ends on the SDK's answer, whatever it
    // is; setting it on success alone would leave the routine waiting.
    social.Init([loaded](bool initialized) {
        ActivateOnInit(initialized);
        *loaded = true;
    });
    // A named awaiter: GCC 12 mishandles a temporary one holding a std::function.
    Engine::WaitUntil untilLoaded{[loaded] { return *loaded; }};
    co_await untilLoaded;
}

void FacebookService::SendCustom(const std::string& evtName, const Parameters* parameters, float sumValue) {
    Engine::SocialSdk& social = Engine::Sdk::Social();
    if (!social.IsInitialized()) return;
    // The conditional produces a new Parameters object, so the SDK is handed a copy and not the
    // caller's own.
    social.LogAppEvent(evtName, sumValue, parameters ? *parameters : Parameters{});
}

void FacebookService::LevelCompleted(int level, float score) {
    const Parameters parameters{{"level", level}, {"score", score}};
    SendCustom("fb_mobile_level_achieved", &parameters, 1.0f);
}

AnalyticsService::AnalyticsService()
    : facebook(ServiceContainer::Instance().GetSingle<FacebookService>()),
      ga(ServiceContainer::Instance().GetSingle<GameAnalyticsService>()) {}

void AnalyticsService::GameStarted(int level) { ga->StartLevel(level); }

void AnalyticsService::GameFinished(int level, bool levelCleared, float score) {
    ReportFinished(*ga, *facebook, level, levelCleared, score);
}

// Each constructor runs its Init, so enabling the asset contacts both SDKs, the social one first.
// Enabling again replaces and frees the earlier wrappers.
void AnalyticsServiceSO::OnEnable() {
    facebook = std::make_unique<FacebookService>();
    ga = std::make_unique<GameAnalyticsService>();
}

void AnalyticsServiceSO::GameStarted(int level) { Need(ga).StartLevel(level); }

void AnalyticsServiceSO::GameFinished(int level, bool levelCleared, float score) {
    // Both wrappers are checked before the call, so an empty facebook throws even for a failed
    // level, which does not use it.
    ReportFinished(Need(ga), Need(facebook), level, levelCleared, score);
}

void GAPrototypesEventCommandSO::Execute() {
    const Engine::Application* app = Engine::Application::Current();
    const std::string id = app ? app->project().applicationId : std::string();
    const int value = _levelService->CurrentLevel() + _levelOffset;
    // Uses the container's single wrapper, not one owned by an AnalyticsServiceSO. At level 4 with
    // an offset of -1 the value sent is 3.
    ServiceContainer::Instance().GetSingle<GameAnalyticsService>()->SendCustom(id, value);
}

}  // namespace Strova
