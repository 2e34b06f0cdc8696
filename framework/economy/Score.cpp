/*
 * Points gather in ScoreManager while a level runs and reach ScoreService only when the game state
 * turns to WIN, multiplied by the value of MultiplierService. ScoreService keeps that total and
 * writes it to the preferences when it beats the stored best. Sums and products stop at the int
 * limits.
 */
#include "framework/economy/Score.h"

#include <climits>

#include "engine/io/Preferences.h"

namespace Strova {

namespace {
// Scores saturate instead of wrapping round into negative numbers.
int SaturatingAdd(int a, int b) {
    int out;
    // Addition overflows only when both operands have the same sign, so the sign of b alone picks
    // the limit.
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? INT_MAX : INT_MIN;
    return out;
}
}  // namespace

int SaturatingProduct(int a, int b) {
    int out;
    // An overflowing product has no zero factor, so the signs settle it: 2000000000 * 2 gives
    // INT_MAX, 2000000000 * -2 gives INT_MIN.
    if (__builtin_mul_overflow(a, b, &out)) return (a < 0) != (b < 0) ? INT_MIN : INT_MAX;
    return out;
}

void ScoreService::SetScore(int value) {
    score = value;
    // With 120 stored, 90 replaces score but leaves the best.
    if (Best() < value) SetBest(value);
}

int ScoreService::Best() const { return Engine::Prefs::GetInt(Key, 0); }

void ScoreService::SetBest(int value) { Engine::Prefs::SetInt(Key, value); }

ScoreManager::ScoreManager()
    : scoreService_(ServiceContainer::Instance().GetSingle<ScoreService>()),
      multiplierService_(ServiceContainer::Instance().GetSingle<MultiplierService>()) {}

void ScoreManager::OnStart() {
    RequireGameStateManager("ScoreManager")
        .onChangeGameState.AddListener(this, &ScoreManager::StateChangeEventHandler);
}

void ScoreManager::OnDestroy() {
    // 0 never exceeds a stored best, so the best stays.
    if (scoreService_) scoreService_->SetScore(0);
}

void ScoreManager::Add(int value) {
    if (value < 0) return;
    current_ = SaturatingAdd(current_, value);
    onChange.Invoke(current_);
}

void ScoreManager::StateChangeEventHandler(GameState state) {
    if (state != GameState::WIN) return;
    ServiceContainer::Instance().GetSingle<ScoreService>()->SetScore(Total());
}

void AddScoreAction::OnStart() { scoreManager = ServiceContainer::Instance().GetFromScene<ScoreManager>(); }

void AddScoreAction::Add(int value) {
    if (scoreManager) scoreManager->Add(value);
}

void MultiplierServiceSO::OnEnable() {
    // OnSceneUnloaded assigns this value directly, because SetMultiplier can only raise the
    // multiplier.
    authored_ = multiplier;
    Engine::Scenes::sceneUnloaded().Add(this, &MultiplierServiceSO::OnSceneUnloaded);
}

void MultiplierServiceSO::OnDisable() { Engine::Scenes::sceneUnloaded().Remove(this, &MultiplierServiceSO::OnSceneUnloaded); }

}  // namespace Strova
