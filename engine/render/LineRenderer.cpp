/*
 * Stores a line's points and computes the box around them. Points are kept as given, and
 * useWorldSpace matters here only when bounds reads them. A bad index or count is logged and
 * changes nothing, so the line must be sized before SetPosition can write to it.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace Engine {

namespace {
void ReportIndex(const LineRenderer& line, const char* what, int index) {
    Log::Error(std::string("LineRenderer.") + what + " on '" + line.sceneObject()->name() + "': index " +
               std::to_string(index) + " is outside 0.." + std::to_string(line.positionCount() - 1) +
               "; raise positionCount first");
}
}  // namespace

void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        Log::Error("LineRenderer.positionCount on '" + sceneObject()->name() + "': " + std::to_string(count) +
                   " is negative; use 0 or more");
        return;
    }
    // Growing adds zero points at the end, shrinking drops the last ones, and the rest keep their
    // values.
    positions.resize(static_cast<size_t>(count), Vector3::zero);
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        ReportIndex(*this, "SetPosition", index);
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        ReportIndex(*this, "GetPosition", index);
        return Vector3::zero;
    }
    return positions[static_cast<size_t>(index)];
}

// Replaces the count as well as the points.
void LineRenderer::SetPositions(std::span<const Vector3> points) { positions.assign(points.begin(), points.end()); }

Bounds LineRenderer::bounds() const {
    // Without points there is no positions[0] to start from, so the box shrinks to the object's
    // position.
    if (positions.empty()) return {transform()->position(), Vector3::zero};
    const Transform* t = transform();
    auto world = [&](const Vector3& p) { return useWorldSpace ? p : t->TransformPoint(p); };
    Bounds box(world(positions[0]), Vector3::zero);
    for (size_t i = 1; i < positions.size(); ++i) box.Encapsulate(world(positions[i]));
    // So far the box covers only the centre line; the wider end sets the margin.
    box.Expand(Mathf::Max(startWidth, endWidth));
    return box;
}

}  // namespace Engine
