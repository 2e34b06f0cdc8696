// The distance bar: squared-distance progress toward the end point beside
// the target, reported every frame once loaded.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Slider.h"
#include "framework/movement/TransformData.h"
#include "framework/presentation/HudDistanceBar.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;

namespace {
class DistanceBarTest : public ::testing::Test {
protected:
    DistanceBarTest() {
        start = Point("Start", {0, 0, 0});
        target = Point("Target", {0, 0, 10});
        follow = Point("Follow", {0, 0, 0});
        auto* o = f.scene().CreateObject("Bar");
        o->SetActive(false);
        slider = o->AddComponent<Engine::Slider>();
        bar = o->AddComponent<DistanceProgressBarView>();
        bar->slider = slider;
        bar->_startPoint = Data("StartData", start);
        bar->_target = Data("TargetData", target);
        bar->_follow = Data("FollowData", follow);
        bar->_distanceOffset = 2;
        bar->_onChangeValue.AddListener([this](float v) { reported.push_back(v); });
    }
    ~DistanceBarTest() override { Engine::Assets::UnloadAll(); }

    Engine::Transform* Point(const char* name, Engine::Vector3 at) {
        auto* t = f.scene().CreateObject(name)->transform();
        t->setPosition(at);
        return t;
    }
    TransformDataSO* Data(const char* name, Engine::Transform* t) {
        auto* d = Engine::Assets::Create<TransformDataSO>(name);
        d->SetTransform(t);
        return d;
    }
    void Begin() {
        bar->sceneObject()->SetActive(true);
        f.RunFrame();
    }

    Engine::Testing::EngineFixture f;
    Engine::Transform *start, *target, *follow;
    Engine::Slider* slider = nullptr;
    DistanceProgressBarView* bar = nullptr;
    std::vector<float> reported;
};
}  // namespace

TEST_F(DistanceBarTest, FillsByTheRatioOfSquaredDistancesToTheEndPoint) {
    Begin();
    ASSERT_TRUE(bar->isLoaded);
    EXPECT_EQ(bar->targetPosition, Engine::Vector3(0, 0, 10));
    EXPECT_FLOAT_EQ(bar->distance, 64.0f);  // the end point is 2 short of the target
    struct Case {
        float z, value;
    };
    for (Case c : {Case{4, 0.75f}, Case{8, 1}, Case{-4, 0}, Case{9, 63.0f / 64.0f}}) {
        SCOPED_TRACE(c.z);
        follow->setPosition({0, 0, c.z});
        reported.clear();
        f.RunFrames(2);
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        EXPECT_EQ(reported, (std::vector<float>{slider->value(), slider->value()}));  // changed or not
    }
    // The target's position was fixed at loading.
    target->setPosition({0, 0, 100});
    follow->setPosition({0, 0, 4});
    f.RunFrame();
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
}

TEST_F(DistanceBarTest, WithoutAutoLoadItIdlesUntilLoaded) {
    bar->_autoLoad = false;
    slider->setValue(0.5f);
    Begin();
    f.RunFrames(2);
    EXPECT_FALSE(bar->isLoaded);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(slider->value(), 0.5f);

    follow->setPosition({0, 0, 4});
    bar->Load();
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(slider->maxValue(), 1.0f);
    f.RunFrame();
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);  // the span runs from the start point, not from the follower
}

TEST_F(DistanceBarTest, AStartOnTheEndPointGivesAFullOrEmptyBarInsteadOfNaN) {
    start->setPosition({0, 0, 8});
    Begin();
    EXPECT_EQ(bar->distance, 0.0f);
    EXPECT_EQ(slider->value(), 0.0f);
    follow->setPosition({0, 0, 8});
    f.RunFrame();
    EXPECT_EQ(slider->value(), 1.0f);
}

TEST_F(DistanceBarTest, AnAssetHoldingNoTransformFailsTheLoad) {
    static_cast<TransformDataSO*>(bar->_follow.Get())->SetTransform(nullptr);
    Begin();
    EXPECT_FALSE(bar->isLoaded);
    EXPECT_TRUE(f.log().Contains("FollowData holds no"));
}
