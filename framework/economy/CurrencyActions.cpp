/*
 * Carries amounts from scene bindings to the wallet or to the level's coins. Wallet changes made
 * by any route come back to CurrencyManager through the wallet's OnChange, while coin changes are
 * announced only by the coin commands themselves.
 */
#include "framework/economy/CurrencyActions.h"

#include "framework/core/ServiceContainer.h"

namespace Strova {

void CurrencyManager::OnCreate() {
    subscribed_ = &currencyService.Checked();
    subscribed_->OnChange.Add(this, &CurrencyManager::OnCurrencyChanged);
}

void CurrencyManager::OnDestroy() {
    // A wallet already unloaded has no list left to leave.
    if (subscribed_) subscribed_->OnChange.Remove(this, &CurrencyManager::OnCurrencyChanged);
    subscribed_ = nullptr;
}

void CurrencyManager::Add(int value) { AddToWallet(*currencyService, value); }

// The operation's own values are ignored: the balance is read again from currencyService when the
// event is raised.
void CurrencyManager::OnCurrencyChanged(CurrencyOperation) { onChangeCurrency.Invoke(currencyService->CurrentValue()); }

void AddCurrencyAction::OnStart() { currencySystem = ServiceContainer::Instance().GetFromScene<CurrencyManager>(); }

void AddCurrencyAction::Add(int value) {
    if (currencySystem) currencySystem->Add(value);
}

void CollectCurrencyAction::Add(int value) {
    CoinServiceSO& coins = *coinService;
    // The sum runs through Currency so that it wraps like the wallet's.
    coins.SetCoins((Currency(coins.Coins()) + value).value);
}

void AddCurrencyCommand::Execute(int value) {
    // Both references first, so a missing channel does not leave the wallet changed unannounced.
    CurrencyServiceSO& wallet = *currencyService;
    IntEventSO& channel = *onCurrencyChanged;
    AddToWallet(wallet, value);
    // Sent even for an amount of 0, where the wallet's own OnChange stays silent.
    channel.Dispatch(wallet.CurrentValue());
}

namespace Detail {
void CoinsCommand::Store(int coins) {
    CoinServiceSO& service = *coinService;
    IntEventSO& channel = *changeCoinsAmountEvent;
    // Stored before either announcement, so listeners that read the service see the new count.
    // Each announcement reads the count afresh, so a change made during the dispatch reaches
    // onExecute.
    service.SetCoins(coins);
    channel.Dispatch(service.Coins());
    onExecute.Invoke(service.Coins());
}
}  // namespace Detail

// With 5 coins stored, Execute(3) stores and announces 8, the new total rather than the amount
// added.
void AddCoinsCommandSO::Execute(int value) { Store((Currency(StoredCoins()) + value).value); }

void SetCoinsCommandSO::Execute(int value) { Store(value); }

}  // namespace Strova
