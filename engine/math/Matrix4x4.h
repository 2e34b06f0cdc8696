#pragma once
// Column-major 4x4 matrix acting on column vectors (M * v). Projections are
// left-handed: view space looks down +Z, clip depth is -1..1 (OpenGL).
#include <iosfwd>

#include <glm/mat4x4.hpp>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Engine {

struct Matrix4x4 {
    // Default is the identity.
    constexpr Matrix4x4() : m_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m_{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static const Matrix4x4 identity, zero;

    // Out-of-range rows or columns throw std::out_of_range.
    float operator()(int row, int column) const;
    float& operator()(int row, int column);
    Vector4 GetColumn(int index) const;
    void SetColumn(int index, const Vector4& column);
    Vector4 GetRow(int index) const;
    void SetRow(int index, const Vector4& row);
    // 16 floats, column after column (ready for glUniformMatrix4fv).
    const float* data() const { return m_; }

    Vector3 GetPosition() const { return {m_[12], m_[13], m_[14]}; }
    // Rotation of a TRS matrix (from its z and y columns).
    Quaternion GetRotation() const;
    // Lengths of the first three columns.
    Vector3 GetLossyScale() const;

    // A singular matrix has no inverse: gives Matrix4x4::zero.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const;

    // Full transform with the perspective divide.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform (bottom row ignored): fast path for TRS matrices.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Upper 3x3 only: no translation.
    Vector3 MultiplyVector(const Vector3& v) const;

    // Translate * Rotate * Scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& v);
    // Vertical field of view in degrees; near and far are positive distances
    // along +Z.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The pose of an object at `from` whose +Z faces `to` (object to world).
    // Its inverse, LookAtView, is the matching view matrix.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up);
    static Matrix4x4 LookAtView(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up);

    glm::mat4 ToGlm() const;
    static Matrix4x4 FromGlm(const glm::mat4& m);

    // Exact, component by component.
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);

private:
    float m_[16];  // column-major: m_[column * 4 + row]
};

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{Vector4::zero, Vector4::zero, Vector4::zero, Vector4::zero};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, const Vector4& v);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace Engine
