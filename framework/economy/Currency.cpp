/*
 * Provides wrapping money arithmetic and keeps the wallet's balance in the preferences store. A
 * wallet change reads the stored balance, writes the new one and then tells the listeners. The
 * level's coins stay in memory, and their reset works only between OnEnable and OnDisable, while
 * the scene-unload subscription is held.
 */
#include "framework/economy/Currency.h"

#include <climits>

#include "engine/io/Preferences.h"

namespace Strova {

namespace {
// Wrap-around without signed overflow: the arithmetic runs on the unsigned twin.
int32_t Wrap(uint32_t bits) { return static_cast<int32_t>(bits); }
}  // namespace

Currency operator+(Currency a, Currency b) {
    // With 2147483647 + 1 the unsigned sum is 2147483648, which reads back as -2147483648.
    return Currency(Wrap(static_cast<uint32_t>(a.value) + static_cast<uint32_t>(b.value)));
}

Currency operator-(Currency a, Currency b) {
    return Currency(Wrap(static_cast<uint32_t>(a.value) - static_cast<uint32_t>(b.value)));
}

Currency operator*(Currency a, Currency b) {
    return Currency(Wrap(static_cast<uint32_t>(a.value) * static_cast<uint32_t>(b.value)));
}

Currency operator/(Currency a, Currency b) {
    if (b.value == 0) return Currency(0);
    // The one quotient that does not fit traps on the CPU; wrapped, it is the dividend.
    if (a.value == INT32_MIN && b.value == -1) return a;
    // Integer division drops the fraction toward zero: 7 / 2 gives 3 and -7 / 2 gives -3.
    return Currency(a.value / b.value);
}

std::string Currency::ToString() const { return "Currency: " + std::to_string(value); }

int CurrencyServiceSO::CurrencyService::Current() const { return Engine::Prefs::GetInt(Key, 0); }

void CurrencyServiceSO::CurrencyService::SetCurrent(int value) {
    Engine::Prefs::SetInt(Key, value);  // a failed write is logged by the store
}

CurrencyServiceSO::CurrencyService& CurrencyServiceSO::Store() const {
    if (!currencyService) currencyService = std::make_unique<CurrencyService>();
    return *currencyService;
}

void CurrencyServiceSO::SetCurrent(Currency value) {
    CurrencyService& store = Store();
    // An equal balance ends here, so listeners hear nothing of it.
    if (value.value == store.Current()) return;
    // Read before the write, because the store keeps just the latest balance. Going from 10 to 25
    // sends (25, 10), a Difference of 15.
    const Currency old = store.Current();
    store.SetCurrent(value.value);
    if (OnChange.Count() > 0) OnChange.Invoke(CurrencyOperation(value, old));
}

// The int amount becomes a Currency here, so the sum wraps instead of overflowing.
void AddToWallet(CurrencyServiceSO& wallet, int amount) { wallet.SetCurrent(wallet.Current() + amount); }

void CoinServiceSO::OnEnable() {
    Engine::Scenes::sceneUnloaded().Add(this, &CoinServiceSO::OnSceneUnloaded);
}

void CoinServiceSO::OnDisable() { Engine::Scenes::sceneUnloaded().Remove(this, &CoinServiceSO::OnSceneUnloaded); }

}  // namespace Strova
