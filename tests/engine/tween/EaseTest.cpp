// The easing set and the tween enums as files name them.
#include <gtest/gtest.h>

#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenRegistration.h"

using namespace Engine;

namespace {
// Eases that leave the range 0 to 1 on the way; the sweep below demands a visible excursion from
// them.
bool Overshoots(Ease e) {
    return e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack || e == Ease::InElastic ||
           e == Ease::OutElastic || e == Ease::InOutElastic;
}
// Relies on the enum order: Linear, then families of three as In, Out, InOut. Value 3 gives (3 -
// 1) % 3 == 2 and counts as in-out, value 1 gives 0 and does not. An ease inserted out of this
// pattern breaks the check.
bool IsInOut(Ease e) { return e != Ease::Linear && (static_cast<int>(e) - 1) % 3 == 2; }
}  // namespace

TEST(Ease, EveryEaseRunsFromZeroToOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(ToString(e));
        // The ends are compared exactly, without tolerance, and times outside 0 to 1 are clamped
        // to them.
        EXPECT_EQ(EvaluateEase(e, 0), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1), 1.0f);
        EXPECT_EQ(EvaluateEase(e, -3), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 7), 1.0f);
        float previous = 0, lowest = 0, highest = 1;
        bool monotone = true;
        for (int k = 1; k < 200; ++k) {
            const float v = EvaluateEase(e, k / 200.0f);
            // The small tolerance absorbs float rounding between neighbouring samples.
            monotone = monotone && v >= previous - 1e-6f;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            previous = v;
        }
        if (Overshoots(e)) {
            EXPECT_TRUE(lowest < -0.01f || highest > 1.01f);
        } else if (e != Ease::InBounce && e != Ease::OutBounce && e != Ease::InOutBounce) {
            EXPECT_TRUE(monotone);
        }
        if (IsInOut(e)) {
            // In-out curves are symmetric about their centre: the value at 0.9 must be 1 minus the
            // value at 0.1.
            for (float t : {0.1f, 0.3f, 0.45f}) EXPECT_NEAR(EvaluateEase(e, 1 - t), 1 - EvaluateEase(e, t), 1e-5f);
        }
        Ease parsed;
        ASSERT_TRUE(ParseEase(ToString(e), parsed));
        EXPECT_EQ(parsed, e);
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t, value;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f}, {Ease::InOutSine, 0.5f, 0.5f},     {Ease::OutSine, 1 / 3.0f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},   {Ease::OutCirc, 0.5f, 0.8660254f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
    };
    // The values follow from the formulas: InCubic is 0.5 cubed, 0.125, and OutCubic its mirror, 1
    // - 0.125 = 0.875. OutSine at a third is the sine of 30 degrees.
    for (const Case& c : cases) EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.value, 1e-5f) << ToString(c.ease);
    // Back: the overshoot parameter sets the depth of the dip.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f, {3.0f, 0}), EvaluateEase(Ease::InBack, 0.3f));
    Ease unknown = Ease::Linear;
    EXPECT_FALSE(ParseEase("OutQuadratic", unknown));
}

TEST(Ease, RegisteredForFiles) {
    TypeRegistry r;
    RegisterTweenTypes(r);
    const TypeInfo* ease = r.Find("Engine::Ease");
    ASSERT_NE(ease, nullptr);
    ASSERT_EQ(ease->enumValues().size(), static_cast<size_t>(kEaseCount));
    // Files and ToString must agree on each name.
    for (const auto& v : ease->enumValues()) EXPECT_STREQ(ToString(static_cast<Ease>(v.value)), v.name.c_str());
    for (const char* name : {"Engine::UpdateMode", "Engine::LoopType", "Engine::PathType", "Engine::PathSpace"})
        EXPECT_NE(r.Find(name), nullptr) << name;
}
