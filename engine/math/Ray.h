#pragma once
// A half-line. The constructors normalise the direction (a zero direction
// stays zero), so GetPoint(d) is d units along it.
#include <iosfwd>

#include "engine/math/Vector3.h"

namespace Engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward;

    Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction) : origin(origin), direction(direction.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Ray2D {
    Vector2 origin;
    Vector2 direction = Vector2::right;

    Ray2D() = default;
    Ray2D(const Vector2& origin, const Vector2& direction) : origin(origin), direction(direction.normalized()) {}

    Vector2 GetPoint(float distance) const { return origin + direction * distance; }
};

std::ostream& operator<<(std::ostream& os, const Ray& r);

}  // namespace Engine
