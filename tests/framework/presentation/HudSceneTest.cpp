// The HUD as authored in files: bound score updates, the wallet label and a
// claim that raises the step bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Core.h"
#include "engine/io/Project.h"
#include "tests/framework/ProjectRun.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/economy/Currency.h"
#include "framework/economy/CurrencyRegistration.h"
#include "framework/economy/Score.h"
#include "framework/movement/MovementRegistration.h"
#include "framework/presentation/HudBars.h"
#include "framework/presentation/HudRegistration.h"
#include "framework/presentation/HudViews.h"
#include "framework/utilities/UtilitiesRegistration.h"
#include "tests/framework/flow/FlowTestSupport.h"
#include "tests/support/SourceDir.h"

namespace {

using namespace Engine;

TEST(HudSceneTest, BoundViewsFollowTheScoreAndTheClaimFillsTheWalletAndTheSteps) {
    FlowTesting::FreshServices fresh;
    fresh.prefs().SetInt("_CURRENCY_", 10);
    TypeRegistry& r = TypeRegistry::Global();
    Strova::RegisterCurrencyTypes(r);
    Strova::RegisterUtilitiesTypes(r);
    Strova::RegisterMovementTypes(r);
    Strova::RegisterHudTypes(r);
    EXPECT_TRUE(r.Problems().empty()) << r.Problems().front();

    LogCapture log;
    const auto folder = StrovaTest::SourceDir() / "tests/framework/presentation/hud-data";
    auto run = FrameworkTesting::StartProject(folder, log);
    ASSERT_TRUE(run.app);
    Application* app = run.app.get();
    app->Run(1);

    auto* score = Scenes::FindFirst<Strova::ScoreDisplayView>();
    auto* wallet = Scenes::FindFirst<Strova::CurrencyDisplayView>();
    auto* steps = Scenes::FindFirst<Strova::StepBar>();
    ASSERT_TRUE(score && wallet && steps);
    EXPECT_EQ(score->textScore->text, "0");
    EXPECT_EQ(wallet->textCurrency->text, "10");
    Scenes::FindFirst<Strova::ScoreManager>()->Add(25);
    EXPECT_EQ(score->textScore->text, "25");

    steps->Setup(3);
    Assets::Find<Strova::CoinServiceSO>("Coins")->SetCoins(40);
    SceneObject* claim = Scenes::FindAll<Strova::ClaimButton>(true).at(0)->sceneObject();
    claim->SetActive(true);
    EXPECT_EQ(claim->GetComponent<Text>()->text, "120");
    claim->GetComponent<Button>()->Click();
    claim->GetComponent<Button>()->Click();
    EXPECT_EQ(fresh.prefs().GetInt("_CURRENCY_"), 130);
    EXPECT_TRUE(steps->Steps()[1]->IsActive());
    EXPECT_FALSE(steps->Steps()[2]->IsActive());

    app->Run(40);  // past the label's 0.5 s delay
    EXPECT_EQ(wallet->textCurrency->text, "130");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().back().text);
    run.app.reset();
    Assets::UnloadAll();
}

}  // namespace
