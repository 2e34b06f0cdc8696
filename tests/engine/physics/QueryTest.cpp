// Ray casts and overlap queries.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Lifecycle.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::AllocScope;
using Engine::Testing::EngineFixture;
using Engine::Testing::MakeBox;
using Engine::Testing::MakeObject;

// The world visits only what moved; whatever moved a collider (an ancestor,
// a re-parenting, or moves another reader of the moved list took), queries
// see it where it is.
TEST(Queries, CollidersFollowTheirTransformsHoweverTheyMoved) {
    EngineFixture f;
    SceneObject* root = MakeObject(f.scene(), "Root", Vector3::zero);
    SceneObject* box = f.scene().CreateObject("Box", root->transform());
    box->transform()->setLocalPosition({0, 0, 5});
    box->AddComponent<BoxCollider>();
    SceneObject* other = MakeObject(f.scene(), "Other", Vector3(0, 0, 20));
    // A miss gives -1, so it fails the distance checks below instead of passing on an unset value.
    auto hitAt = [] {
        RaycastHit hit;
        return Physics::Raycast(Vector3::zero, Vector3::forward, hit) ? hit.distance : -1.0f;
    };
    // The box is one unit wide by default, so its near face is half a unit before its centre: 5 -
    // 0.5.
    EXPECT_NEAR(hitAt(), 4.5f, 1e-3f);
    root->transform()->setPosition({0, 0, 3});
    EXPECT_NEAR(hitAt(), 7.5f, 1e-3f);
    // Re-parenting keeps the world position. The box stays at z = 8, and moving the new parent
    // from 20 to 21 takes it to 9, with its face at 8.5.
    box->transform()->SetParent(other->transform());
    other->transform()->setPosition({0, 0, 21});
    EXPECT_NEAR(hitAt(), 8.5f, 1e-3f);
    // Neither moving nor destroying the former parent may touch the box any more.
    root->transform()->setPosition({0, 0, 1});  // no longer its parent
    DestroyImmediate(root);
    EXPECT_NEAR(hitAt(), 8.5f, 1e-3f);
    // The box goes along by 4 to z = 13. The moved list is then emptied before any query could
    // read it, and the ray must still find the face at 12.5.
    other->transform()->setPosition({0, 0, 25});
    Transform::ClearMoved();
    EXPECT_NEAR(hitAt(), 12.5f, 1e-3f);
}

TEST(Queries, RaycastHitsTheNearestOfTwoBoxesAndRespectsTheLayerMask) {
    EngineFixture f;
    SceneObject* near = MakeBox(f.scene(), "Near", Vector3(0, 0, 5), Vector3::one);
    // The body sits on the parent and the collider on a child, so the hit can show which of the
    // two objects each of its fields refers to.
    SceneObject* far = MakeObject(f.scene(), "Far", Vector3(0, 0, 10));
    far->setLayer(3);
    auto* farBody = far->AddComponent<RigidBody>();
    farBody->setIsKinematic(true);
    SceneObject* farShell = f.scene().CreateObject("Shell", far->transform());
    farShell->setLayer(3);
    auto* farBox = farShell->AddComponent<BoxCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, near->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_EQ(hit.point, Vector3(0, 0, 4.5f));
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    EXPECT_EQ(hit.transform, near->transform());
    // Without a body, the hit's transform is that of the collider's own object, as checked just
    // above.
    EXPECT_EQ(hit.rigidbody, nullptr);

    // The mask skips the nearer box. The direction has length 2, yet the distance is 9.5, so it is
    // measured in world units and not in multiples of the direction.
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3(0, 0, 2), hit, Physics::kInfinity, LayerMask::Of(3)));
    EXPECT_EQ(hit.collider, farBox);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, farBody);
    // With a body, transform is the body's object while sceneObject() is still the one holding the
    // collider.
    EXPECT_EQ(hit.transform, far->transform());
    EXPECT_EQ(hit.sceneObject(), farShell);

    // Four ways to miss: a layer nobody is on, a range of 4 that ends before the face at 4.5, the
    // opposite direction, and a zero direction, which counts as a miss.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, Physics::kInfinity, LayerMask::Of(5)));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 4.0f));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::back, hit));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::zero, hit));
}

