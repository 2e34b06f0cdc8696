/*
 * Describes the currency assets and components to the type registry: which members are fields,
 * which fields must be set and which methods can be bound as operations. The two coin commands
 * share one template; the other types are each listed in full.
 */
#include "framework/economy/CurrencyRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "framework/economy/Currency.h"
#include "framework/economy/CurrencyActions.h"

namespace Strova {

namespace {
// Command is the concrete class, so Execute resolves to its own override, while the three fields
// come from the shared base. A field added to that base needs its entry here once.
template <class Command>
void RegisterCoinsCommand(Engine::TypeRegistry& r, const char* name) {
    r.DataAsset<Command>(name)
        .Field("coinService", &Command::coinService)
        .Required()
        .Field("changeCoinsAmountEvent", &Command::changeCoinsAmountEvent)
        .Required()
        .Field("onExecute", &Command::onExecute)
        .Operation("Execute", &Command::Execute);
}
}  // namespace

void RegisterCurrencyTypes(Engine::TypeRegistry& r) {
    // The balances are run-time state (preferences, memory), not authored.
    r.DataAsset<CurrencyServiceSO>("Strova::CurrencyServiceSO");
    r.DataAsset<CoinServiceSO>("Strova::CoinServiceSO").Operation("SetCoins", &CoinServiceSO::SetCoins);

    // subscribed_ is not listed, because OnCreate fills it from currencyService.
    r.Component<CurrencyManager>("Strova::CurrencyManager")
        .Field("currencyService", &CurrencyManager::currencyService)
        .Required()
        .Field("onChangeCurrency", &CurrencyManager::onChangeCurrency)
        .Operation("Add", &CurrencyManager::Add);
    // currencySystem is not required: OnStart replaces whatever it holds with the result of the
    // scene lookup, and Add does nothing when that is null.
    r.Component<AddCurrencyAction>("Strova::AddCurrencyAction")
        .Field("currencySystem", &AddCurrencyAction::currencySystem)
        .Operation("Add", &AddCurrencyAction::Add);
    r.Component<CollectCurrencyAction>("Strova::CollectCurrencyAction")
        .Field("coinService", &CollectCurrencyAction::coinService)
        .Required()
        .Operation("Add", &CollectCurrencyAction::Add);

    // Both references are required because Execute dereferences them before it touches the wallet.
    r.DataAsset<AddCurrencyCommand>("Strova::AddCurrencyCommand")
        .Field("currencyService", &AddCurrencyCommand::currencyService)
        .Required()
        .Field("onCurrencyChanged", &AddCurrencyCommand::onCurrencyChanged)
        .Required()
        .Operation("Execute", &AddCurrencyCommand::Execute);
    RegisterCoinsCommand<AddCoinsCommandSO>(r, "Strova::AddCoinsCommandSO");
    RegisterCoinsCommand<SetCoinsCommandSO>(r, "Strova::SetCoinsCommandSO");
}

}  // namespace Strova
