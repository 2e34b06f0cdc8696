// The drives as files and bindings see them.
#include <gtest/gtest.h>

#include "engine/reflect/TypeRegistry.h"
#include "framework/input/InputRegistration.h"
#include "framework/movement/MovementRegistration.h"
#include "framework/movement/runner/RunnerDriveRegistration.h"
#include "framework/movement/runner/RunnerDrives.h"
#include "framework/utilities/UtilitiesRegistration.h"
#include "tests/support/EngineFixture.h"

TEST(RunnerDriveRegistrationTest, EveryDriveRegistersWithItsSwitchAsFieldPropertyAndOperation) {
    Engine::TypeRegistry r;
    Engine::RegisterCoreTypes(r);
    Strova::RegisterUtilitiesTypes(r);
    Strova::RegisterInputTypes(r);
    Strova::RegisterMovementTypes(r);
    Strova::RegisterRunnerDriveTypes(r);
    // The text after << is evaluated just when the check fails, so front() is not called on an
    // empty list. The assertion ends the test because the lookups below need a complete registry.
    ASSERT_TRUE(r.Problems().empty()) << r.Problems().front();

    for (const char* name :
         {"ConstantKinematicMovement", "ForwardKinematicMovement", "TapAndHoldKinematicMovement",
          "JoystickKinematicMovement", "SlideLeftAndRightKinematicMovement", "SlideUpAndDownKinematicMovement",
          "FollowAndLockAtKinemacticMovement", "DirectionKinemacticRotation", "ConstantVelocityPhysicalMovement",
          "InfinityPhysicMovement"}) {
        // The lookup uses the full name as text, so the spelling in the list must match the
        // registered one letter for letter.
        const Engine::TypeInfo* t = r.Find(std::string("Strova::Runner::") + name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->CanCreate()) << name;
        EXPECT_NE(t->FindField("_canMove"), nullptr) << name;
        EXPECT_NE(t->FindField("CanRun"), nullptr) << name;
        // Exactly one entry, so a caller that takes front(), as below, cannot pick the wrong
        // overload.
        EXPECT_EQ(t->FindOperations("SetCanRun").size(), 1u) << name;
    }
    EXPECT_NE(r.Find("Strova::Runner::JoystickKinematicMovement")->FindField("_plane"), nullptr);

    Engine::Testing::EngineFixture engine;
    auto* drive = engine.scene().CreateObject("D")->AddComponent<Strova::Runner::ForwardKinematicMovement>();
    const Engine::TypeInfo* t = r.Find("Strova::Runner::ForwardKinematicMovement");
    const bool off = false;
    // The forward drive starts switched on, so writing false proves that the setter reached it.
    // The value is passed by address and must really be a bool. The operation then turns the same
    // switch back on, which shows that both paths share one state.
    t->FindField("CanRun")->set(static_cast<Engine::Object*>(drive), &off);
    EXPECT_FALSE(drive->CanRun());
    t->FindOperations("SetCanRun").front()->invoke(*drive, Engine::ArgValue::Bool(true));
    EXPECT_TRUE(drive->CanRun());
}
