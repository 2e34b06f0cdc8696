#pragma once
// The scene components and command assets through which scenes change the
// wallet and the level's coins. None checks the sign of an amount: a negative
// one spends, and neither balance has a lower bound.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/core/Commands.h"
#include "framework/core/EventWithDataSO.h"
#include "framework/core/WiredEvents.h"
#include "framework/economy/Currency.h"

namespace Strova {

// Republishes wallet changes of the running scene as a bindable event.
class CurrencyManager : public Engine::Component {
public:
    void OnCreate() override;
    void OnDestroy() override;

    void Add(int value);
    int Current() const { return currencyService->CurrentValue(); }

    Engine::Ref<CurrencyServiceSO> currencyService;
    IntEvent onChangeCurrency;

private:
    void OnCurrencyChanged(CurrencyOperation operation);

    // The wallet subscribed to, so the same one is left even if the field changed.
    Engine::Ref<CurrencyServiceSO> subscribed_;
};

// Forwards bound amounts to the scene's CurrencyManager, when there is one.
class AddCurrencyAction : public Engine::Component {
public:
    void OnStart() override;
    void Add(int value);

    Engine::Ref<CurrencyManager> currencySystem;
};

// Counts coins of the level without raising anything; views read the count when shown.
class CollectCurrencyAction : public Engine::Component {
public:
    void Add(int value);

    Engine::Ref<CoinServiceSO> coinService;
};

// Adds to the wallet, then announces the stored balance on a channel (also
// when nothing changed).
class AddCurrencyCommand : public Engine::DataAsset {
public:
    void Execute(int value);

    Engine::Ref<CurrencyServiceSO> currencyService;
    Engine::Ref<IntEventSO> onCurrencyChanged;
};

namespace Detail {
// What the two coin commands share: they store a count, dispatch it, then
// invoke the bindable event with it.
class CoinsCommand : public CommandWithDataSO<int> {
public:
    Engine::Ref<CoinServiceSO> coinService;
    Engine::Ref<IntEventSO> changeCoinsAmountEvent;
    IntWiredEvent onExecute;

protected:
    int StoredCoins() const { return coinService->Coins(); }
    void Store(int coins);
};
}  // namespace Detail

class AddCoinsCommandSO : public Detail::CoinsCommand {
public:
    void Execute(int value) override;
};

class SetCoinsCommandSO : public Detail::CoinsCommand {
public:
    void Execute(int value) override;
};

}  // namespace Strova
