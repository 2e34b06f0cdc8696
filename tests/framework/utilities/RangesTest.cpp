/*
 * Checks float and int ranges: random draws, Lerp and InverseLerp. Draws come from the engine's
 * shared random state, so each drawing test seeds it first, which makes the statistical bounds
 * repeatable. Float draws reach a tenth past max, while int draws include both ends exactly.
 * Interpolation clamps to the range and is done in floats for both types.
 */
#include "framework/utilities/Ranges.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>

#include "engine/core/Random.h"

namespace {

using Strova::FloatRange;
using Strova::IntRange;

constexpr int kDraws = 20000;

// The upper end is max + 0.1: FloatRange(1, 3) can give 3.05. Every tenth
// of [1, 3.1] is hit, nothing falls outside.
TEST(RangesTest, FloatGetRandomStaysInMinToMaxPlusATenthAndCoversIt) {
    Engine::Random::InitState(42);
    const FloatRange range(1.0f, 3.0f);
    // One bin per tenth of the 2.1 wide interval.
    int bins[21] = {};
    float lowest = 10.0f, highest = -10.0f;
    for (int i = 0; i < kDraws; ++i) {
        const float v = range.GetRandom();
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 3.1f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        // A draw of 1.25 lands in bin 2. The cap at 20 keeps a draw at the very top, 3.1, from
        // indexing past the array.
        ++bins[std::min(20, static_cast<int>((v - 1.0f) * 10.0f))];
    }
    // An even spread puts about 952 of the 20000 draws in each bin; the bound asks for more than
    // half of that, 476.
    for (int b = 0; b < 21; ++b) EXPECT_GT(bins[b], kDraws / 21 / 2) << "tenth " << b;
    EXPECT_LT(lowest, 1.001f);
    EXPECT_GT(highest, 3.099f);
}

TEST(RangesTest, FloatGetRandomOfTheWholeFloatRangeStaysInsideIt) {
    Engine::Random::InitState(3);
    // The width of this range is twice FLT_MAX, which is infinite as a float, so a plain min + t *
    // (max - min) would not stay finite.
    const FloatRange range(-FLT_MAX, FLT_MAX);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        const float v = range.GetRandom();
        ASSERT_TRUE(std::isfinite(v)) << v;
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RangesTest, FloatGetRandomOfAPointRangeReachesOnlyTheExtraTenth) {
    Engine::Random::InitState(7);
    const FloatRange range(2.0f, 2.0f);
    for (int i = 0; i < 1000; ++i) {
        const float v = range.GetRandom();
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 2.1f);
    }
}

struct IntDrawCase {
    int min, max;
};

// Both ends included, each value about equally often; ranges at the int
// limits must neither overflow nor collapse to one value.
TEST(RangesTest, IntGetRandomGivesEveryValueFromMinToMaxInclusive) {
    const IntDrawCase cases[] = {
        {1, 3}, {-2, 2}, {5, 5}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 2},
    };
    Engine::Random::InitState(1234);
    for (const auto& c : cases) {
        std::map<int, int> seen;
        for (int i = 0; i < kDraws; ++i) {
            const int v = IntRange(c.min, c.max).GetRandom();
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            ++seen[v];
        }
        // Each case spans few values, so this does not overflow even at the int limits: INT_MAX -
        // (INT_MAX - 2) + 1 is 3.
        const int count = c.max - c.min + 1;
        ASSERT_EQ(static_cast<int>(seen.size()), count) << c.min << ".." << c.max;
        // With three values the bound is 20000 / 3 * 3 / 4 = 4999 in integer arithmetic, against
        // about 6667 expected.
        for (const auto& [value, n] : seen) EXPECT_GT(n, kDraws / count * 3 / 4) << value;
    }
}

TEST(RangesTest, IntGetRandomOverTheWholeIntRangeReachesBothSigns) {
    Engine::Random::InitState(99);
    const IntRange all(INT_MIN, INT_MAX);
    int negative = 0;
    for (int i = 0; i < 1000; ++i) negative += all.GetRandom() < 0;
    EXPECT_GT(negative, 400);
    EXPECT_LT(negative, 600);
}

TEST(RangesTest, SameSeedGivesSameDraws) {
    Engine::Random::InitState(5);
    const float f = FloatRange(0, 100).GetRandom();
    const int n = IntRange(0, 1000000).GetRandom();
    // Reseeding rewinds the shared sequence, so the draws must be repeated in the same order to
    // match.
    Engine::Random::InitState(5);
    EXPECT_EQ(FloatRange(0, 100).GetRandom(), f);
    EXPECT_EQ(IntRange(0, 1000000).GetRandom(), n);
}

// Each row holds two separate checks on one range: t should give lerp, and position should give
// inverse.
struct LerpCase {
    float min, max;
    float t;
    float lerp;
    float position;
    float inverse;
};

TEST(RangesTest, FloatLerpAndInverseLerpClampToTheRange) {
    // Reversed ends work by the same formula: 10 + (0 - 10) * 0.25 is 7.5, and back again (7.5 -
    // 10) / (0 - 10) is 0.25.
    const LerpCase cases[] = {
        {0, 10, -1, 0, 15, 1},          // clamped at both ends
        {0, 10, 0.25f, 2.5f, 2.5f, 0.25f},
        {0, 10, 2, 10, -5, 0},
        {2, 2, 0.5f, 2, 5, 0},          // an empty range: InverseLerp is 0, not NaN
        {10, 0, 0.25f, 7.5f, 7.5f, 0.25f},  // reversed ends
        {-4, 4, 0.5f, 0, 2, 0.75f},
    };
    for (const auto& c : cases) {
        const FloatRange r(c.min, c.max);
        EXPECT_FLOAT_EQ(r.Lerp(c.t), c.lerp) << c.min << ".." << c.max << " t=" << c.t;
        EXPECT_FLOAT_EQ(r.InverseLerp(c.position), c.inverse) << c.min << ".." << c.max << " p=" << c.position;
    }
}

// Float arithmetic, not int: the midpoint of 0..3 is 1.5, and the span of
// the whole int range does not overflow.
TEST(RangesTest, IntLerpAndInverseLerpWorkInFloats) {
    const LerpCase cases[] = {
        {0, 3, 0.5f, 1.5f, 1, 1.0f / 3.0f},
        {1, 3, -2, 1, 4, 1},
        {4, 4, 1, 4, 9, 0},
        {0, 4, 1, 4, 1, 0.25f},
        {static_cast<float>(INT_MIN), static_cast<float>(INT_MAX), 1, 2147483648.0f, 0, 0.5f},
    };
    for (const auto& c : cases) {
        // INT_MAX becomes 2147483648 as a float, which no longer fits an int, so converting it
        // back would be undefined. The row that starts at INT_MIN therefore takes INT_MAX
        // directly.
        const IntRange r(static_cast<int>(c.min), c.min == INT_MIN ? INT_MAX : static_cast<int>(c.max));
        EXPECT_FLOAT_EQ(r.Lerp(c.t), c.lerp) << r.min << ".." << r.max << " t=" << c.t;
        EXPECT_FLOAT_EQ(r.InverseLerp(c.position), c.inverse) << r.min << ".." << r.max << " p=" << c.position;
    }
}

}  // namespace
