/*
 * Describes the runner's drives to the type registry, so that their authored members can be set
 * from files and their switch can be reached by bindable events. RegisterRunnerDriveTypes names
 * each component and its own fields, then hands the builder to Switch, which adds the shared part
 * and ties the drive to an executer. Members that the drives compute while running are left out,
 * since Init, OnCreate or Tick fill them.
 */
#include "framework/movement/runner/RunnerDriveRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "framework/movement/runner/RunnerDrives.h"
#include "framework/movement/runner/RunnerExecuters.h"

namespace Strova {

namespace {
using namespace Runner;

// The switch every drive shares, as a field for files and a property and
// operations for bindable events; and the executer that runs the drive.
template <class T>
Engine::TypeBuilder<T>& Switch(Engine::TypeBuilder<T>& b) {
    // The choice is made at compile time from the drive's interface: ForwardKinematicMovement
    // derives from IKinematicMovementDrive and gets the kinematic executer, InfinityPhysicMovement
    // does not and gets the physical one. A drive paired with the wrong executer would never be
    // found by FindDrives.
    if constexpr (std::is_base_of_v<IKinematicMovementDrive, T>) b.template Requires<RunnerKinematicMovementExecuter>();
    else b.template Requires<RunnerMovementExecuter>();
    return b.Field("_canMove", &T::_canMove)
        .Property(
            "CanRun", [](const T& d) { return d.CanRun(); }, [](T& d, bool v) { d.SetCanRun(v); })
        .Operation("SetCanRun", &T::SetCanRun);
}

// Serves both slide drives, because _speed and _range come from their common base SlideDrive.
template <class T>
void Slide(Engine::TypeRegistry& r, const char* name) {
    auto b = r.Component<T>(name).Field("_speed", &T::_speed).Field("_range", &T::_range);
    Switch(b);
}
}  // namespace

void RegisterRunnerDriveTypes(Engine::TypeRegistry& r) {
    {
        auto b = r.Component<ConstantKinematicMovement>("Strova::Runner::ConstantKinematicMovement")
                      .Field("_direction", &ConstantKinematicMovement::_direction)
                      .Field("_speed", &ConstantKinematicMovement::_speed);
        Switch(b);
    }
    {
        // SetMaxVelocity overwrites this same _speed, so the authored value is just the one the
        // runner starts with.
        auto b = r.Component<ForwardKinematicMovement>("Strova::Runner::ForwardKinematicMovement")
                      .Field("_speed", &ForwardKinematicMovement::_speed);
        Switch(b);
    }
    {
        using T = TapAndHoldKinematicMovement;
        auto b = r.Component<T>("Strova::Runner::TapAndHoldKinematicMovement")
                      .Field("_direction", &T::_direction)
                      .Field("_speed", &T::_speed)
                      .Field("_acceleration", &T::_acceleration)
                      .Field("_timeToMaxSpeed", &T::_timeToMaxSpeed);
        Switch(b);
    }
    {
        using T = JoystickKinematicMovement;
        using Plane = T::MovingPlane;
        // The names stand for the values 0, 1 and 2. A plane added to the enum needs an entry here
        // and a case in JoystickKinematicMovement::OnCreate, which throws on a value it does not
        // know.
        r.Enum<Plane>("Strova::Runner::JoystickKinematicMovement.MovingPlane",
                      {{"XZ", Plane::XZ}, {"YZ", Plane::YZ}, {"XY", Plane::XY}});
        auto b = r.Component<T>("Strova::Runner::JoystickKinematicMovement")
                      .Field("_speed", &T::_speed)
                      .Field("_timeToMaxSpeed", &T::_timeToMaxSpeed)
                      .Field("_acceleration", &T::_acceleration)
                      .Field("_plane", &T::_plane);
        Switch(b);
    }
    Slide<SlideLeftAndRightKinematicMovement>(r, "Strova::Runner::SlideLeftAndRightKinematicMovement");
    Slide<SlideUpAndDownKinematicMovement>(r, "Strova::Runner::SlideUpAndDownKinematicMovement");
    {
        using T = FollowAndLockAtKinemacticMovement;
        // The reference is marked required because Tick dereferences _transformDataSO without a
        // null check of its own.
        auto b = r.Component<T>("Strova::Runner::FollowAndLockAtKinemacticMovement")
                      .Field("_transformDataSO", &T::_transformDataSO)
                      .Required()
                      .Field("_movementSpeed", &T::_movementSpeed)
                      .Field("_rotationSpeed", &T::_rotationSpeed)
                      .Field("_distanceOffset", &T::_distanceOffset)
                      .Field("_lockAt", &T::_lockAt);
        Switch(b);
    }
    {
        using T = DirectionKinemacticRotation;
        auto b = r.Component<T>("Strova::Runner::DirectionKinemacticRotation")
                      .Field("_rotationSpeed", &T::_rotationSpeed);
        Switch(b);
    }
    {
        using T = ConstantVelocityPhysicalMovement;
        auto b = r.Component<T>("Strova::Runner::ConstantVelocityPhysicalMovement")
                      .Field("_speed", &T::_speed)
                      .Field("_direction", &T::_direction);
        Switch(b);
        // Switch takes the builder by reference, so b can still receive a field afterwards. With
        // _auto false the drive also waits for a held finger.
        b.Field("_auto", &T::_auto);
    }
    {
        using T = InfinityPhysicMovement;
        // Both speeds default to 0, so a runner whose file leaves them out is given zero velocity
        // on x and z as long as the drive is switched on.
        auto b = r.Component<T>("Strova::Runner::InfinityPhysicMovement")
                      .Field("_movementSpeed", &T::_movementSpeed)
                      .Field("_rotationSpeed", &T::_rotationSpeed)
                      .Field("_normalized", &T::_normalized);
        Switch(b);
    }
}

}  // namespace Strova
