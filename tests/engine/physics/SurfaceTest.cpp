// What moves things along surfaces: materials in contacts, cylinder
// colliders, constant forces, and rotation locks in the body's own axes (a
// roller lying on its side that spins about its own axis carries what rests
// on it at its surface speed).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;
using Engine::Testing::MakeBox;
using Engine::Testing::MakeFloor;
using Engine::Testing::MakeObject;

namespace {

constexpr auto kRoller = static_cast<RigidBodyConstraints>(94);

// Spins its body about its own up axis every step, as a belt roller does.
class Spin : public Component {
public:
    float rate = 0;
    void OnPhysicsStep() override {
        GetComponent<RigidBody>()->setAngularVelocity(transform()->localToWorldMatrix().MultiplyVector(Vector3(0, rate, 0)));
    }
};

// A cylinder roller whose axis runs along world Z (its up axis turned onto Z).
RigidBody* MakeRoller(Scene& s, const Vector3& at, float radius, float rate) {
    SceneObject* o = MakeObject(s, "Roller", at);
    o->transform()->setRotation(Quaternion::Euler(90, 0, 0));
    auto* c = o->AddComponent<CylinderCollider>();
    c->setRadius(radius);
    c->setHeight(1.5f);
    auto* rb = o->AddComponent<RigidBody>();
    rb->setMaxAngularVelocity(PhysicsWorld::kInfinity);
    rb->setConstraints(kRoller);
    o->AddComponent<Spin>()->rate = rate;
    return rb;
}

PhysicsMaterial* MakeMaterial(const char* name, float friction, float restitution,
                              PhysicsMaterialCombine combine = PhysicsMaterialCombine::Average) {
    auto* m = Assets::Create<PhysicsMaterial>(name);
    m->setFriction(friction);
    m->setRestitution(restitution);
    m->setFrictionCombine(combine);
    m->setRestitutionCombine(combine);
    return m;
}

}  // namespace

TEST(RotationLocks, AHorizontalRollerWith94SpinsAboutItsOwnAxisAndNothingElse) {
    EngineFixture f;
    RigidBody* rb = MakeRoller(f.scene(), Vector3(0, 1, 0), 0.25f, 3);
    // Disturbances: a box landing off-centre and a tilting push.
    MakeBox(f.scene(), "Gem", Vector3(0.1f, 2, 0.3f), Vector3(0.3f, 0.3f, 0.3f), 1);
    f.RunPhysicsSteps(1);
    rb->AddTorque(Vector3(20, 20, 0), ForceMode::Impulse);
    rb->AddForce(Vector3(50, 50, 50), ForceMode::Impulse);
    f.RunPhysicsSteps(120);

    Transform* t = rb->transform();
    EXPECT_EQ(t->position(), Vector3(0, 1, 0));
    EXPECT_NEAR(Vector3::Angle(t->up(), Vector3(0, 0, 1)), 0, 0.01f);
    const Vector3 w = rb->angularVelocity();
    EXPECT_NEAR(w.x, 0, 1e-4f);
    EXPECT_NEAR(w.y, 0, 1e-4f);
    EXPECT_NEAR(w.z, 3, 0.01f);  // less the angular drag of one step
    // It did turn: about 120 steps at 3 rad/s.
    EXPECT_GT(Quaternion::Angle(Quaternion::Euler(90, 0, 0), t->rotation()), 10.0f);
}

