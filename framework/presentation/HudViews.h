#pragma once
// Heads-up display views of the economy: score, best score, wallet, level
// coins and their claim, number labels and the level number.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/BindableEvent.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Strova {

class CoinServiceSO;
class CurrencyServiceSO;
class IntValueStateSO;
class MultiplierServiceSO;
class ScoreManager;
class ScoreService;
struct CurrencyOperation;

class ScoreDisplayView : public Engine::Component {
public:
    void OnEnable() override;
    // Punches, then shows the value.
    void UpdateText(int value);

    Engine::Ref<Engine::Text> textScore;
    Engine::Ref<Engine::Text> multiplerScoreText;
    Engine::Ref<Engine::Text> totalScoreText;
    float animationTime = 0.2f;
    float amountPush = 0.2f;
    Engine::Ref<ScoreManager> scoreManager;
};

class BestScoreDisplayView : public Engine::Component {
public:
    void OnEnable() override;
    void UpdateText(int value);

    Engine::Ref<Engine::Text> textScore;
    float animationTime = 0.2f;
    float amountPush = 0.2f;
    ScoreService* scoreManager = nullptr;
};

// Follows the wallet from start to destruction.
class CurrencyDisplayView : public Engine::Component {
public:
    void OnStart() override;
    void OnDestroy() override;
    // The new balance appears when the delayed punch starts.
    void UpdateText(CurrencyOperation operation);

    Engine::Ref<Engine::Text> textCurrency;
    float animationTime = 0;
    float amountPush = 0.5f;
    float animationDelay = 0.5f;
    Engine::Ref<CurrencyServiceSO> currencyService;

private:
    Engine::Ref<CurrencyServiceSO> subscribed_;
};

// Moves the level's coins, times the multiplier reached, into the wallet.
// Works once: the button stays non-interactable after the claim.
class ClaimButton : public Engine::Component {
public:
    void OnCreate() override;
    void OnEnable() override;
    virtual int Value() const;
    virtual void ClickAction();

    Engine::Ref<Engine::Text> amount;
    Engine::Ref<CoinServiceSO> coinService;
    Engine::Ref<CurrencyServiceSO> currencyService;
    Engine::Ref<MultiplierServiceSO> multiplierService;
    Engine::BindableEvent<> onClaim;
    Engine::Ref<Engine::Button> button;
};

class CoinsText : public Engine::Component {
public:
    void OnEnable() override;

    Engine::Ref<Engine::Text> _textMesh;
    // Optional: without it the coins are shown as they are.
    Engine::Ref<MultiplierServiceSO> _multiplierServiceSO;
    Engine::Ref<CoinServiceSO> _coinServiceSO;
};

// "{prefix}{value + offset}{suffix}".
class IntTextView : public Engine::Component {
public:
    void SetText(int value);
    void SetText(IntValueStateSO* value);

    Engine::Ref<Engine::Text> _text;
    int _offset = 0;
    std::string _prefix;
    std::string _suffix;
};

class CoinsTextView : public Engine::Component {
public:
    void OnEnable() override;

    Engine::Ref<CoinServiceSO> _coinService;
    Engine::Ref<MultiplierServiceSO> _multiplierService;
    Engine::Ref<IntTextView> _textView;
};

// The world-space twin of IntTextView, without the offset.
class IntTMPTextView : public Engine::Component {
public:
    void SetText(int value);

    Engine::Ref<Engine::Text> _text;
    std::string _prefix;
    std::string _suffix;
};

// Shows the level number once, when created.
class LevelDisplayerView : public Engine::Component {
public:
    void OnCreate() override;

    Engine::Ref<IntValueStateSO> curretValueValue;
    Engine::Ref<Engine::Text> textRenderer;
};

}  // namespace Strova
