// Economy views: what each shows when it is enabled or told, the wallet's
// delayed label, and the one-time claim.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Core.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/economy/Currency.h"
#include "framework/economy/Score.h"
#include "framework/flow/GameState.h"
#include "framework/presentation/HudViews.h"
#include "framework/utilities/ValueState.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using FlowTesting::FlowTest;

namespace {
class HudViewsTest : public FlowTest {
protected:
    HudViewsTest() {
        Start(nullptr);
        wallet = Engine::Assets::Create<CurrencyServiceSO>("Wallet");
        coins = Engine::Assets::Create<CoinServiceSO>("Coins");
        multiplier = Engine::Assets::Create<MultiplierServiceSO>("Multiplier");
    }
    ~HudViewsTest() override {
        engine_.reset();
        Engine::Assets::UnloadAll();
    }

    Engine::Text* Label(const std::string& name) {
        return engine().scene().CreateObject(name)->AddComponent<Engine::Text>();
    }
    // An inactive object, so that fields are set before creation and enabling.
    Engine::SceneObject* Inactive(const std::string& name) {
        auto* o = engine().scene().CreateObject(name);
        o->SetActive(false);
        return o;
    }
    void RunSeconds(float seconds) { engine().RunFrames(static_cast<int>(seconds * 60.0f)); }

    CurrencyServiceSO* wallet = nullptr;
    CoinServiceSO* coins = nullptr;
    MultiplierServiceSO* multiplier = nullptr;
};
}  // namespace

TEST_F(HudViewsTest, ScoreViewReadsTheScenesScoreWhenEnabledAndSkipsUnsetLabels) {
    auto* flow = engine().scene().CreateObject("Flow");
    flow->AddComponent<GameStateManager>();
    auto* score = flow->AddComponent<ScoreManager>();
    engine().RunFrame();
    score->Add(7);
    services().GetSingle<MultiplierService>()->SetMultiplier(3);

    auto* o = Inactive("Score");
    auto* full = o->AddComponent<ScoreDisplayView>();
    full->textScore = Label("score");
    full->multiplerScoreText = Label("multiplier");
    full->totalScoreText = Label("total");
    auto* bare = o->AddComponent<ScoreDisplayView>();
    bare->textScore = Label("bare");
    o->SetActive(true);
    EXPECT_EQ(full->textScore->text, "7");
    EXPECT_EQ(full->multiplerScoreText->text, "3x");
    EXPECT_EQ(full->totalScoreText->text, "21");
    EXPECT_EQ(bare->textScore->text, "7");
    EXPECT_EQ(full->scoreManager.Get(), score);

    // Shown again later: it reads again.
    score->Add(3);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(full->totalScoreText->text, "30");
}

TEST_F(HudViewsTest, ScoreViewWithoutAScoreManagerFailsItsEnableStep) {
    auto* o = Inactive("Score");
    auto* view = o->AddComponent<ScoreDisplayView>();
    view->textScore = Label("score");
    o->SetActive(true);
    EXPECT_EQ(view->textScore->text, "");
    EXPECT_TRUE(log().Contains("ScoreManager"));
}

TEST_F(HudViewsTest, UpdatesPunchTheViewAndANewPunchFinishesTheOldOne) {
    auto* o = Inactive("Best");
    auto* best = o->AddComponent<BestScoreDisplayView>();
    best->textScore = Label("best");
    fresh_.prefs().SetInt("BEST", 250);
    o->SetActive(true);
    EXPECT_EQ(best->textScore->text, "250");

    best->UpdateText(300);
    EXPECT_EQ(best->textScore->text, "300");
    engine().RunFrames(3);
    const Engine::Vector3 mid = o->transform()->localScale();
    EXPECT_GT(mid.x, 1.0f);
    EXPECT_FLOAT_EQ(mid.x, mid.y);
    EXPECT_FLOAT_EQ(mid.z, 1.0f);

    best->UpdateText(301);  // the running punch is completed back to scale 1 first
    EXPECT_EQ(Engine::Tween::KillTweensOf(o->transform()), 1);
    EXPECT_EQ(o->transform()->localScale(), Engine::Vector3(1, 1, 1));
    EXPECT_EQ(best->textScore->text, "301");
}

TEST_F(HudViewsTest, WalletViewShowsAChangeWhenTheDelayedPunchStartsAndLeavesTheWalletWhenDestroyed) {
    fresh_.prefs().SetInt("_CURRENCY_", 10);
    auto* o = Inactive("Wallet");
    auto* view = o->AddComponent<CurrencyDisplayView>();
    view->textCurrency = Label("wallet");
    view->currencyService = wallet;
    o->SetActive(true);
    engine().RunFrame();
    EXPECT_EQ(view->textCurrency->text, "10");
    EXPECT_EQ(wallet->OnChange.Count(), 1u);

    AddToWallet(*wallet, 5);
    RunSeconds(0.45f);
    EXPECT_EQ(view->textCurrency->text, "10");
    RunSeconds(0.1f);
    EXPECT_EQ(view->textCurrency->text, "15");

    // Two quick changes: the first is completed by the second, the last one stays.
    AddToWallet(*wallet, 1);
    AddToWallet(*wallet, 1);
    RunSeconds(0.6f);
    EXPECT_EQ(view->textCurrency->text, "17");

    Engine::Destroy(o);
    engine().RunFrame();
    EXPECT_EQ(wallet->OnChange.Count(), 0u);
    AddToWallet(*wallet, 1);  // no view left to reach
    RunSeconds(0.6f);
}