TEST(RotationLocks, AGemOnARowOfRollersTravelsAtTheirSurfaceSpeed) {
    EngineFixture f;
    constexpr float kRadius = 0.25f, kRate = -4.8f, kSpacing = 0.52f;  // surface speed 1.2 m/s towards +x
    for (int i = 0; i < 12; ++i) MakeRoller(f.scene(), Vector3(i * kSpacing, 0.5f, 0), kRadius, kRate);
    SceneObject* gem = MakeBox(f.scene(), "Gem", Vector3(0, 0.5f + kRadius + 0.31f, 0), Vector3(0.6f, 0.6f, 0.6f), 0.5f);
    // Timed once it is up to speed, over the next eight rollers.
    const float from = 1.2f, to = 5.4f;
    float tFrom = -1, tTo = -1;
    for (int step = 0; step < 1000 && tTo < 0; ++step) {
        f.RunPhysicsSteps(1);
        const float x = gem->transform()->position().x, now = step * Time::fixedDeltaTime();
        if (tFrom < 0 && x >= from) tFrom = now;
        if (tTo < 0 && x >= to) tTo = now;
    }
    ASSERT_GT(tFrom, 0) << "the gem never got going";
    ASSERT_GT(tTo, 0) << "the gem stopped at x = " << gem->transform()->position().x;
    const float speed = (to - from) / (tTo - tFrom), surface = std::fabs(kRate) * kRadius;
    EXPECT_GT(speed, 0.85f * surface);
    EXPECT_LT(speed, 1.1f * surface);
    EXPECT_NEAR(gem->transform()->position().z, 0, 0.05f);
}

TEST(Materials, CombineModesFollowTheStrongerMode) {
    using M = PhysicsMaterialCombine;
    struct Case {
        M a, b;
        float expected;  // of 0.2 and 0.8
    };
    const Case cases[] = {{M::Average, M::Average, 0.5f}, {M::Average, M::Minimum, 0.2f},
                          {M::Multiply, M::Minimum, 0.16f}, {M::Minimum, M::Maximum, 0.8f},
                          {M::Maximum, M::Multiply, 0.8f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.2f, c.a, 0.8f, c.b), c.expected) << int(c.a) << " " << int(c.b);
        EXPECT_FLOAT_EQ(PhysicsMaterial::Combine(0.8f, c.b, 0.2f, c.a), c.expected) << int(c.a) << " " << int(c.b);
    }
}

TEST(Materials, FrictionAndRestitutionReachTheContacts) {
    struct Case {
        const char* name;
        float friction, restitution;
        PhysicsMaterialCombine combine;
        bool withMaterial;
        float minSlide, maxSlide;  // how far a flat box launched at 4 m/s slides in 1 s
    };
    const Case cases[] = {
        {"default surface", 0, 0, PhysicsMaterialCombine::Average, false, 0.9f, 1.6f},  // 0.6: v^2 / (2 mu g) = 1.36
        {"ice", 0, 0, PhysicsMaterialCombine::Minimum, true, 3.9f, 4.1f},                // nothing slows it
        {"rubber", 2, 0, PhysicsMaterialCombine::Maximum, true, 0.2f, 0.5f},             // 0.41
    };
    for (const Case& c : cases) {
        EngineFixture f;
        MakeFloor(f.scene());
        SceneObject* box = MakeBox(f.scene(), "Box", Vector3(0, 0.1f, 0), Vector3(1, 0.2f, 1), 1);
        if (c.withMaterial)
            box->GetComponent<BoxCollider>()->setMaterial(MakeMaterial(c.name, c.friction, c.restitution, c.combine));
        f.RunPhysicsSteps(5);
        box->GetComponent<RigidBody>()->setVelocity(Vector3(4, 0, 0));
        f.RunPhysicsSteps(50);
        const float x = box->transform()->position().x;
        EXPECT_GT(x, c.minSlide) << c.name;
        EXPECT_LT(x, c.maxSlide) << c.name;
    }

    // A bouncy ball on a bouncy floor comes back up near where it fell from.
    EngineFixture f;
    SceneObject* floor = MakeFloor(f.scene());
    PhysicsMaterial* bouncy = MakeMaterial("bouncy", 0.6f, 0.9f);
    floor->GetComponent<BoxCollider>()->setMaterial(bouncy);
    SceneObject* ball = MakeObject(f.scene(), "Ball", Vector3(0, 3, 0));
    ball->AddComponent<SphereCollider>()->setMaterial(bouncy);
    ball->AddComponent<RigidBody>();
    float lowest = 3, highestAfter = 0;
    for (int i = 0; i < 120; ++i) {
        f.RunPhysicsSteps(1);
        const float y = ball->transform()->position().y;
        if (y < lowest) lowest = y;
        else if (lowest < 0.6f) highestAfter = std::max(highestAfter, y);
    }
    EXPECT_GT(highestAfter, 2.0f);
    EXPECT_LT(highestAfter, 3.0f);
}

