/*
 * Fixes the rotation conventions the engine relies on, such as which way a positive angle turns
 * and the order of products and Euler angles, then checks construction, interpolation and
 * stepping. Quaternion equality accepts a small difference and treats q and -q as the same
 * rotation, so the tests add angle, length or component checks where that is too loose. Degenerate
 * input, such as zero axes, opposite vectors and identical rotations, must still give finite
 * results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using namespace Engine;

namespace {

// A zero divided by zero or an overflow in one component is enough to make this false.
bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The root of a quaternion's dot product with itself; a proper rotation has length 1.
float Length(const Quaternion& q) { return std::sqrt(Quaternion::Dot(q, q)); }

TEST(Quaternion, AxisConventions) {
    struct Case {
        const char* name;
        Quaternion rotation;
        Vector3 in, out;
    };
    // Positive turns follow the cycle x to y, y to z, z to x. That is why a turn about right sends
    // forward, which is +z, to down and not to up.
    const Case cases[] = {
        {"+90 about up: forward -> right", Quaternion::AngleAxis(90, Vector3::up), Vector3::forward, Vector3::right},
        {"+90 about up: right -> back", Quaternion::AngleAxis(90, Vector3::up), Vector3::right, Vector3::back},
        {"+90 about right: forward -> down", Quaternion::AngleAxis(90, Vector3::right), Vector3::forward,
         Vector3::down},
        {"+90 about forward: right -> up", Quaternion::AngleAxis(90, Vector3::forward), Vector3::right, Vector3::up},
        {"Euler y = 90 is the same turn", Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},
        {"-90 about down equals +90 about up", Quaternion::AngleAxis(-90, Vector3::down), Vector3::forward,
         Vector3::right},
        {"a zero axis is no rotation", Quaternion::AngleAxis(90, Vector3::zero), Vector3(1, 2, 3), Vector3(1, 2, 3)},
    };
    // The name is printed on failure, since the loop gives each case the same source line.
    for (const Case& c : cases) EXPECT_EQ(c.rotation * c.in, c.out) << c.name;
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst) {
    const Quaternion a = Quaternion::AngleAxis(90, Vector3::up), b = Quaternion::AngleAxis(90, Vector3::right);
    const Vector3 v(0.3f, -1.2f, 2.0f);
    EXPECT_EQ((a * b) * v, a * (b * v));
    EXPECT_EQ((a * b) * Vector3::forward, Vector3::down);  // b sends forward down; a leaves down alone
    // Swapped, a turns forward into right first, and b then leaves right alone because it is b's
    // own axis.
    EXPECT_EQ((b * a) * Vector3::forward, Vector3::right);
}

TEST(Quaternion, EulerOrderIsZThenXThenY) {
    // The triples include angles past a full turn and an x of 90, where the y and z turns share an
    // axis.
    const Vector3 triples[] = {{30, 40, 50}, {-75, 200, 10}, {90, 90, 0}, {10, -20, 370}};
    for (const Vector3& e : triples) {
        // The rightmost factor acts first, so reading the product from right to left gives z, x,
        // y.
        Quaternion composed =
            Quaternion::AngleAxis(e.y, Vector3::up) * Quaternion::AngleAxis(e.x, Vector3::right) *
            Quaternion::AngleAxis(e.z, Vector3::forward);
        EXPECT_EQ(Quaternion::Euler(e), composed) << e;
        EXPECT_EQ(Quaternion::Euler(e.x, e.y, e.z), composed) << e;
    }
    // Distinguishing cases: the wrong order lands elsewhere.
    EXPECT_EQ(Quaternion::Euler(90, 90, 0) * Vector3::forward, Vector3::down);
    // The z turn takes up to left, then the y turn takes left to forward.
    EXPECT_EQ(Quaternion::Euler(0, 90, 90) * Vector3::up, Vector3::forward);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in;
        Vector3 expected;    // read back, each in [0, 360)
        bool anglesDefined;  // false near gimbal lock: only the rotation must match
    };
    // Negative and large angles wrap: -740 + 3 * 360 = 340. At x = 90 only y - z matters, so (90,
    // 30, 20) reads back with y = 10 and z = 0. At x = -90 it is y + z, giving 50 and 0.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, true},
        {{30, 40, 50}, {30, 40, 50}, true},
        {{-30, -40, -50}, {330, 320, 310}, true},
        {{-30, 400, -50}, {330, 40, 310}, true},
        {{730, -740, 370}, {10, 340, 10}, true},
        {{120, 0, 0}, {60, 180, 180}, true},  // x beyond 90 reads back as the equivalent triple
        {{0, 180, 0}, {0, 180, 0}, true},
        {{0, 0, 359.5f}, {0, 0, 359.5f}, true},
        {{89.9f, 30, 20}, {89.9f, 30, 20}, true},
        {{-89.9f, 30, 20}, {270.1f, 30, 20}, true},
        {{90, 30, 20}, {90, 10, 0}, false},
        {{-90, 30, 20}, {270, 50, 0}, false},
        {{270, 15, -15}, {270, 0, 0}, false},
        {{450, 0, 0}, {90, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Euler" << c.in);
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The upper limit is strict, so an angle that rounds up to a full turn must come back
            // as 0.
            EXPECT_LT(e[i], 360.0f);
        }
        EXPECT_EQ(Quaternion::Euler(e), q) << "read back " << e;
        // Equality lets differences of around 0.05 degrees through, so this angle check is the
        // tighter one.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), q), 1e-3f);
        // DeltaAngle measures around the circle, so 359.9999 counts as close to 0. Near gimbal
        // lock x alone is compared, as y and z have no unique split there.
        if (c.anglesDefined)
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.expected[i]), 0.0f, 1e-3f) << i;
        else
            EXPECT_NEAR(Mathf::DeltaAngle(e.x, c.expected.x), 0.0f, 1e-3f);
    }
}

TEST(Quaternion, LookRotation) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    // A direction this short counts as zero and gives no rotation instead of amplified rounding
    // noise.
    EXPECT_EQ(Quaternion::LookRotation({1e-6f, 0, 0}), Quaternion::identity);
    EXPECT_EQ(Quaternion::LookRotation(Vector3::right), Quaternion::AngleAxis(90, Vector3::up));
    struct Case {
        Vector3 direction, upHint;
    };
    // Some hints are parallel to the direction, and one is zero. They leave the roll open, but the
    // result must still be a unit rotation that faces the right way.
    const Case cases[] = {{{1, 2, 3}, Vector3::up},  {{0, 0, -5}, Vector3::up},     {Vector3::up, Vector3::up},
                          {Vector3::down, Vector3::up}, {{-2, 0.5f, 1}, {1, 1, 0}}, {{0, 3, 0}, Vector3::zero}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.direction << " up " << c.upHint);
        Quaternion q = Quaternion::LookRotation(c.direction, c.upHint);
        EXPECT_NEAR(Length(q), 1.0f, 1e-6f);
        EXPECT_EQ(q * Vector3::forward, c.direction.normalized());
        Vector3 up = q * Vector3::up;
        // The cross product vanishes when hint and direction are parallel; there is then no
        // preferred up to check.
        if (Vector3::Cross(c.upHint, c.direction).sqrMagnitude() > 1e-6f) {
            // +Y lies in the plane of the hint and the direction, on the hint's side.
            EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.direction, c.upHint).normalized()), 0.0f, 1e-6f);
            // Lying in the right plane also allows an upside-down result; the sign rules that out.
            EXPECT_GT(Vector3::Dot(up, c.upHint), 0.0f);
        }
    }
}

TEST(Quaternion, FromToRotationTakesTheShortestArc) {
    // The vectors are not unit length, so scale must not matter. The last pair is about 0.011
    // degrees apart, where acos of a float dot product would lose the angle.
    const Vector3 pairs[][2] = {{Vector3::forward, Vector3::right}, {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 5, 0}, {0, 5, 1e-3f}}};
    for (const auto& p : pairs) {
        Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        EXPECT_EQ(q * p[0].normalized(), p[1].normalized()) << p[0] << " -> " << p[1];
        // Reaching the target alone would allow an extra twist around it. Matching the angle
        // between the vectors proves the arc is the shortest.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(p[0], p[1]), 1e-3f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up, Vector3::up), Quaternion::identity);
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(Quaternion, FromToRotationOfOppositeVectorsPicksAPerpendicularAxis) {
    // Opposite vectors have a zero cross product, so the axis cannot come from it and has to be
    // chosen some other way.
    const Vector3 directions[] = {Vector3::forward, Vector3::up, Vector3::right, {1, 2, 3}, {-0.2f, 0, 7}};
    for (const Vector3& d : directions) {
        Quaternion q = Quaternion::FromToRotation(d, -d);
        ASSERT_TRUE(IsFinite(q)) << d;
        EXPECT_NEAR(Length(q), 1.0f, 1e-6f) << d;
        EXPECT_EQ(q * d, -d) << d;
        // Many axes are valid here; repeated calls must settle on the same one.
        EXPECT_EQ(q, Quaternion::FromToRotation(d, -d)) << "deterministic";
    }
    // Turning round from forward is a turn about up.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::forward, Vector3::back), Quaternion::AngleAxis(180, Vector3::up));
}

TEST(Quaternion, RotateTowardsNearlyIdenticalRotationsIsStable) {
    const Quaternion base = Quaternion::Euler(10, 20, 30);
    // The targets are the same rotation, one a tiny turn away, the same one with its sign flipped,
    // and one slightly off unit length.
    const Quaternion targets[] = {base, Quaternion::Euler(10, 20, 30.0001f), Quaternion(-base.x, -base.y, -base.z, -base.w),
                                  Quaternion(base.x, base.y, base.z, base.w + 1e-7f)};
    for (const Quaternion& to : targets) {
        SCOPED_TRACE(::testing::Message() << to);
        for (float step : {0.0f, 1e-6f, 1.0f, 180.0f}) {
            Quaternion r = Quaternion::RotateTowards(base, to, step);
            ASSERT_TRUE(IsFinite(r)) << step;
            // Even a step of 0 passes, because start and target already lie within the equality
            // tolerance.
            EXPECT_EQ(r, to);
        }
        // Within reach: exactly the target, bit for bit.
        Quaternion r = Quaternion::RotateTowards(base, to, 1.0f);
        // Floats are compared exactly here, so the flipped target must come back with its own
        // sign, which quaternion equality would not notice.
        EXPECT_EQ(r.x, to.x);
        EXPECT_EQ(r.w, to.w);
    }
}

TEST(Quaternion, RotateTowardsStepsByTheGivenAngle) {
    const Quaternion from = Quaternion::identity, to = Quaternion::AngleAxis(100, Vector3::up);
    // The rotations are 100 degrees apart; a step of 30 leaves 70.
    Quaternion r = Quaternion::RotateTowards(from, to, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(from, r), 30.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(r, to), 70.0f, 1e-3f);
    EXPECT_EQ(r, Quaternion::AngleAxis(30, Vector3::up));
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 100.0f), to);
}

TEST(Quaternion, SlerpClampedVersusUnclamped) {
    const Quaternion a = Quaternion::identity, b = Quaternion::AngleAxis(90, Vector3::up);
    EXPECT_EQ(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up));
    EXPECT_EQ(Quaternion::Slerp(a, b, 1.5f), b);
    EXPECT_EQ(Quaternion::Slerp(a, b, -1.0f), a);
    // One and a half times 90 degrees continues past b to 135; the negative amount below turns
    // backwards from a.
    EXPECT_EQ(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::AngleAxis(135, Vector3::up));
    EXPECT_EQ(Quaternion::SlerpUnclamped(a, b, -0.5f), Quaternion::AngleAxis(-45, Vector3::up));
    // The shorter path is taken even when b is given with the other sign.
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    // The dot product of a and negB is negative. Without flipping one sign, the path would be the
    // 270 degree way round and its middle would be at -135.
    EXPECT_EQ(Quaternion::Slerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::up));
    EXPECT_EQ(Quaternion::Lerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::up));
    // Blending components cuts across the arc and comes out shorter than 1, so the result has to
    // be normalised.
    EXPECT_NEAR(Length(Quaternion::Lerp(a, b, 0.3f)), 1.0f, 1e-6f);
    EXPECT_EQ(Quaternion::Lerp(a, b, 7.0f), b);
    // Identical inputs: no division by sin(0).
    EXPECT_TRUE(IsFinite(Quaternion::Slerp(b, b, 0.3f)));
    EXPECT_EQ(Quaternion::Slerp(b, b, 0.3f), b);
}

TEST(Quaternion, AnglesInverseAndAngleAxis) {
    const Quaternion q = Quaternion::Euler(20, -70, 45);
    EXPECT_EQ(Quaternion::Inverse(q) * q, Quaternion::identity);
    EXPECT_EQ(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(170, Vector3::right)), 170.0f, 1e-3f);
    // A turn of 190 degrees is 170 the other way, and the smaller one is reported.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(190, Vector3::right)), 170.0f, 1e-3f);
    // Small angles stay accurate instead of collapsing to 0.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(0.01f, Vector3::up)), 0.01f, 1e-5f);
    float angle;
    Vector3 axis;
    Quaternion::AngleAxis(75, {0, 0, 2}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75.0f, 1e-4f);
    EXPECT_EQ(axis, Vector3::forward);
    // The identity has no axis of its own. An angle of 0 with the right axis stands in for it,
    // which avoids dividing by zero.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3::right);
}

TEST(Quaternion, EqualityMeansSameRotation) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));
    // One degree apart, the dot product falls short of 1 by about 4e-5. At the 0.05 degrees below,
    // the gap is about 1e-7 and counts as equal.
    EXPECT_NE(q, Quaternion::Euler(10, 20, 31));
    EXPECT_EQ(q, Quaternion::Euler(10, 20, 30.05f));  // within the dot tolerance
    EXPECT_EQ(Quaternion(), Quaternion::identity);
    // Four zeros hold no direction to scale, so the identity is the fallback.
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity);
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 3}), Quaternion::identity);
    EXPECT_EQ(Quaternion::FromGlm(q.ToGlm()), q);
    EXPECT_THROW(q[4], std::out_of_range);
}

}  // namespace
