/*
 * Gives primitive shapes their boxes and creates objects that draw them. A fixed local box is
 * taken through the object's matrix, and the world result is cached per renderer.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"

namespace Engine {

Bounds LocalBoundsOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return {Vector3::zero, Vector3::one};
        case PrimitiveType::Capsule:
        // The pair is centre and full size, so height 2 spans y from -1 to 1.
        case PrimitiveType::Cylinder: return {Vector3::zero, {1, 2, 1}};
        case PrimitiveType::Cube: return {Vector3::zero, Vector3::one};
        case PrimitiveType::Plane: return {Vector3::zero, {10, 0, 10}};
        case PrimitiveType::Quad: return {Vector3::zero, {1, 1, 0}};
    }
    return {Vector3::zero, Vector3::one};
}

Bounds TransformBounds(const Bounds& local, const Transform& transform) {
    const Matrix4x4 m = transform.localToWorldMatrix();
    const Vector3 lo = local.min(), hi = local.max();
    // Starts as a zero-size box at corner 0, so the loop begins at 1 and the origin is not drawn
    // in by mistake.
    Bounds out(m.MultiplyPoint3x4(lo), Vector3::zero);
    for (int i = 1; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose hi for x, y and z: i = 5 gives (hi.x, lo.y, hi.z).
        const Vector3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        out.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return out;
}

Bounds MeshRenderer::localBounds() const { return LocalBoundsOf(mesh); }

Bounds MeshRenderer::bounds() const {
    // Recomputed only when the object (or a parent) moved or the shape changed.
    const uint64_t stamp = transform()->WorldStamp();
    if (!cacheValid_ || stamp != cachedStamp_ || cachedMesh_ != mesh) {
        cached_ = TransformBounds(localBounds(), *transform());
        cachedStamp_ = stamp;
        cachedMesh_ = mesh;
        cacheValid_ = true;
    }
    return cached_;
}

SceneObject* CreatePrimitive(PrimitiveType type, std::string name) {
    static constexpr const char* kNames[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    // Indexed by enum value, so kNames must keep PrimitiveType's order.
    if (name.empty()) name = kNames[static_cast<int>(type)];
    SceneObject* o = Scenes::CreateObject(std::move(name));
    o->AddComponent<MeshRenderer>()->mesh = type;
    return o;
}

}  // namespace Engine
