#pragma once
// A line drawn twice, typically a thin line over a wider outline: both
// renderers always show the same points, appended one at a time.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"

namespace Strova {

class OutlinedLine : public Engine::Component {
public:
    // Editor-set.
    Engine::Ref<Engine::LineRenderer> line;
    Engine::Ref<Engine::LineRenderer> outline;

    // Both renderers back to no points.
    void Reset();
    // Sets point index of both lines; index == the current point count
    // appends a point. A larger index is refused with an error and changes
    // nothing.
    void SetPosition(int index, const Engine::Vector3& position);
};

}  // namespace Strova
