/*
 * Creates, combines, blends and decomposes rotations stored as x, y, z, w. Most work is done in
 * DQuat, a double copy, and rounded to float at the end; rotating a vector, RotateTowards' angle
 * and equality stay in float. q and -q are the same rotation, so blending, angles and equality
 * deal with the sign explicitly. Degenerate input such as a zero quaternion, axis or direction
 * falls back to the identity. Products apply the right-hand factor first, and neither they nor
 * vector rotation normalise, so callers should pass unit quaternions there.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace Engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Double-precision working copy: Euler decomposition, look rotations and
// small angles lose too much in float.
struct DQuat {
    double x, y, z, w;

    static DQuat From(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
    Quaternion ToFloat() const { return {float(x), float(y), float(z), float(w)}; }

    double Norm() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    // A zero quaternion has no direction: the identity stands in.
    DQuat Normalized() const {
        double n = Norm();
        // Written as a negated > so that a NaN length also ends up as the identity.
        if (!(n > 1e-30)) return {0, 0, 0, 1};
        return {x / n, y / n, z / n, w / n};
    }
};

// Hamilton product; the order matters, and the result is the rotation b followed by a.
DQuat Mul(const DQuat& a, const DQuat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

double DotD(const DQuat& a, const DQuat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// The axis must have unit length. A quaternion holds half the angle, so 90 degrees about +Y is (0,
// 0.707, 0, 0.707).
DQuat AxisRotation(double radians, double ax, double ay, double az) {
    double s = std::sin(radians * 0.5);
    return {ax * s, ay * s, az * s, std::cos(radians * 0.5)};
}

// From an orthonormal basis (the images of +X, +Y, +Z), largest pivot first.
DQuat FromBasis(const double r[3], const double u[3], const double f[3]) {
    // Matrix m[row][col] with columns r, u, f.
    double m00 = r[0], m01 = u[0], m02 = f[0];
    double m10 = r[1], m11 = u[1], m12 = f[1];
    double m20 = r[2], m21 = u[2], m22 = f[2];
    double trace = m00 + m11 + m22;
    DQuat q;
    // Each branch divides by four times the component it solves first, so the choice keeps s well
    // above 0. trace equals 4w^2 - 1, so a positive trace means |w| is over 0.5. A half turn about
    // Y has diagonal (-1, 1, -1) and trace -1, takes the m11 branch with s = 4 and gives y = 1, w
    // = 0.
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

// Divides without a zero check; the callers in LookRotation and FromToRotation test the length
// beforehand.
void Normalize3(double v[3]) {
    double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    v[0] /= n;
    v[1] /= n;
    v[2] /= n;
}

// out must not be the same array as a or b, since it is written while they are still being read.
void Cross3(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Degrees wrapped into [0, 360) after rounding to float, without -0.
float WrapDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its input, so -30 needs a full turn added to give 330.
    if (d < 0.0) d += 360.0;
    // Adding +0 turns -0 into 0. A tiny negative angle such as -1e-9 becomes 360 when rounded to
    // float, which the next line folds to 0.
    float f = float(d) + 0.0f;
    return f >= 360.0f ? 0.0f : f;
}

DQuat SlerpUnclampedD(const DQuat& a, DQuat b, double t) {
    double dot = DotD(a, b);
    // Negating b leaves its rotation unchanged but takes the shorter arc. Both inputs must be unit
    // length for dot to be a cosine.
    if (dot < 0.0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    double wa, wb;
    if (dot > 0.9999995) {
        // Nearly the same rotation: sin(angle) would vanish, blend linearly.
        wa = 1.0 - t;
        wb = t;
    } else {
        // This is half the rotation angle between a and b. For rotations 90 degrees apart it is 45
        // degrees, and t = 0.5 gives both weights 0.541.
        double angle = std::acos(std::min(dot, 1.0));
        double s = std::sin(angle);
        wa = std::sin((1.0 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return DQuat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

}  // namespace

float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

float& Quaternion::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Quaternion index must be 0 to 3");
    }
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    DQuat qy = AxisRotation(y * kDegToRad, 0, 1, 0);
    DQuat qx = AxisRotation(x * kDegToRad, 1, 0, 0);
    DQuat qz = AxisRotation(z * kDegToRad, 0, 0, 1);
    // Turns about z first, then x, then y, all about fixed axes. eulerAngles takes apart this same
    // order, so the two must change together.
    return Mul(Mul(qy, qx), qz).ToFloat();
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    double ax = axis.x, ay = axis.y, az = axis.z;
    double n = std::sqrt(ax * ax + ay * ay + az * az);
    // The axis may have any length, but without a direction there is nothing to turn about.
    if (!(n > 1e-30)) return identity;
    return AxisRotation(degrees * kDegToRad, ax / n, ay / n, az / n).ToFloat();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    double f[3] = {forward.x, forward.y, forward.z};
    double fLength = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    if (fLength <= Vector3::kEpsilon) return identity;
    Normalize3(f);
    double u0[3] = {up.x, up.y, up.z};
    double r[3];
    // up x forward is +X in this left-handed setup: (0, 1, 0) x (0, 0, 1) = (1, 0, 0). Swapping
    // the operands would mirror the basis.
    Cross3(u0, f, r);
    double rLength = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    // f has unit length, so rLength is upLength times the sine of the angle between them.
    // Comparing the two makes the parallel test independent of how long up is.
    double upLength = std::sqrt(u0[0] * u0[0] + u0[1] * u0[1] + u0[2] * u0[2]);
    // Up parallel to forward (or zero) leaves no plane to keep +Y in.
    if (!(rLength > 1e-6 * upLength)) return FromToRotation(Vector3::forward, forward);
    Normalize3(r);
    double u[3];
    // The given up need not be perpendicular to forward, so the true one is rebuilt. r and f are
    // perpendicular unit vectors, so u needs no normalising.
    Cross3(f, r, u);
    return FromBasis(r, u, f).ToFloat();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    double a[3] = {from.x, from.y, from.z};
    double b[3] = {to.x, to.y, to.z};
    double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (!(la > 0.0) || !(lb > 0.0)) return identity;
    Normalize3(a);
    Normalize3(b);
    double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    // For opposite directions both a x b and 1 + a.b vanish, so the half-way form below has no
    // direction. Any perpendicular axis serves, and w = 0 makes it a half turn.
    if (dot < -1.0 + 1e-12) {
        Vector3 axis = Vector3::AnyPerpendicular(from);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-way quaternion: (a x b, 1 + a.b) normalised is the shortest arc.
    double c[3];
    Cross3(a, b, c);
    // From +X to +Y this is (0, 0, 1, 1) before normalising, a 90 degree turn about +Z.
    return DQuat{c[0], c[1], c[2], 1.0 + dot}.Normalized().ToFloat();
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Normalising first makes the dot product inside a true cosine.
    return SlerpUnclampedD(DQuat::From(a).Normalized(), DQuat::From(b).Normalized(), t).ToFloat();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Blends components and normalises, which follows the same arc as the slerp but not at an even
// angular speed.
Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    DQuat da = DQuat::From(a).Normalized(), db = DQuat::From(b).Normalized();
    // Flips b's weight when the quaternions lie in opposite halves, so that the blend goes the
    // shorter way.
    double sign = DotD(da, db) < 0.0 ? -1.0 : 1.0;
    double u = 1.0 - t, v = sign * t;
    return DQuat{da.x * u + db.x * v, da.y * u + db.y * v, da.z * u + db.z * v, da.w * u + db.w * v}
        .Normalized()
        .ToFloat();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    // The framework's movement rule, written once: rotations closer than
    // about 0.16 degrees snap to the target; otherwise an unclamped slerp by
    // the allowed share of the angle (the target itself once within reach).
    const float c = std::min(std::fabs(Dot(from, to)), 1.0f);
    if (c > 0.999999f) return to;
    // acos gives half the rotation angle in radians, hence the doubling and the factor to degrees.
    // The dot is taken on the inputs as given, so they must be unit length for the angle to be
    // right.
    const float angle = 2.0f * std::acos(c) * 57.29578f;
    if (angle == 0.0f) return to;
    // With 90 degrees to go and 30 allowed, t is 1/3. A negative allowance gives a negative t and
    // turns away from the target.
    const float t = std::min(1.0f, maxDegreesDelta / angle);
    if (t >= 1.0f) return to;
    return SlerpUnclamped(from, to, t);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // Angle of the relative rotation a^-1 * b; atan2 stays accurate where
    // acos of a dot near 1 would not.
    DQuat da = DQuat::From(a).Normalized(), db = DQuat::From(b).Normalized();
    // For a unit quaternion the inverse is just the negated vector part.
    DQuat rel = Mul({-da.x, -da.y, -da.z, da.w}, db);
    double s = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    // fabs treats rel and -rel alike, which keeps the result within 0 to 180 degrees.
    return float(2.0 * std::atan2(s, std::fabs(rel.w)) * kRadToDeg);
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    double n2 = double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
    if (!(n2 > 1e-30)) return identity;
    // Dividing by the squared length also inverts quaternions that are not unit length: (0, 0, 0,
    // 2) gives (0, 0, 0, 0.5).
    return {float(-q.x / n2), float(-q.y / n2), float(-q.z / n2), float(q.w / n2)};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    return DQuat::From(q).Normalized().ToFloat();
}

Vector3 Quaternion::eulerAngles() const {
    DQuat q = DQuat::From(*this).Normalized();
    // Rotation matrix entries of Ry * Rx * Rz that the angles come from.
    double r02 = 2.0 * (q.x * q.z + q.w * q.y);
    double r10 = 2.0 * (q.x * q.y + q.w * q.z);
    double r11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    double r12 = 2.0 * (q.y * q.z - q.w * q.x);
    double r22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
    // r10 and r11 are cos x times sin z and cos z, so this is |cos x|. Being non-negative, it
    // holds x within -90 to 90 degrees before wrapping, and atan2 stays accurate near the ends
    // where asin would not.
    double cosX = std::hypot(r10, r11);
    double ax = std::atan2(-r12, cosX);
    double ay, az;
    // Near x = +-90 degrees all four entries used here approach 0 and the angles would be noise.
    if (cosX > 1e-9) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {
        // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
        double r00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
        double r20 = 2.0 * (q.x * q.z - q.w * q.y);
        // With z fixed at 0, r00 is cos y and r20 is -sin y.
        ay = std::atan2(-r20, r00);
        az = 0.0;
    }
    return {WrapDegrees(ax * kRadToDeg), WrapDegrees(ay * kRadToDeg), WrapDegrees(az * kRadToDeg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    DQuat q = DQuat::From(*this).Normalized();
    double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // w keeps its sign here, so angles above 180 occur: w = -0.707 gives 270 degrees, not 90 about
    // the opposite axis.
    angle = float(2.0 * std::atan2(s, q.w) * kRadToDeg);
    // No rotation means no axis to divide out. Setting the angle to 0 also covers w = -1, which
    // would read as 360.
    if (s < 1e-12) {
        angle = 0.0f;
        axis = Vector3::right;
        return;
    }
    axis = {float(q.x / s), float(q.y / s), float(q.z / s)};
}

glm::quat Quaternion::ToGlm() const {
    // Filled by name, so the result does not depend on the argument order of GLM's constructor,
    // which takes w first.
    glm::quat q;
    q.x = x;
    q.y = y;
    q.z = z;
    q.w = w;
    return q;
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    // The product is not normalised, so rounding slowly changes the length over a long chain;
    // Normalize restores it.
    return Mul(DQuat::From(a), DQuat::From(b)).ToFloat();
}

Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + 2w(u x v) + 2u x (u x v), u the vector part.
    Vector3 u(q.x, q.y, q.z);
    // t holds 2(u x v), which both later terms share, so two cross products are enough and no
    // matrix is built.
    Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

bool operator==(const Quaternion& a, const Quaternion& b) {
    // fabs makes q and -q equal. The margin accepts unit rotations up to about 0.16 degrees apart,
    // so equality does not carry over a chain of small steps, and a zero quaternion does not equal
    // itself.
    return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace Engine
