#pragma once
// Score of the running level, the final and best score that outlive it, and
// the two multipliers.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "engine/core/Scenes.h"
#include "framework/core/ServiceContainer.h"
#include "framework/core/WiredEvents.h"
#include "framework/flow/GameState.h"

namespace Strova {

// a * b, held at the int limits instead of overflowing.
int SaturatingProduct(int a, int b);

// The final score of the last won level, and the persisted best.
class ScoreService : public IService {
public:
    static constexpr ServiceType kServiceType = ServiceType::SECTION;
    static constexpr const char* Key = "BEST";

    int Score() const { return score; }
    // Also stores the value as the new best when it is strictly greater.
    void SetScore(int value);
    int Best() const;

    int score = 0;

private:
    void SetBest(int value);
};

// Scales the final score; the framework never writes it.
class MultiplierService : public IService {
public:
    static constexpr ServiceType kServiceType = ServiceType::SECTION;

    int Multiplier() const { return multiplier_; }
    void SetMultiplier(int value) { multiplier_ = value; }

private:
    int multiplier_ = 1;
};

// The multiplier the gates raise: it only grows during a level, and each
// level starts again from the authored value (back to it when a scene is
// unloaded), so the claim of a level uses that level's gates only.
class MultiplierServiceSO : public Engine::DataAsset {
public:
    int Multiplier() const { return multiplier; }
    // Taken only when strictly greater than the held value.
    void SetMultiplier(int value) {
        if (value > multiplier) multiplier = value;
    }

    void OnEnable() override;
    void OnDisable() override;

    int multiplier = 1;

private:
    void OnSceneUnloaded(Engine::Scene&) { multiplier = authored_; }
    int authored_ = 1;
};

class ScoreManager : public Engine::Component {
public:
    ScoreManager();
    void OnStart() override;
    void OnDestroy() override;

    // Negative points are ignored and raise nothing; 0 is accepted.
    void Add(int value);

    int Current() const { return current_; }
    int Best() const { return scoreService_->Best(); }
    int Multiplier() const { return multiplierService_->Multiplier(); }
    int Total() const { return SaturatingProduct(multiplierService_->Multiplier(), current_); }

    IntEvent onChange;

private:
    void StateChangeEventHandler(GameState state);

    ScoreService* scoreService_;
    MultiplierService* multiplierService_;
    int current_ = 0;
};

// Forwards bound amounts to the scene's ScoreManager, when there is one.
class AddScoreAction : public Engine::Component {
public:
    void OnStart() override;
    void Add(int value);

    Engine::Ref<ScoreManager> scoreManager;
};

}  // namespace Strova
