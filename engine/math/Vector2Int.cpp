/*
 * Out-of-line members of the two integer vectors: checked indexing, lengths, component-wise picks,
 * float-to-grid conversion and printing. Lengths are computed by widening to the float vector
 * types, and the conversions from float apply one Mathf rule to each component. The 2D and 3D
 * versions mirror each other, so a change to one usually belongs in both.
 */
#include "engine/math/Vector2Int.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace Engine {

// The writable overload holds the range check; this one returns a copy of the component it
// selects.
int Vector2Int::operator[](int index) const { return const_cast<Vector2Int&>(*this)[index]; }

int& Vector2Int::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Vector2Int index must be 0 or 1");
    }
}

// Widening first means the squares are taken in float, so components too large for the int
// sqrMagnitude() still give a length.
float Vector2Int::magnitude() const { return Vector2(*this).magnitude(); }
// The subtraction is still done in int, so the difference of the two points must fit in an int.
float Vector2Int::Distance(const Vector2Int& a, const Vector2Int& b) { return (a - b).magnitude(); }
// Works per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2).
Vector2Int Vector2Int::Min(const Vector2Int& a, const Vector2Int& b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vector2Int Vector2Int::Max(const Vector2Int& a, const Vector2Int& b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
Vector2Int Vector2Int::FloorToInt(const Vector2& v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
Vector2Int Vector2Int::CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
// A tie goes to the even neighbour: (0.5, 1.5) becomes (0, 2).
Vector2Int Vector2Int::RoundToInt(const Vector2& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

int Vector3Int::operator[](int index) const { return const_cast<Vector3Int&>(*this)[index]; }

int& Vector3Int::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Vector3Int index must be 0, 1 or 2");
    }
}

float Vector3Int::magnitude() const { return Vector3(*this).magnitude(); }
float Vector3Int::Distance(const Vector3Int& a, const Vector3Int& b) { return (a - b).magnitude(); }

// Together with Max this gives the two corners of the box that spans both points.
Vector3Int Vector3Int::Min(const Vector3Int& a, const Vector3Int& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3Int Vector3Int::Max(const Vector3Int& a, const Vector3Int& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3Int Vector3Int::FloorToInt(const Vector3& v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
}

Vector3Int Vector3Int::CeilToInt(const Vector3& v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
}

Vector3Int Vector3Int::RoundToInt(const Vector3& v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
}

std::ostream& operator<<(std::ostream& os, const Vector2Int& v) { return os << '(' << v.x << ", " << v.y << ')'; }

std::ostream& operator<<(std::ostream& os, const Vector3Int& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace Engine
