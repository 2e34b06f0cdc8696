// Animation curves: Hermite segments, wrap modes, presets, key editing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/AnimationCurve.h"

using namespace Engine;

namespace {

// The Hermite basis written out, independent of the implementation.
float Hermite(const Keyframe& a, const Keyframe& b, float t) {
    // Tangents are slopes per unit of time, while the basis works on s from 0 to 1, so both are
    // scaled by the segment length d. The two keys must lie at different times, because d is the
    // divisor.
    const float d = b.time - a.time, s = (t - a.time) / d;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * d * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * d * b.inTangent;
}

}  // namespace

TEST(AnimationCurve, HermiteAtAndBetweenKeys) {
    const Keyframe k0(0, 0, 0, 2), k1(1, 1, -1, 0), k2(3, 0.5f, 0.5f, 0);
    AnimationCurve c{k2, k0, k1};  // out of order on purpose
    ASSERT_EQ(c.length(), 3);
    // The keys went in as k2, k0, k1, so finding k0 first shows that construction sorts them by
    // time.
    EXPECT_EQ(c[0], k0);
    for (const Keyframe& k : {k0, k1, k2}) EXPECT_FLOAT_EQ(c.Evaluate(k.time), k.value);
    // Halfway, the values weigh 0.5 each and the tangents 0.125 and -0.125: 0.5 * 1 + 0.125 * 2 +
    // 0.125 * 1 = 0.875.
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.875f);  // worked by hand
    // Here s is 0.25: 0.84375 * 1 + 0.15625 * 0.5 - 0.046875 * 2 * 0.5 = 0.875. Without the factor
    // 2 the result would be about 0.898.
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 0.875f);  // the 2 s segment scales its tangents by 2
    for (float t : {0.1f, 0.3f, 0.77f}) EXPECT_FLOAT_EQ(c.Evaluate(t), Hermite(k0, k1, t)) << t;
    for (float t : {1.2f, 2.0f, 2.9f}) EXPECT_FLOAT_EQ(c.Evaluate(t), Hermite(k1, k2, t)) << t;
}

TEST(AnimationCurve, ClampOutsideTheKeysByDefault) {
    AnimationCurve c{Keyframe(1, 2), Keyframe(2, 5)};
    EXPECT_FLOAT_EQ(c.Evaluate(-10), 2);
    EXPECT_FLOAT_EQ(c.Evaluate(10), 5);
    // NaN compares false with any number, so it counts as neither before nor after the keys; the
    // curve still has to give the first key's value.
    EXPECT_FLOAT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0);
    EXPECT_FLOAT_EQ(AnimationCurve{Keyframe(4, 7)}.Evaluate(-1), 7);
}

TEST(AnimationCurve, LoopAndPingPongWrap) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 1);
    c.postWrapMode = CurveWrapMode::Loop;
    c.preWrapMode = CurveWrapMode::PingPong;
    // The keys span 2 s, so 2.5 lands at 0.5 in the next pass, where the line is at 0.25.
    EXPECT_FLOAT_EQ(c.Evaluate(2.5f), 0.25f);
    EXPECT_FLOAT_EQ(c.Evaluate(5.0f), 0.5f);
    // Reflection reads the curve at 0.5; looping would read it at 1.5 and give 0.75.
    EXPECT_FLOAT_EQ(c.Evaluate(-0.5f), 0.25f);  // bounced back from the start
    EXPECT_FLOAT_EQ(c.Evaluate(-3.0f), 0.5f);
    c.postWrapMode = CurveWrapMode::PingPong;
    // The second pass runs backwards, so 2.5 reads the curve at 1.5; under Loop the same time gave
    // 0.25.
    EXPECT_FLOAT_EQ(c.Evaluate(2.5f), 0.75f);
}

TEST(AnimationCurve, Presets) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.5f), 3);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // smoothstep
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    const AnimationCurve constant = AnimationCurve::Constant(0, 1, 3);
    for (float t : {-1.0f, 0.0f, 0.4f, 2.0f}) EXPECT_FLOAT_EQ(constant.Evaluate(t), 3);
    // A zero-length range makes one key rather than an infinite slope.
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).length(), 1);
}

TEST(AnimationCurve, StepsAndJumps) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite out tangent holds the value until the next key. It can't go through the Hermite
    // sum, where it would give infinity or NaN.
    AnimationCurve step{Keyframe(0, 1, 0, inf), Keyframe(1, 2)};
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 2);
    AnimationCurve jump;
    // SetKeys keeps two keys at time 1, which AddKey would refuse. The jump happens between them,
    // and their zero-length segment must not be divided by.
    jump.SetKeys({Keyframe(0, 0), Keyframe(1, 0), Keyframe(1, 5), Keyframe(2, 5)});
    EXPECT_FLOAT_EQ(jump.Evaluate(0.999f), 0);
    EXPECT_FLOAT_EQ(jump.Evaluate(1.5f), 5);
}

TEST(AnimationCurve, EditingKeysKeepsThemSorted) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    // The result is the index after sorting, so a key placed before the existing one also gets 0.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 99), -1);  // time taken
    EXPECT_EQ(c.AddKey(2, 20), 2);
    // Times 0, 1, 2 become 1, 2, 3, so the moved key ends up at index 2 and the old index is no
    // longer valid.
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 30)), 2);
    EXPECT_EQ(c[0].time, 1);
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 1)), -1);
    EXPECT_EQ(c.MoveKey(7, Keyframe(9, 1)), -1);
    EXPECT_TRUE(c.RemoveKey(1));
    EXPECT_FALSE(c.RemoveKey(5));
    EXPECT_EQ(c.length(), 2);
    EXPECT_FLOAT_EQ(c.Evaluate(3), 30);
}
