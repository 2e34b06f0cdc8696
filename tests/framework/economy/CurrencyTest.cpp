// The wallet, the level's coins, and the components and commands that change them.
#include <any>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/reflect/TypeRegistry.h"
#include "framework/core/CoreRegistration.h"
#include "framework/economy/Currency.h"
#include "framework/economy/CurrencyActions.h"
#include "framework/economy/CurrencyRegistration.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using FlowTesting::FlowTest;
using FlowTesting::Trace;

// Checks the currency value type, the wallet and coin services, and the components and commands
// that change them. The wallet keeps its balance in the preferences and raises OnChange with the
// new and old values when a different one is set; a manager republishes this, and commands
// announce on a channel. Coins live in a separate service that leaves the stored balance alone.
// The fixture records each wallet change in operations, so a test can tell a real change from a
// mere announcement. The last test covers what the registry exposes.
TEST(CurrencyValueTest, ArithmeticWrapsAndDivisionTruncatesWithAZeroDivisorGivingZero) {
    struct Case {
        Currency got;
        int expected;
    };
    // Expected values follow 32-bit wrap-around: 65536 * 65536 is 2^32, whose low 32 bits are 0,
    // and INT_MAX + 1 lands on INT_MIN. Division rounds towards zero, so -7 / 2 is -3 rather than
    // -4.
    const Case cases[] = {
        {Currency(7) / 2, 3},
        {Currency(-7) / 2, -3},
        {Currency(7) / 0, 0},
        {Currency(7) / Currency(-2), -3},
        {Currency(INT_MIN) / -1, INT_MIN},  // the quotient that traps when computed directly
        {Currency(INT_MAX) + 1, INT_MIN},
        {Currency(INT_MIN) - Currency(1), INT_MAX},
        {Currency(65536) * 65536, 0},
        {Currency(6) * Currency(-7), -42},
        {Currency(5) - 8, -3},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got.value, cases[i].expected) << "case " << i;
}

// Equality has typed and boxed forms, and the boxed one also requires the held type to be
// Currency. Equal values must hash alike, whichever of GetHashCode and std::hash is asked.
TEST(CurrencyValueTest, EqualityHashAndText) {
    const Currency five = 5;
    EXPECT_TRUE(five == Currency(5));
    EXPECT_TRUE(five != Currency(6));
    EXPECT_TRUE(five.Equals(Currency(5)));
    EXPECT_TRUE(five.Equals(std::any(Currency(5))));
    EXPECT_FALSE(five.Equals(std::any(Currency(4))));
    EXPECT_FALSE(five.Equals(std::any(5))) << "a boxed int is not a Currency";
    EXPECT_FALSE(five.Equals(std::string("5")));
    EXPECT_EQ(five.GetHashCode(), Currency(5).GetHashCode());
    EXPECT_EQ(std::hash<Currency>{}(five), five.GetHashCode());
    EXPECT_EQ(Currency(-12).ToString(), "Currency: -12");
    EXPECT_EQ(CurrencyOperation(Currency(150), Currency(100)).Difference(), Currency(50));
    // INT_MIN - 1 wraps to INT_MAX, so a difference can have the opposite sign of the real change.
    EXPECT_EQ(CurrencyOperation(Currency(INT_MIN), Currency(1)).Difference().value, INT_MAX);
}

namespace {
class CurrencyTest : public FlowTest {
protected:
    void SetUp() override {
        wallet = Engine::Assets::Create<CurrencyServiceSO>("Wallet");
        coins = Engine::Assets::Create<CoinServiceSO>("Coins");
        channel = Engine::Assets::Create<IntEventSO>("CoinsChanged");
        // This listener stays for the whole test and accounts for one of the OnChange subscribers
        // counted later.
        wallet->OnChange.Add([this](CurrencyOperation op) {
            operations.push_back({op.current.value, op.old.value});
        });
    }

    // A scene with a CurrencyManager on the wallet, started.
    CurrencyManager* StartWithManager() {
        Start([this](Engine::Scene& s) {
            auto* o = s.CreateObject("Economy");
            o->AddComponent<CurrencyManager>()->currencyService = wallet;
            o->AddComponent<AddCurrencyAction>();
        });
        engine().RunFrame();
        return services().GetFromScene<CurrencyManager>();
    }

    CurrencyServiceSO* wallet = nullptr;
    CoinServiceSO* coins = nullptr;
    IntEventSO* channel = nullptr;
    std::vector<std::pair<int, int>> operations;  // (current, old) per wallet change
};
}  // namespace

