// The fever bar's visibility and colours, and the step bar's one-time row.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "framework/presentation/HudBars.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;

namespace {
class FeverBarTest : public ::testing::Test {
protected:
    FeverBarTest() {
        auto* o = f.scene().CreateObject("Fever");
        slider = o->AddComponent<Engine::Slider>();
        image = o->AddComponent<Engine::Image>();
        image->color = Engine::Color::green;
        fever = o->AddComponent<FeverBarView>();
        fever->bar = slider;
        fever->barImage = image;
        fever->specialModeColor = Engine::Color::red;
        slider->setMaxValue(5);
        slider->setValue(3);
        f.RunFrame();
    }
    bool Shown() const { return fever->sceneObject()->activeSelf(); }

    Engine::Testing::EngineFixture f;
    Engine::Slider* slider = nullptr;
    Engine::Image* image = nullptr;
    FeverBarView* fever = nullptr;
};
}  // namespace

TEST_F(FeverBarTest, StartsHiddenAndEmptyAndShowsOnlyAboveZero) {
    EXPECT_FALSE(Shown());
    EXPECT_EQ(slider->maxValue(), 1.0f);
    EXPECT_EQ(slider->value(), 0.0f);
    struct Case {
        float value, shown;
        bool visible;
    };
    for (Case c : {Case{0.01f, 0.01f, true}, Case{0, 0, false}, Case{2, 1, true}, Case{-1, 0, false}}) {
        SCOPED_TRACE(c.value);
        fever->SetValue(c.value);
        EXPECT_EQ(slider->value(), c.shown);
        EXPECT_EQ(Shown(), c.visible);
    }
}

TEST_F(FeverBarTest, SpecialModeSwapsToItsColourAndBackToTheStartColour) {
    image->color = Engine::Color::blue;  // later changes are not the original
    fever->ActiveSpecialMode();
    EXPECT_EQ(image->color, Engine::Color::red);
    fever->DeactiveSpecialMode();
    EXPECT_EQ(image->color, Engine::Color::green);
}

namespace {
class StepBarTest : public ::testing::Test {
protected:
    StepBarTest() {
        step = std::make_unique<Engine::Template>("Step");
        step->root()->SetActive(false);
        step->root()->transform()->setLocalScale(Engine::Vector3(3, 3, 3));
        step->root()->AddComponent<StepItem>();
        auto* row = f.scene().CreateObject("Row");
        row->transform()->setPosition(Engine::Vector3(10, 0, 0));
        row->transform()->setLocalScale(Engine::Vector3(2, 2, 2));
        bar = f.scene().CreateObject("Bar")->AddComponent<StepBar>();
        bar->stepTemplate = step.get();
        bar->parent = row->transform();
    }
    StepItem* Item(int i) { return dynamic_cast<StepItem*>(bar->Steps()[static_cast<size_t>(i)]); }
    void Watch(int i) {
        Item(i)->onActive.AddListener([this, i] { trace.push_back("active " + std::to_string(i)); });
        Item(i)->onSelect.AddListener([this, i] { trace.push_back("select " + std::to_string(i)); });
    }

    Engine::Testing::EngineFixture f;
    std::unique_ptr<Engine::Template> step;
    StepBar* bar = nullptr;
    std::vector<std::string> trace;
};
}  // namespace

TEST_F(StepBarTest, SetupBuildsActiveChildrenOnceWithUnitLocalScale) {
    bar->Setup(3);
    bar->Setup(5);
    ASSERT_EQ(bar->Steps().size(), 3u);
    EXPECT_TRUE(bar->setup);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        StepItem* item = Item(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->transform()->parent(), bar->parent.Get());
        EXPECT_EQ(item->transform()->localScale(), Engine::Vector3(1, 1, 1));
        EXPECT_EQ(item->transform()->position(), Engine::Vector3(0, 0, 0));  // world position kept
        EXPECT_TRUE(item->sceneObject()->activeSelf());
        EXPECT_FALSE(item->IsActive());
    }
    EXPECT_EQ(bar->parent->childCount(), 3);
}

TEST_F(StepBarTest, ActiveRaisesEachStepOnceAndSelectLeavesTheFlag) {
    bar->Setup(3);
    for (int i = 0; i < 3; ++i) Watch(i);
    bar->Active(1);
    bar->Active(2);
    bar->Select(2);
    bar->Active(0);
    EXPECT_EQ(trace, (std::vector<std::string>{"active 0", "active 1", "select 2"}));
    EXPECT_TRUE(Item(1)->IsActive());
    EXPECT_FALSE(Item(2)->IsActive());
}

TEST_F(StepBarTest, AmountsAndIndicesOutsideTheRowAreErrors) {
    EXPECT_THROW(bar->Active(1), std::out_of_range);  // nothing built yet
    bar->Setup(2);
    Watch(0);
    EXPECT_THROW(bar->Active(3), std::out_of_range);
    EXPECT_TRUE(trace.empty());  // refused before any step was raised
    EXPECT_THROW(bar->Select(2), std::out_of_range);
    EXPECT_THROW(bar->Select(-1), std::out_of_range);
    Engine::DestroyImmediate(Item(1)->sceneObject());
    EXPECT_THROW(bar->Select(1), Engine::MissingReferenceError);
}

TEST_F(StepBarTest, GenericSetupCopiesAnyActionableComponent) {
    auto* original = f.scene().CreateObject("Original")->AddComponent<StepItem>();
    bar->Setup(original, 2);
    ASSERT_EQ(bar->Steps().size(), 2u);
    EXPECT_NE(Item(0), original);
    EXPECT_EQ(Item(1)->transform()->parent(), bar->parent.Get());
    bar->Setup(1);  // already built
    EXPECT_EQ(bar->Steps().size(), 2u);
}
