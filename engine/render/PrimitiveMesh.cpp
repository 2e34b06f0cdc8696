/*
 * Builds the primitive shapes as indexed triangles, all of them on the first request. Build drives
 * a Builder, which collects vertices and turns each triangle to agree with its vertex normals, so
 * normals must be right before a triangle is added. Flat shapes are made of Face rectangles; round
 * ones come from Revolve, which joins rings of vertices, with HalfSphereRings supplying the curved
 * parts and Disc the flat caps.
 */
#include "engine/render/PrimitiveMesh.h"

#include <array>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine {

namespace {

class Builder {
public:
    MeshData mesh;

    uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
        mesh.vertices.push_back({p, n, uv});
        return static_cast<uint32_t>(mesh.vertices.size() - 1);
    }
    // Winds the triangle outwards, whatever order the caller gave.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh.vertices;
        // The summed normals stand for the outward side. For the Quad shape, the corners a, b, c
        // give a face vector along +Z while the normals point to -Z, so the dot product is
        // negative and b and c change places.
        const Vector3 n = v[a].normal + v[b].normal + v[c].normal;
        const Vector3 face = Vector3::Cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (Vector3::Dot(face, n) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // The corners must follow the outline in order, since the split runs along the diagonal from a
    // to c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat rectangle: centre, two half-size edge vectors, outward normal.
    void Face(const Vector3& centre, const Vector3& u, const Vector3& v, const Vector3& n) {
        const uint32_t a = Vertex(centre - u - v, n, {0, 0});
        const uint32_t b = Vertex(centre + u - v, n, {1, 0});
        const uint32_t c = Vertex(centre + u + v, n, {1, 1});
        const uint32_t d = Vertex(centre - u + v, n, {0, 1});
        Quad(a, b, c, d);
    }
    // Rings of a surface of revolution around Y: each ring is (radius, y,
    // normal in the XY half-plane, v); consecutive rings are joined.
    struct Ring {
        float radius, y;
        Vector2 normal;
        float v;
    };
    // Each ring gets segments + 1 vertices. The last repeats the first position with a texture
    // coordinate of 1 instead of 0, so the texture does not run backwards across the closing
    // strip.
    void Revolve(const std::vector<Ring>& rings, int segments) {
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (const Ring& r : rings)
            for (int s = 0; s <= segments; ++s) {
                const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
                const float cx = std::cos(a), sz = std::sin(a);
                Vertex({r.radius * cx, r.y, r.radius * sz}, Vector3(r.normal.x * cx, r.normal.y, r.normal.x * sz).normalized(),
                       {static_cast<float>(s) / static_cast<float>(segments), r.v});
            }
        const uint32_t row = static_cast<uint32_t>(segments + 1);
        for (uint32_t i = 0; i + 1 < rings.size(); ++i)
            for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
                // a and b lie on ring i, d and c above them on ring i + 1. With 24 segments a row
                // is 25 long, so i = 1, s = 3 gives a = 28, b = 29, c = 54, d = 53, plus first.
                const uint32_t a = first + i * row + s, b = a + 1, c = a + row + 1, d = a + row;
                // Rings of radius zero (poles) give degenerate halves; skip those.
                if (rings[i].radius > 0) Triangle(a, b, c);
                // At a top pole c and d coincide, and at a bottom pole a and b do, so each strip
                // there keeps one triangle.
                if (rings[i + 1].radius > 0) Triangle(a, c, d);
            }
    }
    // A cap has its own rim vertices because its normals point along Y, while those of the side
    // point outwards.
    void Disc(float y, float radius, const Vector3& n, int segments) {
        const uint32_t centre = Vertex({0, y, 0}, n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n,
                   {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) Triangle(centre, first + s, first + s + 1);
    }
};

constexpr int kSegments = 24;
constexpr int kRings = 12;  // per half sphere

// Rings of a half sphere of radius r centred at height cy, from its equator
// to its pole (up: the top half).
void HalfSphereRings(std::vector<Builder::Ring>& out, float r, float cy, bool up, float v0, float v1) {
    for (int i = 0; i <= kRings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kRings);
        const float a = t * Mathf::PI * 0.5f;
        const float ny = up ? std::sin(a) : -std::sin(a);
        // For r = 0.5 and cy = 0.5 with up set, y runs from 0.5 at the equator to 1 at the pole,
        // and v from v0 to v1.
        out.push_back({r * std::cos(a), cy + r * ny, {std::cos(a), ny}, v0 + (v1 - v0) * t});
    }
}

MeshData Build(PrimitiveType type) {
    Builder b;
    switch (type) {
        case PrimitiveType::Cube:
            for (int axis = 0; axis < 3; ++axis)
                for (float sign : {-1.0f, 1.0f}) {
                    Vector3 n, u, v;
                    n[axis] = sign;
                    // The modulo picks the two other axes: for axis 2, u lies along x and v along
                    // y. Each face has four vertices of its own, 24 in all, which keeps the edges
                    // sharp.
                    u[(axis + 1) % 3] = 0.5f;
                    v[(axis + 2) % 3] = 0.5f;
                    b.Face(n * 0.5f, u, v, n);
                }
            break;
        case PrimitiveType::Sphere: {
            std::vector<Builder::Ring> rings;
            HalfSphereRings(rings, 0.5f, 0.0f, false, 0.5f, 0.0f);
            // The rings come equator first; reversing them lets the lower half run up from the
            // pole to meet the upper half.
            std::reverse(rings.begin(), rings.end());
            std::vector<Builder::Ring> top;
            HalfSphereRings(top, 0.5f, 0.0f, true, 0.5f, 1.0f);
            // Skips the top half's equator, which the lower half already ends with: 13 + 12 = 25
            // rings.
            rings.insert(rings.end(), top.begin() + 1, top.end());
            b.Revolve(rings, kSegments);
            break;
        }
        case PrimitiveType::Capsule: {
            std::vector<Builder::Ring> rings;
            HalfSphereRings(rings, 0.5f, -0.5f, false, 0.25f, 0.0f);
            std::reverse(rings.begin(), rings.end());
            std::vector<Builder::Ring> top;
            HalfSphereRings(top, 0.5f, 0.5f, true, 0.75f, 1.0f);
            // Both equators stay here, at y = -0.5 and 0.5; the strip between them is the straight
            // side, with v from 0.25 to 0.75.
            rings.insert(rings.end(), top.begin(), top.end());
            b.Revolve(rings, kSegments);
            break;
        }
        case PrimitiveType::Cylinder:
            b.Revolve({{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, kSegments);
            b.Disc(1.0f, 0.5f, Vector3::up, kSegments);
            b.Disc(-1.0f, 0.5f, Vector3::down, kSegments);
            break;
        case PrimitiveType::Plane: b.Face(Vector3::zero, {5, 0, 0}, {0, 0, 5}, Vector3::up); break;
        case PrimitiveType::Quad: b.Face(Vector3::zero, {0.5f, 0, 0}, {0, 0.5f, 0}, Vector3::back); break;
    }
    // b.mesh is a member, not a local variable, so without std::move it would be copied.
    return std::move(b.mesh);
}

}  // namespace

const MeshData& PrimitiveMesh(PrimitiveType type) {
    static auto* meshes = [] {
        auto* all = new std::array<MeshData, 6>();
        // Relies on PrimitiveType running from 0 to 5; a new shape needs a larger array and loop
        // as well as a case in Build.
        for (int i = 0; i < 6; ++i) (*all)[static_cast<size_t>(i)] = Build(static_cast<PrimitiveType>(i));
        return all;
    }();
    return (*meshes)[static_cast<size_t>(type)];
}

}  // namespace Engine