// CurrentValue reads the preferences on each call, with 0 for a missing key. Setting 100 twice
// records one change, because the second call finds 100 already stored.
TEST_F(CurrencyTest, TheWalletIsTheStoredBalanceAndChangesOnlyOnADifferentValue) {
    EXPECT_FALSE(fresh_.prefs().HasKey("_CURRENCY_"));
    EXPECT_EQ(wallet->CurrentValue(), 0) << "fresh install";

    wallet->SetCurrent(100);
    wallet->SetCurrent(100);
    EXPECT_EQ(operations, (std::vector<std::pair<int, int>>{{100, 0}}));
    EXPECT_EQ(fresh_.prefs().GetInt("_CURRENCY_"), 100);

    // Nothing is cached: a write behind the wallet's back is what it reads.
    fresh_.prefs().SetInt("_CURRENCY_", 30);
    EXPECT_EQ(wallet->Current(), Currency(30));
    wallet->SetCurrent(-5);  // no lower bound
    // The old value is 30, read back from the store, and not the 100 last set through the wallet.
    EXPECT_EQ(operations.back(), (std::pair<int, int>{-5, 30}));

    // A wallet made in code and never enabled still has its store.
    CurrencyServiceSO loose;
    // A separate instance reads the same balance, since it is held under a key in the preferences
    // and not in the object.
    EXPECT_EQ(loose.CurrentValue(), -5);
}

// Add writes the wallet, whose OnChange makes the manager raise onChangeCurrency. 100 + 50 gives
// the operation (150, 100) and publishes 150; the action's -20 then publishes 130.
TEST_F(CurrencyTest, ManagerAddRaisesTheOperationAndRepublishesTheStoredBalance) {
    fresh_.prefs().SetInt("_CURRENCY_", 100);
    CurrencyManager* manager = StartWithManager();
    ASSERT_NE(manager, nullptr);
    std::vector<int> published;
    manager->onChangeCurrency.AddListener([&published](int v) { published.push_back(v); });

    manager->Add(50);
    EXPECT_EQ(operations, (std::vector<std::pair<int, int>>{{150, 100}}));
    EXPECT_EQ(published, std::vector<int>{150});
    EXPECT_EQ(manager->Current(), 150);

    // The scene's action forwards to it.
    engine().scene().objects()[0]->GetComponent<AddCurrencyAction>()->Add(-20);
    EXPECT_EQ(published, (std::vector<int>{150, 130}));

    // Adding 0 writes nothing, so nothing is republished.
    manager->Add(0);
    EXPECT_EQ(published.size(), 2u);

    // It listens only while it exists.
    ASSERT_EQ(wallet->OnChange.Count(), 2u);
    // The manager pointer dangles from here on, so the test goes on through the wallet and the
    // scene.
    Reload();
    EXPECT_EQ(wallet->OnChange.Count(), 2u) << "the old manager left, the new one joined";
    Engine::Destroy(engine().scene().objects()[0].get());
    // Destroy takes effect during the frame, and only then does the manager leave OnChange.
    engine().RunFrame();
    EXPECT_EQ(wallet->OnChange.Count(), 1u);
    wallet->SetCurrent(1);
    EXPECT_EQ(published, (std::vector<int>{150, 130}));
}

// With no manager in the scene the action drops the amount: no wallet write and no logged error.
TEST_F(CurrencyTest, AddCurrencyActionWithoutAManagerDoesNothing) {
    Start([](Engine::Scene& s) { s.CreateObject("Lonely")->AddComponent<AddCurrencyAction>(); });
    engine().RunFrame();
    engine().scene().objects()[0]->GetComponent<AddCurrencyAction>()->Add(10);
    EXPECT_EQ(wallet->CurrentValue(), 0);
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(log().Count(Engine::LogLevel::Error), 0u);
}

// The announcement does not depend on a change: 100 + 0 equals the stored 100, so OnChange stays
// quiet while the channel still gets 100. Adding 25 triggers both.
TEST_F(CurrencyTest, AddCurrencyCommandAnnouncesTheStoredBalanceEvenWhenNothingChanged) {
    Start(nullptr);
    fresh_.prefs().SetInt("_CURRENCY_", 100);
    auto* command = Engine::Assets::Create<AddCurrencyCommand>("AddCurrency");
    command->currencyService = wallet;
    command->onCurrencyChanged = channel;
    std::vector<int> announced;
    channel->Subscribe([&announced](int v) { announced.push_back(v); });

    command->Execute(0);
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(announced, std::vector<int>{100});

    command->Execute(25);
    EXPECT_EQ(operations, (std::vector<std::pair<int, int>>{{125, 100}}));
    EXPECT_EQ(announced, (std::vector<int>{100, 125}));

    // Without its channel it fails before touching the wallet.
    command->onCurrencyChanged = nullptr;
    EXPECT_THROW(command->Execute(5), Engine::MissingReferenceError);
    // 125 and not 130: the missing channel is noticed before the 5 is added.
    EXPECT_EQ(wallet->CurrentValue(), 125);
}