TEST_F(HudViewsTest, ClaimAddsCoinsTimesMultiplierToTheWalletOnce) {
    fresh_.prefs().SetInt("_CURRENCY_", 5);
    coins->SetCoins(40);
    multiplier->SetMultiplier(3);
    std::vector<int> wallets;
    wallet->OnChange.Add([&wallets](CurrencyOperation op) { wallets.push_back(op.current.value); });

    auto* o = Inactive("Claim");
    auto* button = o->AddComponent<Engine::Button>();
    auto* claim = o->AddComponent<ClaimButton>();
    claim->amount = Label("amount");
    claim->coinService = coins;
    claim->currencyService = wallet;
    claim->multiplierService = multiplier;
    int claims = 0;
    claim->onClaim.AddListener([&claims] { ++claims; });
    o->SetActive(true);
    EXPECT_EQ(claim->button.Get(), button);
    EXPECT_EQ(claim->amount->text, "120");

    button->Click();
    button->Click();
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(wallets, (std::vector<int>{125}));
    EXPECT_EQ(fresh_.prefs().GetInt("_CURRENCY_"), 125);
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(coins->Coins(), 40);
}

TEST_F(HudViewsTest, ClaimOfHugeCoinsSaturatesInsteadOfWrappingNegative) {
    coins->SetCoins(INT_MAX / 2);
    multiplier->SetMultiplier(3);
    auto* o = Inactive("Claim");
    o->AddComponent<Engine::Button>();
    auto* claim = o->AddComponent<ClaimButton>();
    claim->coinService = coins;
    claim->currencyService = wallet;
    claim->multiplierService = multiplier;
    o->SetActive(true);
    EXPECT_EQ(claim->Value(), INT_MAX);
}

TEST_F(HudViewsTest, CoinLabelsShowCoinsTimesTheMultiplier) {
    coins->SetCoins(12);
    multiplier->SetMultiplier(4);
    auto* o = Inactive("Coins");
    auto* plain = o->AddComponent<CoinsText>();
    plain->_textMesh = Label("plain");
    plain->_coinServiceSO = coins;
    auto* scaled = o->AddComponent<CoinsText>();
    scaled->_textMesh = Label("scaled");
    scaled->_coinServiceSO = coins;
    scaled->_multiplierServiceSO = multiplier;
    auto* numbers = o->AddComponent<IntTextView>();
    numbers->_text = Label("numbers");
    numbers->_prefix = "x";
    auto* view = o->AddComponent<CoinsTextView>();
    view->_coinService = coins;
    view->_multiplierService = multiplier;
    view->_textView = numbers;
    o->SetActive(true);
    EXPECT_EQ(plain->_textMesh->text, "12");
    EXPECT_EQ(scaled->_textMesh->text, "48");
    EXPECT_EQ(numbers->_text->text, "x48");
}

TEST_F(HudViewsTest, NumberLabelsFrameTheValue) {
    auto* o = engine().scene().CreateObject("Numbers");
    auto* view = o->AddComponent<IntTextView>();
    view->_text = Label("int");
    view->_prefix = "+";
    view->_offset = 1;
    view->_suffix = "$";
    view->SetText(5);
    EXPECT_EQ(view->_text->text, "+6$");
    auto* state = Engine::Assets::Create<IntValueStateSO>("Sales");
    state->SetValue(-4);
    view->SetText(state);
    EXPECT_EQ(view->_text->text, "+-3$");
    EXPECT_THROW(view->SetText(static_cast<IntValueStateSO*>(nullptr)), Engine::MissingReferenceError);

    auto* world = o->AddComponent<IntTMPTextView>();
    world->_text = Label("world");
    world->_text->worldSpace = true;
    world->_suffix = " pts";
    world->SetText(9);
    EXPECT_EQ(world->_text->text, "9 pts");
}

TEST_F(HudViewsTest, LevelLabelIsWrittenOnceOnCreation) {
    auto* level = Engine::Assets::Create<IntValueStateSO>("Level");
    level->SetValue(7);
    auto* o = Inactive("Level");
    auto* view = o->AddComponent<LevelDisplayerView>();
    view->curretValueValue = level;
    view->textRenderer = Label("level");
    o->SetActive(true);
    EXPECT_EQ(view->textRenderer->text, "Level 7");
    level->SetValue(8);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(view->textRenderer->text, "Level 7");
}
