#include "framework/utilities/ValueState.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "tests/support/EngineFixture.h"

namespace {

using Strova::FloatValueStateSO;
using Strova::IntValueStateSO;

// Abstract base, sealed forms.
static_assert(!std::is_constructible_v<Strova::ValueState<int>>);
static_assert(std::is_final_v<IntValueStateSO> && std::is_final_v<FloatValueStateSO>);
static_assert(std::is_base_of_v<Engine::DataAsset, Strova::ValueState<float>>);

// One asset, many holders: what one writes, every other reads.
TEST(ValueStateTest, HoldersOfOneAssetShareItsValue) {
    Engine::Testing::EngineFixture f;
    auto* lives = Engine::Assets::Create<IntValueStateSO>("Lives");
    auto* speed = Engine::Assets::Create<FloatValueStateSO>("Speed");
    EXPECT_EQ(lives->Value(), 0);
    EXPECT_EQ(speed->Value(), 0.0f);

    lives->SetValue(3);
    speed->SetValue(2.5f);
    auto* otherHolder = Engine::Assets::Find<IntValueStateSO>("Lives");
    ASSERT_EQ(otherHolder, lives);
    EXPECT_EQ(otherHolder->Value(), 3);
    otherHolder->SetValue(otherHolder->Value() - 1);
    EXPECT_EQ(lives->Value(), 2);
    EXPECT_EQ(Engine::Assets::Find<FloatValueStateSO>("Speed")->Value(), 2.5f);
    // The int and float forms are different asset types.
    EXPECT_EQ(Engine::Assets::Find<FloatValueStateSO>("Lives"), nullptr);
}

}  // namespace
