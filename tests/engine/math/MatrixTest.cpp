/*
 * Checks how 4x4 matrices are composed, inverted, laid out and taken apart, and how they build
 * projections and views. One fixture supplies a matrix made from a known position, rotation and
 * scale, so results can be compared with the same work done on vectors and quaternions. The camera
 * tests then chain the pieces: a pose, its inverse as the view, and the projection applied after
 * the view.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/math/Matrix4x4.h"

using namespace Engine;

namespace {

// Compares element by element with an absolute tolerance and names the row and column that differ.
void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, float tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "row " << r << " col " << c;
}

// Members are initialised in the order they are declared, so m must stay below the three values it
// is built from. Each test gets a fresh fixture object.
class MatrixTrs : public ::testing::Test {
protected:
    const Vector3 position{1, -2, 3};
    const Quaternion rotation = Quaternion::Euler(30, -50, 20);
    // The scale is uneven on purpose: with a uniform one, swapping scale and rotation would give
    // the same matrix and go unnoticed.
    const Vector3 scale{2, 0.5f, 3};
    const Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
};

TEST_F(MatrixTrs, AppliesScaleThenRotationThenTranslation) {
    const Vector3 p(0.5f, 4, -1);
    EXPECT_EQ(m.MultiplyPoint3x4(p), position + rotation * Vector3::Scale(scale, p));
    // The bottom row is (0, 0, 0, 1), so w stays 1 and the perspective divide changes nothing.
    EXPECT_EQ(m.MultiplyPoint(p), m.MultiplyPoint3x4(p));
    ExpectNear(m, Matrix4x4::Translate(position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(scale), 1e-6f);
}

TEST_F(MatrixTrs, MultiplyVectorIgnoresTranslation) {
    const Vector3 v(1, 1, 1);
    EXPECT_EQ(m.MultiplyVector(v), rotation * Vector3::Scale(scale, v));
    EXPECT_EQ(m.MultiplyPoint(v) - m.MultiplyVector(v), position);
}

TEST_F(MatrixTrs, InverseRoundTrips) {
    ExpectNear(m.inverse() * m, Matrix4x4::identity, 1e-5f);
    ExpectNear(m * m.inverse(), Matrix4x4::identity, 1e-5f);
    const Vector3 p(7, -3, 0.25f);
    EXPECT_EQ(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p);
    EXPECT_EQ(m.inverse().MultiplyVector(m.MultiplyVector(p)), p);
    // Rotation has determinant 1 and translation adds nothing, leaving 2 * 0.5 * 3 = 3.
    EXPECT_NEAR(m.determinant(), scale.x * scale.y * scale.z, 1e-5f);
}

TEST_F(MatrixTrs, LayoutAndDecomposition) {
    // Column-major: translation is the last column, read as (row, col).
    EXPECT_EQ(m(0, 3), position.x);
    EXPECT_EQ(m(2, 3), position.z);
    EXPECT_EQ(m(3, 3), 1.0f);
    EXPECT_EQ(m.GetColumn(3), Vector4(position, 1.0f));
    EXPECT_EQ(m.GetRow(3), Vector4(0, 0, 0, 1));
    EXPECT_EQ(m.GetPosition(), position);
    EXPECT_EQ(m.GetRotation(), rotation);
    EXPECT_EQ(m.GetLossyScale(), scale);
    EXPECT_EQ(m.transpose().GetRow(3), m.GetColumn(3));
    // Four elements per column put row 0 of column 3 at index 3 * 4 + 0.
    EXPECT_EQ(m.data()[12], position.x);
    EXPECT_EQ(Matrix4x4::FromGlm(m.ToGlm()), m);
    Matrix4x4 copy = m;
    copy.SetColumn(3, Vector4(0, 0, 0, 1));
    EXPECT_EQ(copy.GetPosition(), Vector3::zero);
    copy.SetRow(0, Vector4(9, 9, 9, 9));
    // A row runs across the columns, so one written value is read back from a column other than
    // the first.
    EXPECT_EQ(copy(0, 2), 9.0f);
    EXPECT_THROW(m(4, 0), std::out_of_range);
    EXPECT_THROW(copy.SetColumn(-1, Vector4::zero), std::out_of_range);
}

TEST(Matrix, SingularInverseIsZero) {
    // Scaling y by 0 flattens space and the determinant is 0. The zero matrix signals this,
    // instead of infinities from a division.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero);
    EXPECT_EQ(Matrix4x4::zero.inverse(), Matrix4x4::zero);
    EXPECT_TRUE(Matrix4x4().isIdentity());
}

TEST(Matrix, PerspectiveLooksDownPlusZ) {
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, 1, 10);
    // The near plane maps to z = -1 and the far plane to +1, not to a 0 to 1 depth range.
    EXPECT_EQ(p.MultiplyPoint({0, 0, 1}), Vector3(0, 0, -1));
    EXPECT_EQ(p.MultiplyPoint({0, 0, 10}), Vector3(0, 0, 1));
    // 90 degrees vertical: the top edge at y == z; aspect 2 widens x.
    EXPECT_EQ(p.MultiplyPoint({10, 5, 5}), Vector3(1, 1, p.MultiplyPoint({0, 0, 5}).z));
    // Behind the camera w is negative.
    EXPECT_LT((p * Vector4(0, 0, -1, 1)).w, 0.0f);
}

TEST(Matrix, OrthoMapsTheBoxToClipSpace) {
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 20);
    // The near and far arguments are distances along +z, so 0.5 maps to -1 and 20 to 1.
    EXPECT_EQ(o.MultiplyPoint({-4, -2, 0.5f}), Vector3(-1, -1, -1));
    EXPECT_EQ(o.MultiplyPoint({4, 2, 20}), Vector3(1, 1, 1));
}

TEST(Matrix, LookAtPoseAndView) {
    // The offset is (3, 0, 4), of length 5, which is why the target later lands at z = 5 in view
    // space.
    const Vector3 eye(1, 2, -3), target(4, 2, 1);
    const Matrix4x4 pose = Matrix4x4::LookAt(eye, target);
    EXPECT_EQ(pose.GetPosition(), eye);
    EXPECT_EQ(pose.MultiplyVector(Vector3::forward), (target - eye).normalized());
    const Matrix4x4 view = Matrix4x4::LookAtView(eye, target);
    // The pose takes camera space to world space; the view must be its inverse.
    ExpectNear(view * pose, Matrix4x4::identity, 1e-5f);
    EXPECT_EQ(view.MultiplyPoint(target), Vector3(0, 0, 5));
    EXPECT_GT(view.MultiplyPoint(eye + Vector3::up).y, 0.0f);
    // The view feeds the projection: the target lands in the middle of the screen.
    const Vector3 ndc = Matrix4x4::Perspective(60, 1, 0.1f, 100).MultiplyPoint(view.MultiplyPoint(target));
    EXPECT_NEAR(ndc.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ndc.y, 0.0f, 1e-5f);
}

}  // namespace
