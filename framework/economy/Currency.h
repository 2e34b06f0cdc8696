#pragma once
// The two kinds of money: the persisted wallet and the coins of the running
// level, which are claimed into the wallet at the level's end.
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/CallbackList.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Scenes.h"
#include "framework/core/ServiceContainer.h"

namespace Strova {

// An amount of money. Arithmetic wraps round like the int it holds; a zero
// divisor gives 0.
struct Currency {
    Currency(int value = 0) : value(value) {}

    int32_t value;

    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);
    friend bool operator==(Currency a, Currency b) { return a.value == b.value; }
    friend bool operator!=(Currency a, Currency b) { return a.value != b.value; }

    bool Equals(Currency other) const { return value == other.value; }
    // A value of another kind is never equal; a boxed Currency (std::any) compares by value.
    template <class T>
        requires(!std::is_convertible_v<const T&, Currency>)
    bool Equals(const T& obj) const {
        if constexpr (std::is_same_v<T, std::any>) {
            const Currency* other = std::any_cast<Currency>(&obj);
            return other && other->value == value;
        } else {
            return false;
        }
    }
    size_t GetHashCode() const { return std::hash<int32_t>{}(value); }
    std::string ToString() const;
};

// What wallet listeners receive: the balance after and before a change.
struct CurrencyOperation {
    CurrencyOperation(Currency current, Currency old) : current(current), old(old) {}

    Currency current;
    Currency old;

    Currency Difference() const { return current - old; }
};

// The wallet. The balance lives only in the preferences store.
class CurrencyServiceSO : public Engine::DataAsset, public IService {
public:
    // Reads and writes the stored balance; nothing is cached.
    class CurrencyService {
    public:
        static constexpr const char* Key = "_CURRENCY_";

        int Current() const;
        void SetCurrent(int value);
    };

    void OnEnable() override { Store(); }

    Currency Current() const { return Store().Current(); }
    // Writes only a different balance, then tells OnChange (new, old).
    void SetCurrent(Currency value);
    int CurrentValue() const { return Store().Current(); }

    // Also made on first use, so an asset that was never enabled still works.
    mutable std::unique_ptr<CurrencyService> currencyService;
    Engine::CallbackList<CurrencyOperation> OnChange;

private:
    CurrencyService& Store() const;
};

// The coins of the running level, in memory only; back to 0 when a scene is
// unloaded, so a claim never counts an earlier level's coins again.
class CoinServiceSO : public Engine::DataAsset {
public:
    int Coins() const { return coins_; }
    void SetCoins(int value) { coins_ = value; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSceneUnloaded(Engine::Scene&) { coins_ = 0; }
    int coins_ = 0;
};

// Stored balance + amount, written through the wallet's change rule.
void AddToWallet(CurrencyServiceSO& wallet, int amount);

}  // namespace Strova

template <>
struct std::hash<Strova::Currency> {
    size_t operator()(Strova::Currency c) const noexcept { return c.GetHashCode(); }
};
