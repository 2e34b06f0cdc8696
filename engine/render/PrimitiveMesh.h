#pragma once
// The primitive shapes as triangle lists, at the sizes MeshRenderer
// documents. Every triangle winds so that cross(b - a, c - a) points out of
// the shape (along its vertex normals); texture coordinates run 0..1.
#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

// Built once per shape and kept for the run.
const MeshData& PrimitiveMesh(PrimitiveType type);

}  // namespace Engine
