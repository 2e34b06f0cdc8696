/*
 * Checks how a camera turns world points into screen points and rays and back, which camera counts
 * as the main one, and what a camera sees. Tests that must hold for any pose run on a
 * parameterised fixture, which places one camera per case. The plain tests use simple poses where
 * the expected numbers can be worked out by hand. Every test has its own EngineFixture, and the
 * scene in it holds the cameras.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;
using Engine::Testing::EngineFixture;

struct CameraCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    bool orthographic;
    Vector3 position;
    Vector3 euler;
};

class CameraTest : public ::testing::TestWithParam<CameraCase> {
protected:
    // A new one for each test. The scene in it holds the camera, so the pointer below is good only
    // while f lives.
    EngineFixture f;
    Camera* camera = nullptr;

    void SetUp() override {
        const CameraCase& c = GetParam();
        SceneObject* o = f.scene().CreateObject("Camera");
        o->transform()->setPosition(c.position);
        o->transform()->setEulerAngles(c.euler);
        camera = o->AddComponent<Camera>();
        camera->orthographic = c.orthographic;
    }
};

// The ray starts at the camera's own position, not on the near plane. At the centre this holds for
// orthographic cameras too, as their rays are shifted only away from the middle.
TEST_P(CameraTest, RayThroughTheScreenCentreRunsAlongForwardFromTheCameraPlane) {
    const Vector3 centre(Screen::width() / 2.0f, Screen::height() / 2.0f, 0);
    const Ray ray = camera->ScreenPointToRay(centre);
    EXPECT_EQ(ray.origin, camera->transform()->position());
    EXPECT_EQ(ray.direction, camera->transform()->forward());
}

TEST_P(CameraTest, WorldToScreenAndBackAgree) {
    const Transform* t = camera->transform();
    // All three lie in front of the camera: one on its axis, one off to the side and below, one
    // far away.
    const Vector3 points[] = {
        t->position() + t->forward() * 10.0f,
        t->position() + t->forward() * 3.0f + t->right() * 1.5f - t->up() * 2.0f,
        t->position() + t->forward() * 250.0f + t->up() * 40.0f,
    };
    for (const Vector3& p : points) {
        // The z of the screen point carries the depth, without which ScreenToWorldPoint could not
        // tell which point along the ray was meant.
        const Vector3 screen = camera->WorldToScreenPoint(p);
        EXPECT_NEAR((camera->ScreenToWorldPoint(screen) - p).magnitude(), 0.0f, 1e-3f) << p;
        const Vector3 back = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen));
        EXPECT_NEAR(back.x, screen.x, 1e-2f);
        EXPECT_NEAR(back.y, screen.y, 1e-2f);
        // The ray through the screen point passes through the world point.
        const Ray ray = camera->ScreenPointToRay(screen);
        // With a direction of length 1, the dot product is the distance along the ray to the point
        // nearest p, so what is left over is how far the ray misses p.
        const float along = Vector3::Dot(p - ray.origin, ray.direction);
        EXPECT_NEAR((ray.GetPoint(along) - p).magnitude(), 0.0f, 1e-3f) << p;
    }
}

// The function at the end names each case, which makes a failure show its pose instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Poses, CameraTest,
                         ::testing::Values(CameraCase{"PerspectiveAtOrigin", false, {0, 0, 0}, {0, 0, 0}},
                                           CameraCase{"PerspectiveTurned", false, {3, 4, -5}, {20, 90, 0}},
                                           CameraCase{"OrthographicTurned", true, {1, 2, 3}, {0, -45, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraProjection, CentreRayOfACameraLookingDownZ) {
    EngineFixture f;
    SceneObject* o = f.scene().CreateObject("Camera");
    o->transform()->setPosition({2, 3, 4});
    Camera* camera = o->AddComponent<Camera>();
    const Ray ray = camera->ScreenPointToRay({Screen::width() / 2.0f, Screen::height() / 2.0f, 0});
    EXPECT_EQ(ray.origin, Vector3(2, 3, 4));
    // An unrotated camera looks along positive z.
    EXPECT_EQ(ray.direction, Vector3(0, 0, 1));
}

TEST(CameraProjection, ScreenEdgesMatchTheFieldOfViewAndOrthographicSize) {
    EngineFixture f;
    Camera* camera = f.scene().CreateObject("Camera")->AddComponent<Camera>();
    camera->fieldOfView = 90.0f;  // tan(45 deg) = 1: the top edge is as high as it is far
    const float h = static_cast<float>(Screen::height());
    const float w = static_cast<float>(Screen::width());
    // The point is 5 up and 5 ahead, a ratio of 1, so it lands on the top edge; screen y grows
    // upwards from 0.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 5, 5}).y, h, 1e-2f);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 5}).x, w / 2, 1e-2f);
    EXPECT_FLOAT_EQ(camera->WorldToScreenPoint({0, 0, 7}).z, 7.0f);

    camera->orthographic = true;
    camera->orthographicSize = 4.0f;
    // The orthographic size is half the height of the view, so 4 below the axis is the bottom
    // edge, and the distance of 100 changes nothing.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, -4, 100}).y, 0.0f, 1e-2f);
    // Half the width is the size times w / h.
    EXPECT_NEAR(camera->WorldToScreenPoint({4 * w / h, 0, 1}).x, w, 1e-1f);
}

// Other is created first and stays enabled but has no tag, so it must never be chosen, not even
// when no tagged camera is left.
TEST(CameraMain, IsTheFirstEnabledCameraTaggedMainCamera) {
    EngineFixture f;
    Camera* other = f.scene().CreateObject("Other")->AddComponent<Camera>();
    SceneObject* a = f.scene().CreateObject("A");
    a->setTag("MainCamera");
    Camera* first = a->AddComponent<Camera>();
    SceneObject* b = f.scene().CreateObject("B");
    b->setTag("MainCamera");
    Camera* second = b->AddComponent<Camera>();
    (void)other;
    EXPECT_EQ(Camera::main(), first);
    // An inactive object rules its camera out just as disabling the component does below.
    a->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    second->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraFrustum, SeesOnlyWhatIsBetweenTheClipPlanesAndOnItsLayers) {
    EngineFixture f;
    Camera* camera = f.scene().CreateObject("Camera")->AddComponent<Camera>();
    const Bounds ahead({0, 0, 10}, Vector3::one);
    EXPECT_TRUE(camera->Sees(ahead, 0));
    EXPECT_FALSE(camera->Sees(Bounds({0, 0, -10}, Vector3::one), 0));
    // Past the far plane of a camera with default settings.
    EXPECT_FALSE(camera->Sees(Bounds({0, 0, 2000}, Vector3::one), 0));
    EXPECT_FALSE(camera->Sees(Bounds({100, 0, 10}, Vector3::one), 0));
    // A box straddling the near plane still counts.
    EXPECT_TRUE(camera->Sees(Bounds({0, 0, 0}, Vector3::one), 0));
    // Bit n of the mask stands for layer n. Only bit 5 is cleared, so the same box is hidden on
    // layer 5 and still seen on layer 4.
    camera->cullingMask = ~(1 << 5);
    EXPECT_FALSE(camera->Sees(ahead, 5));
    EXPECT_TRUE(camera->Sees(ahead, 4));
}

}  // namespace
