#pragma once
// A renderer of one primitive shape, centred on its object, with the usual
// unit sizes: cube 1 x 1 x 1, sphere of diameter 1, capsule and cylinder of
// diameter 1 and height 2 (along Y), plane 10 x 10 (in XZ, facing +Y), quad
// 1 x 1 (in XY, facing -Z).
#include <cstdint>
#include <string>

#include "engine/render/Renderer.h"

namespace Engine {

class SceneObject;
class Transform;

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class MeshRenderer : public Renderer {
public:
    PrimitiveType mesh = PrimitiveType::Cube;

    // The shape's box in the object's own space.
    Bounds localBounds() const;
    Bounds bounds() const override;

private:
    mutable Bounds cached_;
    mutable uint64_t cachedStamp_ = 0;
    mutable PrimitiveType cachedMesh_ = PrimitiveType::Cube;
    mutable bool cacheValid_ = false;
};

Bounds LocalBoundsOf(PrimitiveType type);
// The eight corners of a local box, taken through a transform; the world box
// around them.
Bounds TransformBounds(const Bounds& local, const Transform& transform);

// A new object in the active scene with a MeshRenderer of that shape.
SceneObject* CreatePrimitive(PrimitiveType type, std::string name = {});

}  // namespace Engine