TEST_F(CurrencyTest, CoinCommandsStoreThenDispatchThenInvokeWithTheStoredCount) {
    Start(nullptr);
    auto* add = Engine::Assets::Create<AddCoinsCommandSO>("AddCoins");
    auto* set = Engine::Assets::Create<SetCoinsCommandSO>("SetCoins");
    Trace trace;
    // The list's type is spelled out because add and set are pointers to different classes, which
    // their common base brings together.
    for (Detail::CoinsCommand* c : std::initializer_list<Detail::CoinsCommand*>{add, set}) {
        c->coinService = coins;
        c->changeCoinsAmountEvent = channel;
        c->onExecute.AddListener([this, &trace](int v) {
            // Each entry pairs the announced value with the count stored at that moment, which
            // shows that storing comes first.
            trace.Add("event " + std::to_string(v) + " coins " + std::to_string(coins->Coins()));
        });
    }
    channel->Subscribe([this, &trace](int v) {
        trace.Add("channel " + std::to_string(v) + " coins " + std::to_string(coins->Coins()));
    });

    EXPECT_EQ(coins->Coins(), 0);
    // 0 + 7 is 7 and 7 - 10 is -3; the set command then replaces the count with 40 instead of
    // adding to it.
    add->Execute(7);
    add->Execute(-10);  // spends below zero
    set->Execute(40);
    EXPECT_EQ(trace.items, (std::vector<std::string>{
                               "channel 7 coins 7", "event 7 coins 7",
                               "channel -3 coins -3", "event -3 coins -3",
                               "channel 40 coins 40", "event 40 coins 40",
                           }));

    coins->SetCoins(INT_MAX);
    add->Execute(1);
    EXPECT_EQ(coins->Coins(), INT_MIN) << "wraps round";

    // Without its channel nothing changes.
    set->changeCoinsAmountEvent = nullptr;
    EXPECT_THROW(set->Execute(3), Engine::MissingReferenceError);
    EXPECT_EQ(coins->Coins(), INT_MIN);
}

TEST_F(CurrencyTest, CollectCurrencyActionCountsCoinsSilently) {
    Start([this](Engine::Scene& s) {
        s.CreateObject("Pickup")->AddComponent<CollectCurrencyAction>()->coinService = coins;
    });
    engine().RunFrame();
    // Turns an unexpected dispatch on the channel into a test failure.
    channel->Subscribe([](int) { ADD_FAILURE() << "no channel is raised"; });
    auto* collect = engine().scene().objects()[0]->GetComponent<CollectCurrencyAction>();
    collect->Add(3);
    collect->Add(3);
    EXPECT_EQ(coins->Coins(), 6);
    EXPECT_TRUE(operations.empty());
    // The key is still missing, so counting coins wrote no wallet balance.
    EXPECT_FALSE(fresh_.prefs().HasKey("_CURRENCY_"));
}

TEST(CurrencyRegistrationTest, TypesAreCompleteAndTheAuthoredReferencesRequired) {
    Engine::TypeRegistry r;
    Engine::RegisterCoreTypes(r);
    Strova::RegisterCoreTypes(r);
    Strova::RegisterCurrencyTypes(r);
    Strova::RegisterCurrencyTypes(r);  // a second run is harmless
    EXPECT_EQ(r.Problems(), std::vector<std::string>{});

    const std::pair<const char*, const char*> required[] = {
        {"Strova::AddCoinsCommandSO", "coinService"},      {"Strova::AddCoinsCommandSO", "changeCoinsAmountEvent"},
        {"Strova::SetCoinsCommandSO", "coinService"},      {"Strova::SetCoinsCommandSO", "changeCoinsAmountEvent"},
        {"Strova::AddCurrencyCommand", "currencyService"}, {"Strova::AddCurrencyCommand", "onCurrencyChanged"},
        {"Strova::CurrencyManager", "currencyService"},
    };
    for (auto [type, field] : required) {
        const Engine::TypeInfo* info = r.Find(type);
        // The lookups are asserted in turn, as the lines after them dereference the results.
        ASSERT_NE(info, nullptr) << type;
        ASSERT_NE(info->FindField(field), nullptr) << type << "." << field;
        EXPECT_TRUE(info->FindField(field)->required) << type << "." << field;
    }
    EXPECT_FALSE(r.Find("Strova::SetCoinsCommandSO")->FindField("onExecute")->required);
    EXPECT_FALSE(r.Find("Strova::AddCurrencyAction")->FindField("currencySystem")->required);

    const std::pair<const char*, const char*> operations[] = {
        {"Strova::CurrencyManager", "Add"},          {"Strova::AddCurrencyAction", "Add"},
        {"Strova::CollectCurrencyAction", "Add"},    {"Strova::AddCurrencyCommand", "Execute"},
        {"Strova::AddCoinsCommandSO", "Execute"},    {"Strova::SetCoinsCommandSO", "Execute"},
    };
    for (auto [type, name] : operations) {
        const auto ops = r.Find(type)->FindOperations(name);
        // Exactly one overload taking an int is expected, which leaves a lookup by name no choice
        // between overloads.
        ASSERT_EQ(ops.size(), 1u) << type;
        EXPECT_EQ(ops[0]->arg.kind, Engine::ArgKind::Int) << type;
    }
    for (const char* asset : {"Strova::CurrencyServiceSO", "Strova::CoinServiceSO"})
        EXPECT_TRUE(r.Find(asset)->CanCreate()) << asset;
}
