/*
 * Converts points between world, viewport and screen space, builds the view and projection
 * matrices, and tests boxes against the view volume. World and screen points meet in viewport
 * space: the screen side adds or removes pixelRect, while the world side scales by HalfExtents.
 * Nothing is cached here, so each call works from the current fields, transform and screen size.
 * Enabled cameras sit in one shared list, filled by OnEnable and emptied by OnDisable, which main
 * searches.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace Engine {

namespace {
// Keeps a point on the camera plane from dividing by zero.
constexpr float kMinDepth = 1e-7f;

// Keeps the sign, so -1e-9 becomes -1e-7 and stays behind the camera; exactly 0 counts as in
// front.
float SafeDepth(float z) { return std::fabs(z) < kMinDepth ? (z < 0 ? -kMinDepth : kMinDepth) : z; }

// Scaling d with the normal leaves the plane in place and makes its value a distance: (3, 0, 4)
// with d 10 becomes (0.6, 0, 0.8) with d 2. The normal must not be zero.
Vector4 Plane(const Vector3& normal, float d) {
    const float len = normal.magnitude();
    return {normal.x / len, normal.y / len, normal.z / len, d / len};
}
}  // namespace

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vector4& p : planes) {
        const float s = p.x * box.center.x + p.y * box.center.y + p.z * box.center.z + p.w;
        const float r = std::fabs(p.x) * box.extents.x + std::fabs(p.y) * box.extents.y + std::fabs(p.z) * box.extents.z;
        // s is the centre's signed distance and r the box's reach along the normal, so s + r
        // belongs to the innermost corner. With s = -3 and r = 2 even that corner is outside.
        if (s + r < 0) return false;
    }
    return true;
}

bool Frustum::Contains(const Vector3& q) const {
    for (const Vector4& p : planes)
        if (p.x * q.x + p.y * q.y + p.z * q.z + p.w < 0) return false;
    return true;
}

LiveList<Camera>& Camera::all() {
    // Allocated once and not deleted, so a camera disabled during static destruction still finds
    // the list.
    static auto* list = new LiveList<Camera>();
    return *list;
}

Camera* Camera::main() {
    return all().FindFirst([](Camera* c) { return c->CompareTag(kMainCameraTag) && c->isActiveAndEnabled(); });
}

void Camera::OnEnable() {
    detail::InstallRenderSystem();
    all().Add(this);
}

void Camera::OnDisable() { all().Remove(this); }

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Clipped to the screen, as the viewer draws it.
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    // Edges are rounded rather than sizes, so neighbours sharing an edge leave no gap: at 1001
    // pixels an edge at 0.5 lands on 501 for both. The max turns a negative size into an empty
    // rect.
    return Rect::MinMaxRect(std::round(x0 * w), std::round(y0 * h), std::round(std::max(x1, x0) * w),
                            std::round(std::max(y1, y0) * h));
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::TanHalfFov() const {
    // tan runs off towards infinity as the half angle nears 90 degrees, and a zero angle would
    // give a view without size. projectionMatrix uses the same limits so that both agree.
    const float fov = Mathf::Clamp(fieldOfView, 1e-3f, 179.0f);
    return std::tan(fov * 0.5f * Mathf::Deg2Rad);
}

Vector2 Camera::HalfExtents() const {
    const float halfHeight = orthographic ? orthographicSize : TanHalfFov();
    return {halfHeight * aspect(), halfHeight};
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform* t = transform();
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one);
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        const Vector2 h = HalfExtents();
        return Matrix4x4::Ortho(-h.x, h.x, -h.y, h.y, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1e-3f, 179.0f), aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform* t = transform();
    const Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
    const Vector2 h = HalfExtents();
    const float scale = orthographic ? 1.0f : SafeDepth(local.z);
    // Dividing by the half size at this depth gives -1..1 inside the view, then 0..1. With half
    // width 1, x = 5 at depth 10 gives 0.5, hence 0.75. The returned z is the unguarded depth,
    // negative behind the camera.
    return {local.x / (h.x * scale) * 0.5f + 0.5f, local.y / (h.y * scale) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Vector2 h = HalfExtents();
    // Only multiplied by, so zero needs no guard; in perspective, z = 0 puts every viewport point
    // at the camera's position.
    const float scale = orthographic ? 1.0f : viewport.z;
    const Vector3 local((viewport.x * 2.0f - 1.0f) * h.x * scale, (viewport.y * 2.0f - 1.0f) * h.y * scale, viewport.z);
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    // An empty viewport would otherwise divide by zero.
    const float w = Mathf::Max(r.width, 1.0f), h = Mathf::Max(r.height, 1.0f);
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 onPlane(viewport.x, viewport.y, 0.0f);
    const Vector3 ahead(viewport.x, viewport.y, 1.0f);
    if (orthographic) return Ray(ViewportToWorldPoint(onPlane), transform()->forward());
    const Vector3 origin = transform()->position();
    // The direction comes from depth 1 because at depth 0 all perspective points coincide with the
    // origin.
    return Ray(origin, ViewportToWorldPoint(ahead) - origin);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Frustum Camera::frustum() const {
    // Planes in camera space, then moved into the world.
    const Vector2 h = HalfExtents();
    Vector4 local[6];
    local[0] = Plane({0, 0, 1}, -nearClipPlane);
    local[1] = Plane({0, 0, -1}, farClipPlane);
    if (orthographic) {
        local[2] = Plane({1, 0, 0}, h.x);
        local[3] = Plane({-1, 0, 0}, h.x);
        local[4] = Plane({0, 1, 0}, h.y);
        local[5] = Plane({0, -1, 0}, h.y);
    } else {
        // Side planes pass through the camera, hence d = 0; this one holds points where x + h.x *
        // z >= 0.
        local[2] = Plane({1, 0, h.x}, 0);
        local[3] = Plane({-1, 0, h.x}, 0);
        local[4] = Plane({0, 1, h.y}, 0);
        local[5] = Plane({0, -1, h.y}, 0);
    }
    const Transform* t = transform();
    const Quaternion rotation = t->rotation();
    const Vector3 origin = t->position();
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        const Vector3 n = rotation * Vector3(local[i].x, local[i].y, local[i].z);
        // Moving the plane by origin lowers d by their dot product: an unrotated camera at z = 10
        // with near 0.3 gets -10.3, so inside starts at z = 10.3.
        f.planes[i] = {n.x, n.y, n.z, local[i].w - Vector3::Dot(n, origin)};
    }
    return f;
}

bool Camera::Sees(const Bounds& worldBounds, int layer) const {
    // Tested first, as it spares building six planes for a hidden layer.
    if (!cullingMask.Contains(layer)) return false;
    return frustum().Intersects(worldBounds);
}

}  // namespace Engine
