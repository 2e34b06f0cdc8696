/*
 * Covers the 2D, 3D and 4D float vectors and the integer ones, beginning with conversions checked
 * at compile time. The thresholds for equality, normalising and angles are probed just below and
 * just above their limits. Later tests follow movement over steps or frames and check that it
 * neither overshoots nor breaks down for zero or opposite vectors. Vector equality has a
 * tolerance, so exact results are compared one component at a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

using namespace Engine;

namespace {

// 2D widens to 3D implicitly; dropping z must be asked for.
static_assert(std::is_convertible_v<Vector2, Vector3>);
// Together with the next check this means the constructor is explicit: a 3D vector can be cut down
// to 2D with a cast, but not by passing it where a 2D one is expected.
static_assert(!std::is_convertible_v<Vector3, Vector2>);
static_assert(std::is_constructible_v<Vector2, Vector3>);
static_assert(std::is_convertible_v<Vector2Int, Vector2> && std::is_convertible_v<Vector3Int, Vector3>);

TEST(Vector, EqualityToleratesSquaredDistanceBelow1e10) {
    // 0.99e-5 squared is 9.8e-11, just under the limit, and 1.01e-5 squared is 1.02e-10, just
    // over.
    EXPECT_TRUE(Vector3(0, 0, 0) == Vector3(0.99e-5f, 0, 0));
    EXPECT_FALSE(Vector3(0, 0, 0) == Vector3(1.01e-5f, 0, 0));
    EXPECT_TRUE(Vector3(0, 0, 0) != Vector3(0, 0, 1.01e-5f));
    // Floats near 100 are about 7.6e-6 apart, so the two z values really differ, by one such step,
    // and still count as equal.
    EXPECT_TRUE(Vector3(100, 100, 100) == Vector3(100, 100, 100.000005f));
    EXPECT_TRUE(Vector2(1, 1) == Vector2(1, 1 + 0.99e-5f));
    EXPECT_FALSE(Vector2(1, 1) == Vector2(1, 1 + 1.01e-5f));
    EXPECT_FALSE(Vector3::positiveInfinity == Vector3::positiveInfinity);  // inf - inf is NaN
}

TEST(Vector, NormalisingLength1e5OrLessGivesZero) {
    struct Case {
        Vector3 v;
        bool unit;
    };
    // The second case is a 3-4-5 triangle of length 1e-5, so the limit applies to the length and
    // not to single components.
    const Case cases[] = {{{1e-5f, 0, 0}, false},       {{6e-6f, 8e-6f, 0}, false}, {{0, 0, 0}, false},
                          {{0, 1.001e-5f, 0}, true},     {{0, 0, -3}, true},          {{1e-3f, 2e-3f, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.v);
        Vector3 n = c.v.normalized();
        if (c.unit) {
            EXPECT_NEAR(n.magnitude(), 1.0f, 1e-6f);
        } else {
            // Comparing with a zero vector would let components up to about 1e-5 pass; these must
            // be exactly 0.
            EXPECT_EQ(n.x, 0.0f);
            EXPECT_EQ(n.y, 0.0f);
            EXPECT_EQ(n.z, 0.0f);
        }
        Vector2 n2 = Vector2(c.v.x, c.v.y).normalized();
        // The 2D rule has the same limit. (0, 0, -3) loses its z here, so its 2D form has length 0
        // and must normalise to zero.
        EXPECT_EQ(n2.sqrMagnitude() == 0.0f, Vector2(c.v.x, c.v.y).magnitude() <= 1e-5f);
    }
    Vector3 m(0, 3, 4);
    m.Normalize();
    EXPECT_EQ(m, Vector3(0, 0.6f, 0.8f));
}

TEST(Vector, AngleIsZeroWhenTheProductOfLengthsIsBelow1e15) {
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::right), 0.0f);
    EXPECT_EQ(Vector3::Angle({1e-8f, 0, 0}, {0, 1e-8f, 0}), 0.0f);                 // product 1e-16
    EXPECT_FLOAT_EQ(Vector3::Angle({1e-7f, 0, 0}, {0, 1e-7f, 0}), 90.0f);          // product 1e-14
    EXPECT_EQ(Vector2::Angle(Vector2::zero, Vector2::up), 0.0f);
    // The cosine differs from -1 by only 5e-9, which a float cannot hold, so a float acos would
    // report a flat 180.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right, {-1, 1e-4f, 0}), 180.0f - 1e-4f * Mathf::Rad2Deg);
    // The same loss happens near 0, where acos would collapse this angle to nothing.
    EXPECT_NEAR(Vector3::Angle(Vector3::right, {1, 1e-6f, 0}), 1e-6f * Mathf::Rad2Deg, 1e-9f);
}

TEST(Vector, SignedAngleFollowsTheRotationConvention) {
    // +90 about up turns forward into right, so that turn is positive.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f);
    // Seen from the opposite axis the same turn runs the other way, so its sign flips.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::down), -90.0f);
    // The axis need not be perpendicular, only on the same side.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, {0.3f, 1, 0.2f}), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f);
    // Counter-clockwise is positive in 2D. This direction is 225 degrees round that way, which is
    // reported as -135.
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, {-1, -1}), -135.0f);
    // This fixes the handedness that the signs above depend on.
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
}

TEST(Vector, MoveTowardsStepsWithoutOvershoot) {
    // The distance is 5, so a step of 1 covers a fifth of (3, 4, 0).
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {3, 4, 0}, 1.0f), Vector3(0.6f, 0.8f, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {3, 4, 0}, 5.0f), Vector3(3, 4, 0));
    EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 0.0f), Vector3(1, 1, 1));  // no 0/0
    EXPECT_EQ(Vector2::MoveTowards({1, 0}, {4, 0}, 2.0f), Vector2(3, 0));
}

TEST(Vector, RotateTowardsTurnsDirectionAndLengthSeparately) {
    const Vector3 current = Vector3::forward, target = Vector3::right * 3.0f;
    // The two limits are separate: the angle in radians, then the change in length. The length
    // goes from 1 to 2 on its way to 3 while the direction turns 45 degrees.
    Vector3 step = Vector3::RotateTowards(current, target, 45.0f * Mathf::Deg2Rad, 1.0f);
    EXPECT_FLOAT_EQ(step.magnitude(), 2.0f);
    EXPECT_NEAR(Vector3::Angle(step, Vector3::forward), 45.0f, 1e-4f);
    // Angle has no sign, so this confirms that the turn went towards the target.
    EXPECT_GT(step.x, 0.0f);
    EXPECT_EQ(Vector3::RotateTowards(current, target, 10.0f, 10.0f), target);
    // Turning away stops when opposite.
    Vector3 away = Vector3::RotateTowards(current, target, -10.0f, 0.0f);
    // Ten radians is more than a full turn, yet the result stops opposite the target. The zero
    // length limit keeps the length at 1.
    EXPECT_EQ(away, Vector3::left);
    // Opposite vectors still turn by the requested amount.
    Vector3 flip = Vector3::RotateTowards(Vector3::forward, Vector3::back, 90.0f * Mathf::Deg2Rad, 0.0f);
    // Opposite vectors define no plane to turn in, so only the size of the turn is checked, not
    // its direction.
    EXPECT_NEAR(Vector3::Angle(flip, Vector3::forward), 90.0f, 1e-4f);
    // A zero vector falls back to moving towards.
    EXPECT_EQ(Vector3::RotateTowards(Vector3::zero, target, 1.0f, 1.0f), Vector3(1, 0, 0));
}

TEST(Vector, SlerpClampedVersusUnclamped) {
    const Vector3 a = Vector3::right, b = Vector3::forward * 2.0f;
    Vector3 mid = Vector3::Slerp(a, b, 0.5f);
    // Length and angle are blended apart: halfway between 1 and 2 is 1.5, at 45 degrees.
    EXPECT_FLOAT_EQ(mid.magnitude(), 1.5f);
    EXPECT_NEAR(Vector3::Angle(mid, a), 45.0f, 1e-4f);
    EXPECT_EQ(Vector3::Slerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Slerp(a, b, -1.0f), a);
    // Twice the quarter turn ends on the far side, length extrapolated.
    EXPECT_EQ(Vector3::SlerpUnclamped(a, b, 2.0f), Vector3(-3, 0, 0));
    // Opposite vectors pass through a perpendicular.
    Vector3 half = Vector3::Slerp(Vector3::up, Vector3::down, 0.5f);
    // Up and down have many perpendiculars, so the test accepts whichever one is used as long as
    // the length holds.
    EXPECT_NEAR(Vector3::Dot(half, Vector3::up), 0.0f, 1e-6f);
    EXPECT_NEAR(half.magnitude(), 1.0f, 1e-6f);
}

TEST(Vector, ProjectionsAndReflection) {
    const Vector3 v(3, 4, 5);
    // The vector projected onto has length 2, so the dot product must be divided by its squared
    // length: 8 / 4 * 2 = 4.
    EXPECT_EQ(Vector3::Project(v, {0, 2, 0}), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::ProjectOnPlane(v, {0, 2, 0}), Vector3(3, 0, 5));
    // A zero vector gives a zero projection instead of 0 / 0.
    EXPECT_EQ(Vector3::Project(v, Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 0, 10}, 2.0f), Vector3(0, 0, 2));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 1, 0}, 2.0f), Vector3(0, 1, 0));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, 4}), Vector3(2, 6, 12));
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {2, 4, 3}), Vector3(1, 4, 3));
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
    // The axes include a long one and one almost along y, where a fixed helper axis for the cross
    // product would be nearly parallel.
    for (Vector3 axis : {Vector3::up, Vector3(1, 2, 3), Vector3(0, 0, -5), Vector3(1e-3f, 1, 1e-3f)}) {
        Vector3 p = Vector3::AnyPerpendicular(axis);
        EXPECT_NEAR(Vector3::Dot(p, axis.normalized()), 0.0f, 1e-6f) << axis;
        EXPECT_NEAR(p.magnitude(), 1.0f, 1e-6f) << axis;
    }
}

TEST(Vector, SmoothDampReachesTheTargetWithoutOvershoot) {
    Vector3 position = Vector3::zero, velocity = Vector3::zero;
    const Vector3 target(3, 0, 4);
    float closest = 5.0f;
    for (int frame = 0; frame < 300; ++frame) {
        // Velocity is carried from frame to frame through the reference; starting it afresh each
        // time would lose the speed built up so far.
        position = Vector3::SmoothDamp(position, target, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
        // The target is 5 from the start, so progress along that line beyond 5 would be an
        // overshoot.
        EXPECT_LE(Vector3::Dot(position, target.normalized()), 5.0f + 1e-5f) << frame;
        closest = std::min(closest, Vector3::Distance(position, target));
    }
    EXPECT_LT(closest, 1e-3f);
    // Arriving is not enough; the motion must also have come to rest.
    EXPECT_LT(velocity.magnitude(), 1e-2f);
    Vector2 p2 = Vector2::zero, v2 = Vector2::zero;
    p2 = Vector2::SmoothDamp(p2, {0, 10}, v2, 0.5f, 2.0f, 0.1f);
    EXPECT_GT(p2.y, 0.0f);
    EXPECT_LE(p2.y, 0.2f + 1e-6f);  // maxSpeed 2 for 0.1 s
}

TEST(Vector, OperatorsConversionsAndIndexing) {
    Vector3 v(1, 2);
    EXPECT_EQ(v.z, 0.0f);
    v += Vector3(1, 1, 1);
    v *= 2.0f;
    // (1, 2, 0) plus ones is (2, 3, 1), doubled to (4, 6, 2).
    EXPECT_EQ(v, Vector3(4, 6, 2));
    EXPECT_EQ(-v / 2.0f, Vector3(-2, -3, -1));
    EXPECT_EQ(0.5f * v - Vector3::one, Vector3(1, 2, 0));
    EXPECT_EQ(v[1], 6.0f);
    // Indexing returns a reference here, so the write reaches z.
    v[2] = 9.0f;
    EXPECT_EQ(v.z, 9.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(Vector2()[-1], std::out_of_range);
    Vector3 widened = Vector2(5, 6);
    EXPECT_EQ(widened, Vector3(5, 6, 0));
    EXPECT_EQ(static_cast<Vector2>(Vector3(7, 8, 9)), Vector2(7, 8));
    EXPECT_EQ(Vector3::FromGlm(Vector3(1, 2, 3).ToGlm()), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3::one, 2.0f), Vector3::one);
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 2.0f), Vector3(2, 2, 2));
    // The w component is dropped, not divided by.
    EXPECT_EQ(Vector3(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
}

TEST(VectorInt, ExactArithmeticHashingAndRounding) {
    Vector2Int a(2, -3);
    EXPECT_EQ(a + Vector2Int(1, 1), Vector2Int(3, -2));
    EXPECT_EQ(a - Vector2Int::one, Vector2Int(1, -4));
    EXPECT_EQ(a * 3, Vector2Int(6, -9));
    EXPECT_NE(a, Vector2Int(2, 3));
    EXPECT_EQ(Vector2(a), Vector2(2, -3));
    EXPECT_EQ(Vector3Int(1, 2, 3) * 2, Vector3Int(2, 4, 6));
    EXPECT_EQ(Vector3(Vector3Int(1, 2, 3)), Vector3(1, 2, 3));
    // Halves go to the even neighbour, so 2.5 gives 2 and -1.5 gives -2.
    EXPECT_EQ(Vector2Int::RoundToInt({2.5f, -1.5f}), Vector2Int(2, -2));
    // Flooring goes down, not towards zero, so -0.5 lands in cell -1.
    EXPECT_EQ(Vector3Int::FloorToInt({-0.5f, 0.5f, 1.0f}), Vector3Int(-1, 0, 1));
    EXPECT_FLOAT_EQ(Vector2Int::Distance({0, 0}, {3, 4}), 5.0f);
    // The set needs a hash that agrees with equality. The repeated cell must merge, while (0, 1)
    // and (1, 0) stay apart even if their hashes were to collide.
    std::unordered_set<Vector2Int> cells{{0, 1}, {1, 0}, {0, 1}};
    EXPECT_EQ(cells.size(), 2u);
    std::unordered_set<Vector3Int> cubes{{0, 1, 2}, {2, 1, 0}, {0, 1, 2}};
    EXPECT_EQ(cubes.size(), 2u);
}

}  // namespace
