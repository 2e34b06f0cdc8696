// Every physics component is registered with its editor-set fields, so
// files can set them and Instantiate copies them.
#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;
using Engine::Testing::MakeObject;

TEST(PhysicsRegistration, EveryComponentHasItsEditorFields) {
    // A registry of its own, so types registered elsewhere in the process can't hide a missing
    // one.
    TypeRegistry r;
    RegisterCoreTypes(r);
    RegisterPhysicsTypes(r);
    EXPECT_TRUE(r.Problems().empty());
    // These strings are the names under which files address types and fields, so renaming one in
    // the registration fails here. The table is a minimum: extra registered fields are not
    // noticed.
    const std::pair<const char*, std::vector<const char*>> expected[] = {
        {"Engine::RigidBody",
         {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints", "maxAngularVelocity",
          "detectCollisions"}},
        {"Engine::BoxCollider", {"center", "size", "isTrigger", "enabled"}},
        {"Engine::SphereCollider", {"center", "radius", "isTrigger", "enabled"}},
        {"Engine::CapsuleCollider", {"center", "radius", "height", "direction", "isTrigger", "enabled"}},
        {"Engine::CharacterController",
         {"center", "radius", "height", "skinWidth", "stepOffset", "slopeLimit", "enabled"}},
        {"Engine::FixedJoint", {"connectedBody", "breakForce", "breakTorque"}},
        {"Engine::CylinderCollider", {"center", "radius", "height", "direction", "isTrigger", "material"}},
        {"Engine::ConstantForce", {"force", "relativeForce", "torque", "relativeTorque"}},
    };
    for (const auto& [type, fields] : expected) {
        const TypeInfo* t = r.Find(type);
        // ASSERT ends the test here, because the next lines dereference t.
        ASSERT_NE(t, nullptr) << type;
        EXPECT_TRUE(t->CanCreate()) << type;
        for (const char* f : fields) EXPECT_NE(t->FindField(f), nullptr) << type << "." << f;
    }
    // Pins the number as well as the name, since constraints are also handled as plain integers,
    // as the cast in the next test shows. 112 is 16 + 32 + 64.
    EXPECT_EQ(r.Find("Engine::RigidBodyConstraints")->FindEnumValue("FreezeRotation")->value, 112);
    // The material is looked up apart from the table because only its fields are checked, not
    // whether it can be created.
    const TypeInfo* material = r.Find("Engine::PhysicsMaterial");
    ASSERT_NE(material, nullptr);
    for (const char* f : {"friction", "rollingFriction", "restitution", "frictionCombine", "restitutionCombine"})
        EXPECT_NE(material->FindField(f), nullptr) << f;
}

TEST(PhysicsRegistration, InstantiateCopiesFieldsAndRemapsTheConnectedBody) {
    // Instantiate isn't handed a registry, so the types go into the global one before anything is
    // copied.
    RegisterCoreTypes(TypeRegistry::Global());
    RegisterPhysicsTypes(TypeRegistry::Global());
    EngineFixture f;
    SceneObject* rig = MakeObject(f.scene(), "Rig", Vector3::zero);
    auto* box = rig->AddComponent<BoxCollider>();
    box->setSize(Vector3(2, 3, 4));
    box->setCenter(Vector3(0, 1, 0));
    box->setIsTrigger(true);
    auto* body = rig->AddComponent<RigidBody>();
    body->setMass(5);
    // Any combined value would do; what counts is that the copy below comes back with the same
    // number.
    body->setConstraints(static_cast<RigidBodyConstraints>(94));
    SceneObject* arm = f.scene().CreateObject("Arm", rig->transform());
    auto* armBody = arm->AddComponent<RigidBody>();
    auto* joint = rig->AddComponent<FixedJoint>();
    // The joint points from the root to a body inside the same tree, the kind of reference a copy
    // has to redirect.
    joint->setConnectedBody(armBody);
    joint->setBreakForce(0.1f);

    SceneObject* copy = Instantiate(*rig);
    ASSERT_NE(copy, nullptr);
    auto* copyBox = copy->GetComponent<BoxCollider>();
    EXPECT_EQ(copyBox->size(), Vector3(2, 3, 4));
    EXPECT_EQ(copyBox->center(), Vector3(0, 1, 0));
    EXPECT_TRUE(copyBox->isTrigger());
    EXPECT_EQ(copy->GetComponent<RigidBody>()->mass(), 5);
    EXPECT_EQ(static_cast<int>(copy->GetComponent<RigidBody>()->constraints()), 94);
    auto* copyJoint = copy->GetComponent<FixedJoint>();
    EXPECT_EQ(copyJoint->breakForce(), 0.1f);
    // The copied joint must hold the copy's own arm. Had the pointer been copied as it was, the
    // new rig would be tied to the arm of the original.
    EXPECT_EQ(copyJoint->connectedBody(), copy->transform()->GetChild(0)->sceneObject()->GetComponent<RigidBody>());
    // One box on the original and one on the copy. The arms have bodies but no colliders, so they
    // add nothing; the count also shows that the copy's collider entered the world without a step.
    EXPECT_EQ(PhysicsWorld::Current().colliderCount(), 2);
}
