/*
 * Builds, reads and applies 4x4 transforms held as 16 floats in column order. Element, row and
 * column access goes through Index, while the affine paths address the array directly. Inverse,
 * determinant, transpose, products and projections are handed to GLM by ToGlm and FromGlm, which
 * rely on both sides sharing the same layout. Poses come from TRS, which LookAt reuses, and
 * LookAtView inverts such a pose without a general inverse.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

namespace Engine {

namespace {

int Index(int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 3)
        throw std::out_of_range("Matrix4x4 row and column must be 0 to 3");
    // Row 1, column 3 is element 13, the y translation.
    return column * 4 + row;
}

}  // namespace

float Matrix4x4::operator()(int row, int column) const { return m_[Index(row, column)]; }
float& Matrix4x4::operator()(int row, int column) { return m_[Index(row, column)]; }

Vector4 Matrix4x4::GetColumn(int index) const {
    // Index checks the column number and gives its first element in one step.
    int i = Index(0, index);
    return {m_[i], m_[i + 1], m_[i + 2], m_[i + 3]};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
    int i = Index(0, index);
    m_[i] = column.x;
    m_[i + 1] = column.y;
    m_[i + 2] = column.z;
    m_[i + 3] = column.w;
}

Vector4 Matrix4x4::GetRow(int index) const {
    // Elements of a row lie 4 apart, since a whole column sits between them.
    int i = Index(index, 0);
    return {m_[i], m_[i + 4], m_[i + 8], m_[i + 12]};
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
    int i = Index(index, 0);
    m_[i] = row.x;
    m_[i + 4] = row.y;
    m_[i + 8] = row.z;
    m_[i + 12] = row.w;
}

Quaternion Matrix4x4::GetRotation() const {
    // LookRotation normalises these columns, which removes scale. The x column is not read, so a
    // mirrored x axis does not show in the result.
    return Quaternion::LookRotation({m_[8], m_[9], m_[10]}, {m_[4], m_[5], m_[6]});
}

Vector3 Matrix4x4::GetLossyScale() const {
    // Lengths carry no sign: a scale of -2 comes back as 2.
    return {Vector3(m_[0], m_[1], m_[2]).magnitude(), Vector3(m_[4], m_[5], m_[6]).magnitude(),
            Vector3(m_[8], m_[9], m_[10]).magnitude()};
}

Matrix4x4 Matrix4x4::inverse() const {
    glm::mat4 m = ToGlm();
    float det = glm::determinant(m);
    // GLM divides by the determinant, so 0 or an overflowed value would fill the result with
    // infinities or NaN. Only an exact 0 counts as singular; nearly singular matrices are still
    // inverted.
    if (det == 0.0f || !std::isfinite(det)) return zero;
    return FromGlm(glm::inverse(m));
}

Matrix4x4 Matrix4x4::transpose() const { return FromGlm(glm::transpose(ToGlm())); }

float Matrix4x4::determinant() const { return glm::determinant(ToGlm()); }

bool Matrix4x4::isIdentity() const { return *this == identity; }

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    return Vector3(r.x, r.y, r.z) / r.w;
}

// Agrees with MultiplyPoint only when the bottom row is (0, 0, 0, 1); a projection matrix needs
// the other method.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m_[0] * p.x + m_[4] * p.y + m_[8] * p.z + m_[12], m_[1] * p.x + m_[5] * p.y + m_[9] * p.z + m_[13],
            m_[2] * p.x + m_[6] * p.y + m_[10] * p.z + m_[14]};
}

// Suits directions and offsets. Surface normals under uneven scale need the inverse transpose
// instead.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m_[0] * v.x + m_[4] * v.y + m_[8] * v.z, m_[1] * v.x + m_[5] * v.y + m_[9] * v.z,
            m_[2] * v.x + m_[6] * v.y + m_[10] * v.z};
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 m = Rotate(rotation);
    // Scaling whole columns equals multiplying by Scale on the right, so scale acts before
    // rotation. With scale 2, no rotation and position (5, 0, 0), the point (1, 0, 0) lands at x =
    // 7.
    for (int row = 0; row < 3; ++row) {
        m.m_[row] *= scale.x;
        m.m_[4 + row] *= scale.y;
        m.m_[8 + row] *= scale.z;
    }
    m.m_[12] = position.x;
    m.m_[13] = position.y;
    m.m_[14] = position.z;
    return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 m;
    m.m_[12] = v.x;
    m.m_[13] = v.y;
    m.m_[14] = v.z;
    return m;
}

// Expects a unit quaternion, as q * v does not normalise; other lengths would put distortion in
// the columns.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    // Columns are the images of the axes, so they follow q * v exactly.
    Vector3 r = q * Vector3::right, u = q * Vector3::up, f = q * Vector3::forward;
    return {Vector4(r, 0.0f), Vector4(u, 0.0f), Vector4(f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f)};
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 m;
    m.m_[0] = v.x;
    m.m_[5] = v.y;
    m.m_[10] = v.z;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    return FromGlm(glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect, zNear, zFar));
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    return FromGlm(glm::orthoLH_NO(left, right, bottom, top, zNear, zFar));
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::LookAtView(const Vector3& from, const Vector3& to, const Vector3& up) {
    // The inverse of a rigid pose: transposed rotation, rotated -position.
    Matrix4x4 pose = LookAt(from, to, up);
    // Transposing inverts the rotation only because LookAt uses scale one.
    Matrix4x4 view;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) view.m_[column * 4 + row] = pose.m_[row * 4 + column];
    // Needs the rotation filled in first. From (0, 0, -10) looking at the origin, the rotation is
    // the identity and t is (0, 0, 10), so the origin appears 10 units ahead.
    Vector3 t = view.MultiplyVector(-from);
    view.m_[12] = t.x;
    view.m_[13] = t.y;
    view.m_[14] = t.z;
    return view;
}

glm::mat4 Matrix4x4::ToGlm() const { return glm::make_mat4(m_); }

Matrix4x4 Matrix4x4::FromGlm(const glm::mat4& m) {
    Matrix4x4 result;
    // A straight copy works because GLM also stores its columns one after another.
    std::memcpy(result.m_, glm::value_ptr(m), sizeof(result.m_));
    return result;
}

// Plain float comparison: 0 equals -0, and a matrix holding NaN is not equal even to itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m_[i] != b.m_[i]) return false;
    return true;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) { return Matrix4x4::FromGlm(a.ToGlm() * b.ToGlm()); }

Vector4 operator*(const Matrix4x4& m, const Vector4& v) { return Vector4::FromGlm(m.ToGlm() * v.ToGlm()); }

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
    // Prints by row, as matrices are written on paper, although storage is by column.
    for (int row = 0; row < 4; ++row) os << (row ? "\n" : "") << m.GetRow(row);
    return os;
}

}  // namespace Engine
