/*
 * Axis tests for rectangles, plus the text output for both Rect and Ray. Each axis is first turned
 * into an ordered span, so a rectangle with negative width or height is tested like its positive
 * twin.
 */
#include "engine/math/Rect.h"

#include <algorithm>
#include <ostream>

#include "engine/math/Ray.h"

namespace Engine {

namespace {

struct Span {
    float min, max;
};

// Swaps the ends when length is negative: SpanOf(5, -3) gives {2, 5}.
Span SpanOf(float start, float length) { return {std::min(start, start + length), std::max(start, start + length)}; }

}  // namespace

bool Rect::Contains(const Vector2& point) const {
    Span sx = SpanOf(x, width), sy = SpanOf(y, height);
    return point.x >= sx.min && point.x < sx.max && point.y >= sy.min && point.y < sy.max;
}

// Strict comparisons leave out shared edges: spans 0 to 2 and 2 to 4 fail on 2 < 2.
bool Rect::Overlaps(const Rect& other) const {
    Span ax = SpanOf(x, width), ay = SpanOf(y, height);
    Span bx = SpanOf(other.x, other.width), by = SpanOf(other.y, other.height);
    return ax.min < bx.max && bx.min < ax.max && ay.min < by.max && by.min < ay.max;
}

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ')';
}

std::ostream& operator<<(std::ostream& os, const Ray& r) {
    return os << "Origin: " << r.origin << ", Dir: " << r.direction;
}

}  // namespace Engine
