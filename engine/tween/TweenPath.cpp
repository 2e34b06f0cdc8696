// Path tweens: the sampled path through the way points and where a
// fraction of its length lies.
#include "engine/tween/TweenPool.h"

namespace Engine {

namespace TweenDetail {

// Interpolates from p[segment] to p[segment + 1], with the points on either side shaping the
// curve. At the ends of the path the missing neighbour is replaced by the nearest end point. Needs
// a non-empty `p` and a valid segment. With x values 0, 10, 20, segment 0 and t 0.5 the result is
// 4.375.
Vector3 CatmullRom(const std::vector<Vector3>& p, size_t segment, float t) {
    const size_t last = p.size() - 1;
    const Vector3& p1 = p[segment];
    const Vector3& p2 = p[std::min(segment + 1, last)];
    const Vector3& p0 = segment > 0 ? p[segment - 1] : p1;
    const Vector3& p3 = segment + 2 <= last ? p[segment + 2] : p2;
    // Returns the point itself, so rounding in the polynomial cannot shift the end of a segment.
    if (t == 1) return p2;
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// BuildPath lays out `lengths` with this count and PathAt uses it to get from a sample back to its
// segment, so a change of path type or resolution needs a new BuildPath.
int SamplesPerSegment(const Extra& x) { return x.pathType == PathType::Linear ? 1 : std::max(1, x.resolution); }

// Reads the way points, type, space and resolution, so these must be set first. `lengths` ends up
// with segments * samples + 1 running totals: three curved segments at resolution 10 give 31.
void BuildPath(Core& c, Extra& x) {
    Transform* t = TargetTransform(c);
    const Vector3 start = t ? (x.pathSpace == PathSpace::World ? t->position() : t->localPosition()) : Vector3::zero;
    x.path.points.clear();
    x.path.points.push_back(start);
    // A first way point equal to the start is skipped, which avoids an empty first segment. Later
    // duplicates are kept.
    for (size_t i = 0; i < x.path.wayPoints.size(); ++i)
        if (i > 0 || !(x.path.wayPoints[i] == start)) x.path.points.push_back(x.path.wayPoints[i]);
    x.path.lengths.clear();
    x.path.lengths.push_back(0);
    const int samples = SamplesPerSegment(x);
    for (size_t seg = 0; seg + 1 < x.path.points.size(); ++seg) {
        Vector3 prev = x.path.points[seg];
        for (int k = 1; k <= samples; ++k) {
            const Vector3 next = x.pathType == PathType::Linear
                                     ? x.path.points[seg + 1]
                                     : CatmullRom(x.path.points, seg, static_cast<float>(k) / static_cast<float>(samples));
            // Adds straight distances between samples, so a curve's length is an approximation
            // that improves with resolution.
            x.path.lengths.push_back(x.path.lengths.back() + Vector3::Distance(prev, next));
            prev = next;
        }
    }
}

// The point at a fraction of the path's length, in the path's own space.
Vector3 PathAt(const Extra& x, float fraction) {
    if (x.path.points.empty()) return Vector3::zero;
    // With a single point or no length there is nothing to divide by.
    if (x.path.points.size() == 1 || x.path.lengths.back() <= 0) return x.path.points.back();
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const float total = x.path.lengths.back();
    const float d = fraction * total;
    const size_t samples = x.path.lengths.size();
    // Finds the first sample beyond `d`; the interval starts one before it. With lengths 0, 2, 5
    // and fraction 0.5, d is 2.5, the search gives 2 and k becomes 1. At fraction 1 the search
    // runs off the end, and the clamp brings k back to the last interval.
    size_t k = static_cast<size_t>(std::upper_bound(x.path.lengths.begin(), x.path.lengths.end(), d) - x.path.lengths.begin());
    k = std::clamp<size_t>(k, 1, samples - 1) - 1;
    const float span = x.path.lengths[k + 1] - x.path.lengths[k];
    // Fraction 1 is forced to exactly 1 so that the path ends on its last point; an interval
    // without length gives 0 instead of a division by zero.
    const float local = fraction == 1 ? 1.0f : (span > 0 ? std::clamp((d - x.path.lengths[k]) / span, 0.0f, 1.0f) : 0.0f);
    if (x.pathType == PathType::Linear) return Mix(x.path.points[k], x.path.points[k + 1], local);
    const int per = SamplesPerSegment(x);
    const size_t seg = k / static_cast<size_t>(per);
    // With 10 samples per segment, k 23 and local 0.5 give segment 2 and t 0.35.
    const float t = (static_cast<float>(k % static_cast<size_t>(per)) + local) / static_cast<float>(per);
    return CatmullRom(x.path.points, seg, t);
}

// Gives a world position: local points go through the target's parent, if there is one. A stale id
// or another kind of tween gives zero.
Vector3 PathPoint(Id id, float fraction) {
    const Core* c = Resolve(id);
    if (!c || c->kind != Kind::Path) return Vector3::zero;
    const Extra& x = X(id.index);
    const Vector3 p = PathAt(x, fraction);
    if (x.pathSpace == PathSpace::World) return p;
    const Transform* t = TargetTransform(*c);
    const Transform* parent = t ? t->parent() : nullptr;
    return parent ? parent->TransformPoint(p) : p;
}

// Measured in the path's own space, so a parent's scale is not applied to a local path.
float PathLength(Id id) {
    const Core* c = Resolve(id);
    if (!c || c->kind != Kind::Path) return 0;
    const Extra& x = X(id.index);
    return x.path.lengths.empty() ? 0.0f : x.path.lengths.back();
}

}  // namespace TweenDetail

using namespace TweenDetail;

Tween Tween::Path(Transform* target, std::span<const Vector3> wayPoints, float duration, PathType type,
                  PathSpace space, int resolution) {
    // A path takes its end from its points, so `b` is just filled with zeros.
    const float none[4] = {0, 0, 0, 0};
    const Id id = MakeTransformTween(Kind::Path, target, none, duration, "Path");
    if (id.index == 0) return {};
    Extra& x = X(id.index);
    // Must come before the assign: Borrow lends a stashed buffer only while the slot's own has no
    // capacity.
    Borrow(P().pathStash, x.path);
    x.path.wayPoints.assign(wayPoints.begin(), wayPoints.end());
    x.pathType = type;
    x.pathSpace = space;
    x.resolution = std::max(1, resolution);
    BuildPath(C(id.index), x);
    return Tween(id);
}

}  // namespace Engine
