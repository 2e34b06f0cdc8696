// The HUD types as files and bindings see them.
#include "framework/presentation/HudRegistration.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistration.h"
#include "framework/core/CoreRegistration.h"
#include "framework/economy/CurrencyRegistration.h"
#include "framework/economy/EconomyRegistration.h"
#include "framework/flow/FlowRegistration.h"
#include "framework/movement/MovementRegistration.h"
#include "framework/presentation/HudViews.h"
#include "framework/utilities/UtilitiesRegistration.h"
#include "framework/utilities/ValueState.h"
#include "tests/support/EngineFixture.h"

namespace {
class HudRegistrationTest : public ::testing::Test {
protected:
    HudRegistrationTest() {
        Engine::RegisterCoreTypes(registry);
        Engine::RegisterRenderTypes(registry);
        Engine::RegisterUiTypes(registry);
        Strova::RegisterCoreTypes(registry);
        Strova::RegisterFlowTypes(registry);
        Strova::RegisterEconomyTypes(registry);
        Strova::RegisterCurrencyTypes(registry);
        Strova::RegisterUtilitiesTypes(registry);
        Strova::RegisterMovementTypes(registry);
        Strova::RegisterHudTypes(registry);
    }
    Engine::TypeRegistry registry;
};
}  // namespace

TEST_F(HudRegistrationTest, EveryViewIsCreatableAndItsUsedReferencesAreRequired) {
    EXPECT_TRUE(registry.Problems().empty()) << registry.Problems().front();
    std::set<std::string> required;
    for (const char* name :
         {"ScoreDisplayView", "BestScoreDisplayView", "CurrencyDisplayView", "ClaimButton", "CoinsText", "CoinsTextView",
          "IntTextView", "IntTMPTextView", "LevelDisplayerView", "DistanceProgressBarView", "FeverBarView", "StepItem", "StepBar"}) {
        const Engine::TypeInfo* type = registry.Find(std::string("Strova::") + name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->CanCreate()) << name;
        for (const auto& field : type->ownFields())
            if (field->required) required.insert(std::string(name) + "." + field->name);
    }
    // Every reference a view uses without asking whether it is there.
    EXPECT_EQ(required,
              (std::set<std::string>{"BestScoreDisplayView.textScore", "ClaimButton.amount", "ClaimButton.coinService",
                                     "ClaimButton.currencyService", "ClaimButton.multiplierService",
                                     "CoinsText._coinServiceSO", "CoinsText._multiplierServiceSO", "CoinsText._textMesh",
                                     "CoinsTextView._coinService", "CoinsTextView._multiplierService",
                                     "CoinsTextView._textView", "CurrencyDisplayView.currencyService",
                                     "CurrencyDisplayView.textCurrency", "DistanceProgressBarView.slider",
                                     "FeverBarView.bar", "FeverBarView.barImage", "IntTMPTextView._text",
                                     "IntTextView._text", "LevelDisplayerView.curretValueValue",
                                     "LevelDisplayerView.textRenderer", "ScoreDisplayView.textScore",
                                     "StepBar.stepTemplate"}));
}

TEST_F(HudRegistrationTest, IntTextViewBindsBothSetTextForms) {
    Engine::Testing::EngineFixture f;
    auto* o = f.scene().CreateObject("Label");
    auto* view = o->AddComponent<Strova::IntTextView>();
    view->_text = o->AddComponent<Engine::Text>();
    auto* state = Engine::Assets::Create<Strova::IntValueStateSO>("State");
    state->SetValue(12);

    const auto ops = registry.Find("Strova::IntTextView")->FindOperations("SetText");
    ASSERT_EQ(ops.size(), 2u);
    for (const Engine::OperationInfo* op : ops) {
        if (op->arg.kind == Engine::ArgKind::Int) {
            op->invoke(*view, Engine::ArgValue::Int(4));
            EXPECT_EQ(view->_text->text, "4");
        } else {
            ASSERT_EQ(op->arg.kind, Engine::ArgKind::Reference);
            op->invoke(*view, Engine::ArgValue::Reference(state));
            EXPECT_EQ(view->_text->text, "12");
        }
    }
    Engine::Assets::UnloadAll();
}
