/*
 * Pins the scalar helpers where a simple implementation tends to slip: ties in rounding,
 * conversions out of range, empty ranges, angles that cross 360 and powers of two at the limits of
 * int. Fixed tables cover the exact cases, while the damping and noise tests run long loops and
 * track extremes to check overall behaviour. Damping carries a velocity from call to call; the
 * other helpers are checked from their arguments alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

using namespace Engine;

namespace {

TEST(Mathf, ConstantsMatchTheirDefinitions) {
    // This is the smallest positive subnormal float, not the gap between 1 and the next float, so
    // it is far too small to serve as a general tolerance.
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::Rad2Deg * Mathf::Deg2Rad, 1.0f);
    EXPECT_TRUE(std::isinf(Mathf::Infinity) && Mathf::Infinity > 0);
    EXPECT_TRUE(std::isinf(Mathf::NegativeInfinity) && Mathf::NegativeInfinity < 0);
}

TEST(Mathf, RoundSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float in, out;
    };
    // The last two kinds of input defeat floor(x + 0.5). 0.49999997 is the largest float below 0.5
    // and the sum rounds up to 1; at 8388609 floats are one apart, so the added half rounds to
    // 8388610.
    const Case cases[] = {{0.5f, 0.0f},  {1.5f, 2.0f},   {2.5f, 2.0f},   {3.5f, 4.0f},        {-0.5f, -0.0f},
                          {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.51f, 3.0f},  {0.49999997f, 0.0f}, {-3.7f, -4.0f},
                          {8388609.0f, 8388609.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::Round(c.in), c.out);
        // Zero and negative zero compare equal, so the sign bit needs its own check: -0.5 must
        // round to -0.
        EXPECT_EQ(std::signbit(Mathf::Round(c.in)), std::signbit(c.out));
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out));
    }
}

TEST(Mathf, IntConversionsSaturateInsteadOfOverflowing) {
    // Casting NaN or an out-of-range float to int is undefined in C++, so these inputs must be
    // handled before the cast.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    EXPECT_EQ(Mathf::FloorToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::CeilToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(Mathf::Infinity), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    // Negating INT_MIN does not fit in an int, so the result stops at INT_MAX.
    EXPECT_EQ(Mathf::Abs(INT_MIN), INT_MAX);
}

TEST(Mathf, ApproximatelyIsRelativeToTheLargerMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0f + 2e-6f));
    // The tolerance grows with the values: about 1e-6 at 1, but about 1 at a million, so 0.5
    // passes and 2 fails. Near zero it shrinks to a few multiples of Epsilon.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon * 7));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(Mathf, SmallHelpersAtTheirEdges) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.001f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    // Equal ends leave a range of zero width; the answer is 0 instead of a division by zero.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::Max({3.0f, -1.0f, 7.0f}), 7.0f);
    EXPECT_EQ(Mathf::Min({3, -1, 7}), -1);
    EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
    // 0.25 squared times (3 - 2 * 0.25) is 0.15625, scaled by 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
}

TEST(Mathf, AnglesWrapTheShortWay) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // Exactly half a turn could go either way; the positive sign is the rule.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 720.0f + 90.0f), 90.0f);
    // The result is 350 plus half of the 20 degree gap and is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // The step exceeds the gap, so the target comes back as given, not as 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
    // Negative input wraps up into the range, whereas fmod would return -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 2.5f), 0.0f);
    // The value climbs to 2 and then falls, so 3 is one unit into the way back.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(-0.5f, 2.0f), 0.5f);
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 3.0f), 1.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 0.25f), -0.25f);
}

TEST(Mathf, SmoothDampSettlesOnTheTargetWithoutOvershoot) {
    float value = 0.0f, velocity = 0.0f, highest = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        // Velocity is updated through the reference and must survive between frames. The loop
        // covers ten seconds, long against a smoothing time of 0.3.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        highest = std::max(highest, value);
    }
    EXPECT_LE(highest, 10.0f);
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    // A speed cap limits the first step.
    float capped = 0.0f, cappedVelocity = 0.0f;
    capped = Mathf::SmoothDamp(capped, 100.0f, cappedVelocity, 0.1f, 1.0f, 1.0f / 60.0f);
    EXPECT_LT(capped, 1.0f / 60.0f + 1e-6f);
}

TEST(Mathf, PowersOfTwo) {
    struct Case {
        int in, next, closest;
        bool isPow;
    };
    // 5 is nearer to 4 than to 8, while 6 is equally far from both and goes up. Zero and negatives
    // give 1. INT_MAX gives 2^30, the largest power of two an int holds, so here the next power is
    // below the input.
    const Case cases[] = {{0, 1, 1, false},   {1, 1, 1, true},      {3, 4, 4, false},   {5, 8, 4, false},
                          {6, 8, 8, false},   {64, 64, 64, true},   {-8, 1, 1, false},  {100, 128, 128, false},
                          {INT_MAX, 1 << 30, 1 << 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next);
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest);
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPow);
    }
}

TEST(Mathf, GammaCurveRoundTrips) {
    for (float v : {0.0f, 0.002f, 0.2f, 0.5f, 1.0f})
        EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f) << v;
    // This is the piecewise sRGB curve; a plain power of 2.2 would give about 0.2176 and fail.
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.21404f, 1e-4f);
}

TEST(Mathf, PerlinNoiseIsSmoothBoundedAndRepeatable) {
    float previous = Mathf::PerlinNoise(0.0f, 0.37f);
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 1; i < 2000; ++i) {
        float v = Mathf::PerlinNoise(i * 0.01f, 0.37f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // The samples are 0.01 apart and cross many whole numbers, so a jump between neighbouring
        // noise cells would be caught.
        EXPECT_LT(std::fabs(v - previous), 0.05f) << i;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        previous = v;
    }
    EXPECT_GT(highest - lowest, 0.3f);  // not flat
    EXPECT_EQ(Mathf::PerlinNoise(3.3f, -7.1f), Mathf::PerlinNoise(3.3f, -7.1f));
}

}  // namespace