TEST(Queries, OverlapsFillAtMostTheBufferAndReportTheCount) {
    EngineFixture f;
    std::vector<Collider*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(MakeBox(f.scene(), "Box" + std::to_string(i), Vector3(i * 2.0f, 0, 0), Vector3::one)
                           ->GetComponent<BoxCollider>());
    made[4]->setIsTrigger(true);  // queries see triggers too

    std::array<Collider*, 3> small{};
    // The radius reaches all five boxes. The return value is the number written, not the number
    // found, and the buffer is filled in the order the boxes were made.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(4, 0, 0), 10, small), 3);
    EXPECT_EQ(small[0], made[0]);
    EXPECT_EQ(small[1], made[1]);
    EXPECT_EQ(small[2], made[2]);
    std::array<Collider*, 8> big{};
    EXPECT_EQ(Physics::OverlapSphere(Vector3(4, 0, 0), 10, big), 5);
    EXPECT_EQ(big[4], made[4]);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(4, 0, 0), 10, std::span<Collider*>()), 0);

    // An oriented box: a thin slab turned 90 degrees about Y lies along Z and
    // touches only the box at x = 4.
    const Quaternion turn = Quaternion::AngleAxis(90, Vector3::up);
    // The second argument holds half extents. Unturned, the slab covers x = 1 to 7 and touches the
    // boxes at 2, 4 and 6.
    EXPECT_EQ(Physics::OverlapBox(Vector3(4, 0, 0), Vector3(3, 0.1f, 0.1f), big, turn), 1);
    EXPECT_EQ(big[0], made[2]);
    EXPECT_EQ(Physics::OverlapBox(Vector3(4, 0, 0), Vector3(3, 0.1f, 0.1f), big), 3);

    // The box tops are at y = 0.5. The first sphere reaches down to 0.4 and touches, the second
    // only to 0.6.
    EXPECT_TRUE(Physics::CheckSphere(Vector3(2, 0.6f, 0), 0.2f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(2, 0.8f, 0), 0.2f));
    // The gap between the first two boxes runs from x = 0.5 to 1.5. A half width of 0.6 reaches
    // into both boxes, and 0.4 stays inside the gap.
    EXPECT_TRUE(Physics::CheckBox(Vector3(1, 0, 0), Vector3(0.6f, 0.1f, 0.1f)));
    EXPECT_FALSE(Physics::CheckBox(Vector3(1, 0, 0), Vector3(0.4f, 0.1f, 0.1f)));
    EXPECT_TRUE(Physics::CheckBox(Vector3(1, 0, 0), Vector3(0.6f, 0.1f, 0.1f), Quaternion::identity, LayerMask::Of(0)));
    EXPECT_FALSE(Physics::CheckBox(Vector3(1, 0, 0), Vector3(0.6f, 0.1f, 0.1f), Quaternion::identity, LayerMask::Of(1)));

    // A transform moved since the last step is seen at its new place.
    made[0]->transform()->setPosition(Vector3(50, 0, 0));
    EXPECT_TRUE(Physics::CheckSphere(Vector3(50, 0, 0), 0.1f));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(4, 0, 0), 10, big), 4);

    // Steady queries allocate nothing.
    AllocScope scope;
    // Each round adds 3 for the full buffer, 1 for the turned slab and 1 for the ray hit, so 100
    // rounds make 500. The sum shows that the measured queries really found something.
    int total = 0;
    for (int i = 0; i < 100; ++i) {
        total += Physics::OverlapSphere(Vector3(4, 0, 0), 10, small);
        total += Physics::OverlapBox(Vector3(4, 0, 0), Vector3(3, 0.1f, 0.1f), small, turn);
        RaycastHit hit;
        total += Physics::Raycast(Vector3(-5, 0, 0), Vector3::right, hit);
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(total, 500);
}
