/*
 * Carries the out-of-line part of a 4D vector: checked indexing, normalising, interpolation and
 * printing, with the const index sharing the mutable one's switch and Lerp sharing LerpUnclamped's
 * formula.
 */
#include "engine/math/Vector4.h"

#include <ostream>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace Engine {

// The cast only reuses the switch below; returning by value keeps the const vector unchanged.
float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

float& Vector4::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Vector4 index must be 0 to 3");
    }
}

Vector4 Vector4::normalized() const {
    float length = magnitude();
    // The threshold avoids dividing by a length near zero: (0, 0, 0, 2) gives (0, 0, 0, 1), while
    // a length of 1e-5 or less gives zero.
    return length > Vector3::kEpsilon ? *this / length : zero;
}

Vector4 Vector4::LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

std::ostream& operator<<(std::ostream& os, const Vector4& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

}  // namespace Engine
