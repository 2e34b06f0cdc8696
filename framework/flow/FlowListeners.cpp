/*
 * Carries game-state changes and static flow signals to bindable events, and reports finished
 * levels. A SignalListener joins the list its subclass names, then leaves it before calling the
 * subclass's Answer, so it answers once. ChangeGameStateListener stays subscribed instead, and the
 * level listeners act only when called.
 */
#include "framework/flow/FlowListeners.h"

#include "framework/analytics/AnalyticsService.h"
#include "framework/core/ServiceContainer.h"
#include "framework/economy/Score.h"
#include "framework/flow/FlowActions.h"
#include "framework/flow/LevelService.h"

namespace Strova {

void ChangeGameStateListener::Subscribe() {
    // Creation and start both come here; the guard keeps the second call from adding the listener
    // again.
    if (loaded) return;
    GameStateManager* manager = ServiceContainer::Instance().GetFromScene<GameStateManager>();
    if (!manager) return;
    loaded = true;
    // Never removed: the event skips a destroyed listener, and both die with the scene.
    manager->onChangeGameState.AddListener(this, &ChangeGameStateListener::OnChangeGameState);
}

void ChangeGameStateListener::OnChangeGameState(GameState state) {
    if (state == target) onGameState.Invoke();
}

void SignalListener::OnCreate() {
    if (joined_) return;
    // The address is kept because Leave also runs from the destructor, when the subclass's Signal
    // can no longer be called.
    joined_ = &Signal();
    joined_->Add(this, &SignalListener::OnSignal);
}

void SignalListener::Leave() {
    if (!joined_) return;
    joined_->Remove(this, &SignalListener::OnSignal);
    joined_ = nullptr;
}

void SignalListener::OnSignal() {
    // Leaving first means that a signal raised again from inside Answer does not bring a second
    // answer.
    Leave();
    Answer();
}

Engine::CallbackList<>& LevelStartedListener::Signal() const { return LevelStartAction::OnGameStarted; }

void LevelStartedListener::Answer() {
    // The state changes before the event, so whatever onLevelStarted calls runs after the switch
    // to PLAYING.
    RequireGameStateManager("LevelStartedListener").SetState(GameState::PLAYING);
    onLevelStarted.Invoke();
}

Engine::CallbackList<>& FinishLineCrossedListener::Signal() const {
    return FinishLineCrossedAction::OnFinishLineCrossed;
}

void LevelReadyListener::TryExecute() {
    if (levelService->CurrentLevel() == level) onLevelReady.Invoke();
}

void LevelClearListener::Execute() {
    ScoreService* score = ServiceContainer::Instance().GetSingle<ScoreService>();
    // Read before Increment, so clearing level 4 reports 4 and not 5.
    const int level = levelService->CurrentLevel();
    analyticsService->GameFinished(level, true, static_cast<float>(score->Score()));
    levelService->Increment();
}

void GameOverListener::Execute() {
    const int level = levelService->CurrentLevel();
    analyticsService->GameFinished(level, false, 0.0f);
}

}  // namespace Strova
