// Hierarchy, world/local pose and instantiation copies.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;

TEST(Transform, WorldPoseComposesThroughParents) {
    EngineFixture f;
    Transform* p = f.scene().CreateObject("P")->transform();
    Transform* c = f.scene().CreateObject("C", p)->transform();
    // The child's local point is scaled, then rotated, then moved: (0, 0, 1) becomes (0, 0, 2),
    // then (2, 0, 0), then (3, 0, 0).
    p->setPosition({1, 0, 0});
    p->setRotation(Quaternion::Euler(0, 90, 0));
    p->setLocalScale({2, 2, 2});
    c->setLocalPosition({0, 0, 1});
    // Forward of a parent turned +90 about up is world right; scaled by 2.
    EXPECT_EQ(c->position(), Vector3(3, 0, 0));
    EXPECT_EQ(c->forward(), Vector3::right);
    EXPECT_EQ(p->InverseTransformPoint(c->position()), Vector3(0, 0, 1));
    EXPECT_EQ(p->localToWorldMatrix().MultiplyPoint(Vector3(0, 0, 1)), Vector3(3, 0, 0));
    // Local +x of the turned parent points to world -z.
    c->setPosition({1, 0, -4});
    // Setting the world position undoes those steps in reverse: (1, 0, -4) less the parent's (1,
    // 0, 0) is (0, 0, -4), 4 along the parent's +x, and the scale of 2 halves that.
    EXPECT_EQ(c->localPosition(), Vector3(2, 0, 0));
}

TEST(Transform, ReparentingKeepsOrReplacesTheWorldPose) {
    EngineFixture f;
    Transform* p = f.scene().CreateObject("P")->transform();
    Transform* c = f.scene().CreateObject("C")->transform();
    p->setPosition({0, 5, 0});
    p->setRotation(Quaternion::Euler(0, 45, 0));
    c->setPosition({1, 1, 1});
    // Keeping the world pose means a new local one: the offset (1, -4, 1), seen from a parent
    // turned by 45 degrees, is about (0, -4, 1.41).
    c->SetParent(p, true);
    EXPECT_EQ(c->position(), Vector3(1, 1, 1));
    EXPECT_EQ(c->parent(), p);
    EXPECT_EQ(p->childCount(), 1);
    // Without keeping the world pose the local pose stays and the world one moves.
    c->SetParent(nullptr, false);
    EXPECT_EQ(c->position(), c->localPosition());
    // With no parent, that local position is now the world position.
    EXPECT_NE(c->position(), Vector3(1, 1, 1));
    c->SetParent(p, false);
    EXPECT_EQ(c->position(), Vector3(1, 1, 1));
    const Vector3 before = p->position();
    // c is a child of p here, so p would become its own ancestor. The refusal must leave both the
    // parent and the pose alone.
    p->SetParent(c);  // a cycle is refused
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_EQ(p->position(), before);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "its own ancestor"));
}

TEST(Transform, StampGrowsWhenAnAncestorMoves) {
    EngineFixture f;
    Transform* p = f.scene().CreateObject("P")->transform();
    Transform* c = f.scene().CreateObject("C", p)->transform();
    // The stamp is read from the child but the parent is moved, so it must take in changes further
    // up. The test asks for growth, not for a certain step.
    const uint64_t s = c->WorldStamp();
    p->setPosition({0, 1, 0});
    EXPECT_GT(c->WorldStamp(), s);
}

TEST(Transform, MovedListsEachSetTransformOnceUntilCleared) {
    EngineFixture f;
    Transform* a = f.scene().CreateObject("A")->transform();
    Transform* b = f.scene().CreateObject("B")->transform();
    // The list is static, so it is emptied first of anything that creating the objects may have
    // added.
    Transform::ClearMoved();
    const uint64_t epoch = Transform::MovedEpoch();
    a->setPosition({1, 0, 0});
    b->setLocalScale({2, 2, 2});
    a->setRotation(Quaternion::Euler(0, 90, 0));
    // a changed twice but is listed once, at the place of its first change.
    EXPECT_EQ(Transform::Moved(), (std::vector<Transform*>{a, b}));
    // A destroyed transform leaves the list.
    Lifecycle::DestroyImmediate(a->sceneObject());
    EXPECT_EQ(Transform::Moved(), std::vector<Transform*>{b});
    Transform::ClearMoved();
    EXPECT_TRUE(Transform::Moved().empty());
    EXPECT_EQ(Transform::MovedEpoch(), epoch + 1);
    b->setPosition({0, 1, 0});
    EXPECT_EQ(Transform::Moved(), std::vector<Transform*>{b});
}

namespace {
class Holder : public Component {
public:
    int value = 0;
};
}  // namespace

TEST(Instantiate, CopiesTheTreeAtAPoseAndUnderAParent) {
    EngineFixture f;
    Template t("Crate");
    t.root()->setTag("Box");
    t.root()->setLayer(3);
    t.root()->AddComponent<Holder>();
    // The lid is created in the template's own storage, under its root, which makes it part of the
    // tree that is copied.
    t.storage().CreateObject("Lid", t.root()->transform())->transform()->setLocalPosition({0, 1, 0});
    Transform* parent = f.scene().CreateObject("Parent")->transform();
    parent->setPosition({10, 0, 0});
    SceneObject* copy = Instantiate(t, Vector3(0, 0, 5), Quaternion::identity, parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->scene(), Scenes::Active());
    EXPECT_EQ(copy->tag(), "Box");
    EXPECT_EQ(copy->layer(), 3);
    EXPECT_EQ(copy->transform()->parent(), parent);
    // The pose given is a world pose: the parent at x = 10 does not shift the copy.
    EXPECT_EQ(copy->transform()->position(), Vector3(0, 0, 5));
    EXPECT_EQ(copy->transform()->Find("Lid")->position(), Vector3(0, 1, 5));
    EXPECT_NE(copy->GetComponent<Holder>(), nullptr);
    // Templates are never found by searches.
    EXPECT_EQ(Scenes::FindAll<Holder>(true).size(), 1u);
}
