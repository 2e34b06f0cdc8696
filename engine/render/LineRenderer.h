#pragma once
// A line through a list of points, with a width and a colour that run from
// the first point to the last. Points are in world space unless
// useWorldSpace is off, in which case they move with the object.
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace Engine {

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white;
    Color endColor = Color::white;
    bool useWorldSpace = true;
    // Joins the last point back to the first.
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin; a negative count is refused.
    void setPositionCount(int count);
    // An index outside 0..positionCount-1 is refused with an error (raise
    // positionCount first).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::span<const Vector3> points);

    // Both ends.
    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColor(const Color& color) { startColor = endColor = color; }

    Bounds bounds() const override;
};

}  // namespace Engine