TEST(Materials, BadValuesAreRefusedAndTheOldOnesStay) {
    EngineFixture f;
    auto* m = MakeMaterial("m", 0.3f, 0.2f);
    m->setFriction(-1);
    m->setRestitution(1.5f);
    m->setRollingFriction(std::nanf(""));
    EXPECT_FLOAT_EQ(m->friction(), 0.3f);
    EXPECT_FLOAT_EQ(m->restitution(), 0.2f);
    EXPECT_FLOAT_EQ(m->rollingFriction(), 0);
    EXPECT_TRUE(f.log().Contains("PhysicsMaterial 'm': restitution must be a finite number from 0 to 1, got 1.5"));
}

TEST(Cylinders, RestOnTheirFlatEndsOrTheirSidesAndScaleLikeCapsules) {
    struct Case {
        int direction;
        Vector3 scale;
        float restingHeight;  // of the centre above the floor
    };
    // Radius 0.5, height 2.
    const Case cases[] = {{1, Vector3::one, 1}, {0, Vector3::one, 0.5f}, {2, Vector3(3, 1, 1), 1.5f},
                          {1, Vector3(1, 0.5f, 1), 0.5f}};
    for (const Case& c : cases) {
        EngineFixture f;
        MakeFloor(f.scene());
        SceneObject* o = MakeObject(f.scene(), "Cylinder", Vector3(0, c.restingHeight + 0.3f, 0));
        o->transform()->setLocalScale(c.scale);
        o->AddComponent<CylinderCollider>()->setDirection(c.direction);
        o->AddComponent<RigidBody>();
        f.RunPhysicsSteps(150);
        EXPECT_NEAR(o->transform()->position().y, c.restingHeight, 0.02f) << c.direction;
    }
}

TEST(ConstantForces, PushAndTurnInWorldOrBodyAxesEveryStep) {
    EngineFixture f;
    SceneObject* o = MakeObject(f.scene(), "Rocket", Vector3::zero);
    o->transform()->setRotation(Quaternion::Euler(0, 90, 0));  // its forward is world right
    o->AddComponent<SphereCollider>();
    auto* rb = o->AddComponent<RigidBody>();
    rb->setMass(2);
    rb->setUseGravity(false);
    rb->setAngularDrag(0);
    auto* cf = o->AddComponent<ConstantForce>();
    cf->force = Vector3(0, 4, 0);
    cf->relativeForce = Vector3(0, 0, 2);
    f.RunPhysicsSteps(50);  // 1 s
    EXPECT_NEAR(rb->velocity().y, 2, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 0, 1e-3f);

    // Relative torque turns about the body's own axis: here its forward, world right.
    cf->force = cf->relativeForce = Vector3::zero;
    rb->setVelocity(Vector3::zero);
    cf->relativeTorque = Vector3(0, 0, 0.1f);
    f.RunPhysicsSteps(10);
    const Vector3 w = rb->angularVelocity();
    EXPECT_GT(w.x, 0.01f);
    EXPECT_NEAR(w.y, 0, 1e-4f);
    EXPECT_NEAR(w.z, 0, 1e-4f);

    // Disabled, it stops pushing.
    cf->setEnabled(false);
    cf->relativeTorque = Vector3::zero;
    const Vector3 before = rb->angularVelocity();
    f.RunPhysicsSteps(10);
    EXPECT_EQ(rb->angularVelocity(), before);
}
