#pragma once
// Components that turn game-state changes and flow signals into bindable
// events, and the end-of-level bookkeeping.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/BindableEvent.h"
#include "framework/flow/GameState.h"

namespace Strova {

class LevelServiceSO;
class AnalyticsServiceSO;

// Invokes onGameState each time the scene's state becomes target.
class ChangeGameStateListener : public Engine::Component {
public:
    void OnCreate() override { Subscribe(); }
    // Tried again on start: the manager may not have been live on creation.
    void OnStart() override { Subscribe(); }

    GameState target = GameState::LOADING;
    Engine::BindableEvent<> onGameState;
    bool loaded = false;  // run-time: subscribed to this scene's manager

private:
    void Subscribe();
    void OnChangeGameState(GameState state);
};

// Subscribes to the static start signal and leaves it at its first answer,
// or at its destruction when the signal never came.
class SignalListener : public Engine::Component {
public:
    ~SignalListener() override { Leave(); }
    void OnCreate() override;
    void OnDestroy() override { Leave(); }

protected:
    virtual Engine::CallbackList<>& Signal() const = 0;
    virtual void Answer() = 0;

private:
    void OnSignal();
    void Leave();
    Engine::CallbackList<>* joined_ = nullptr;
};

// Sets PLAYING at the first start signal after its creation.
class LevelStartedListener : public SignalListener {
public:
    Engine::BindableEvent<> onLevelStarted;

protected:
    Engine::CallbackList<>& Signal() const override;
    void Answer() override;
};

class FinishLineCrossedListener : public SignalListener {
public:
    Engine::BindableEvent<> OnFinishLineCrossed;

protected:
    Engine::CallbackList<>& Signal() const override;
    void Answer() override { OnFinishLineCrossed.Invoke(); }
};

class LevelReadyListener : public Engine::Component {
public:
    // Invokes onLevelReady when the current level equals level.
    void TryExecute();

    Engine::Ref<LevelServiceSO> levelService;
    int level = 0;
    Engine::BindableEvent<> onLevelReady;

private:
    void Execute() { onLevelReady.Invoke(); }
};

// Reports the cleared level with its score, then stores level + 1.
class LevelClearListener : public Engine::Component {
public:
    void Execute();

    Engine::Ref<LevelServiceSO> levelService;
    Engine::Ref<AnalyticsServiceSO> analyticsService;
};

// Reports the failed level; the level number stays, so a reload replays it.
class GameOverListener : public Engine::Component {
public:
    void Execute();

    Engine::Ref<LevelServiceSO> levelService;
    Engine::Ref<AnalyticsServiceSO> analyticsService;
};

}  // namespace Strova
