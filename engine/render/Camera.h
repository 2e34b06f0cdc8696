#pragma once
// A camera: what part of the world the screen shows. The camera looks down
// its transform's +Z with +Y up (scale is ignored). Screen points are pixels
// with the origin at the bottom left and y up; viewport points are the same
// in fractions of the camera's viewport (0..1, the whole screen by default). The z of a screen or viewport point is
// the distance in world units in front of the camera, along its forward axis.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/LiveList.h"

namespace Engine {

enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };

// Six planes (near, far, left, right, bottom, top) as (normal, d) with the
// inside where dot(normal, p) + d >= 0, in world space.
struct Frustum {
    Vector4 planes[6];
    // Conservative: a box that straddles a corner may count as inside.
    bool Intersects(const Bounds& box) const;
    bool Contains(const Vector3& point) const;
};

class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    bool orthographic = false;
    // Half the height of the view in world units (orthographic).
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.12f, 0.2f, 0.32f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // Layers this camera shows.
    LayerMask cullingMask = LayerMask::Everything();
    // Cameras draw in increasing depth; the last one is on top.
    float depth = 0.0f;
    // The part of the screen it draws into, in fractions of the screen.
    // Viewport points are fractions of this part; screen points stay pixels
    // of the whole screen.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    // The same in pixels.
    Rect pixelRect() const;

    // The first enabled camera tagged "MainCamera" on an active object, in
    // the order the cameras were enabled; null when there is none.
    static Camera* main();
    static LiveList<Camera>& all();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World to camera space (camera at the origin looking down +Z).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    // Clip depth -1..1.
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // Starts on the camera's plane: at the camera's position in perspective,
    // at the point's place on the camera plane in orthographic; z is ignored.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    Frustum frustum() const;
    // The layer is in cullingMask and the box meets the frustum.
    bool Sees(const Bounds& worldBounds, int layer) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float TanHalfFov() const;
    // Half width and half height of the view at distance 1 (perspective) or
    // at any distance (orthographic).
    Vector2 HalfExtents() const;
};

}  // namespace Engine
