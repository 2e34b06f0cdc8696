/*
 * Describes the movement assets and the runner components to the type registry in two passes, one
 * for the shared systems and one for the runner. The passes are private to this source file, and
 * the public function at the end runs them in turn. Each entry gives a type its string name and,
 * where it has them, ties field and operation names to members.
 */
#include "framework/movement/MovementRegistration.h"

#include "engine/physics/RigidBody.h"
#include "engine/reflect/TypeRegistry.h"
#include "framework/movement/MovementSystems.h"
#include "framework/movement/TransformData.h"
#include "framework/movement/runner/RunnerControllers.h"
#include "framework/movement/runner/RunnerExecuters.h"

namespace Strova {

namespace {
void RegisterSystemTypes(Engine::TypeRegistry& r) {
    r.DataAsset<TransformDataSO>("Strova::TransformDataSO").Operation("SetTransform", &TransformDataSO::SetTransform);
    // The tracker writes to this asset on creation without checking the reference, hence the
    // required mark.
    r.Component<TransformTracker>("Strova::TransformTracker")
        .Field("_transformData", &TransformTracker::_transformData)
        .Required();
    // No fields to list: the result comes from the call's arguments alone.
    r.DataAsset<DirectionMovementSO>("Strova::DirectionMovementSO");
    r.DataAsset<Slide2DMovementSO>("Strova::Slide2DMovementSO")
        .Field("_vertical", &Slide2DMovementSO::_vertical)
        .Field("_horizontal", &Slide2DMovementSO::_horizontal);
    // The limits and the motion factor default to -5, 5 and 1 in the class. The curve turns the
    // distance still to go into a speed factor.
    r.DataAsset<SlideHorizontalMovementSO>("Strova::SlideHorizontalMovementSO")
        .Field("_leftLimit", &SlideHorizontalMovementSO::_leftLimit)
        .Field("_rightLimit", &SlideHorizontalMovementSO::_rightLimit)
        .Field("_deltaMotionFactor", &SlideHorizontalMovementSO::_deltaMotionFactor)
        .Field("_accelerationCurve", &SlideHorizontalMovementSO::_accelerationCurve);
    r.DataAsset<AngleRotationSO>("Strova::AngleRotationSO")
        .Field("maxAngle", &AngleRotationSO::maxAngle)
        .Field("sensibility", &AngleRotationSO::sensibility);
    r.DataAsset<PointRotationSO>("Strova::PointRotationSO");
    r.DataAsset<ResetAxisesRotationSO>("Strova::ResetAxisesRotationSO").Field("axises", &ResetAxisesRotationSO::axises);
    // Required has to stay right after _transformData, the field it marks: Target and SetTarget go
    // through that reference unchecked.
    r.DataAsset<SmoothFollowTransformSystemSO>("Strova::SmoothFollowTransformSystemSO")
        .Field("_transformData", &SmoothFollowTransformSystemSO::_transformData)
        .Required()
        .Field("_offset", &SmoothFollowTransformSystemSO::_offset)
        .Field("_speed", &SmoothFollowTransformSystemSO::_speed)
        .Field("_folowX", &SmoothFollowTransformSystemSO::_folowX)
        .Field("_folowZ", &SmoothFollowTransformSystemSO::_folowZ)
        .Field("_folowY", &SmoothFollowTransformSystemSO::_folowY)
        .Operation("SetTarget", &SmoothFollowTransformSystemSO::SetTarget);
}

void RegisterRunnerTypes(Engine::TypeRegistry& r) {
    using namespace Runner;
    using Interaction = RunnerInputMovement::InteractionState;
    // The text names are separate from the enumerators, so a value added to InteractionState needs
    // its own pair here.
    r.Enum<Interaction>("Strova::Runner::RunnerInputMovement.InteractionState",
                        {{"NONE", Interaction::NONE},
                         {"PRESS", Interaction::PRESS},
                         {"PRESSING", Interaction::PRESSING},
                         {"RELEASED", Interaction::RELEASED}});
    r.Component<RunnerController>("Strova::Runner::RunnerController").Field("_input", &RunnerController::_input)
        .Required();
    // Each Range bounds the field before it: _deadZone from 0 to 1, _size from 0 to 0.9. OnUpdate
    // compares both with the length of a screen displacement.
    r.Component<RunnerJoystickController>("Strova::Runner::RunnerJoystickController")
        .Field("_input", &RunnerJoystickController::_input)
        .Required()
        .Field("_deadZone", &RunnerJoystickController::_deadZone)
        .Range(0, 1)
        .Field("_size", &RunnerJoystickController::_size)
        .Range(0, 0.9);
    r.Component<RunnerKinematicMovementExecuter>("Strova::Runner::RunnerKinematicMovementExecuter")
        .Requires<Engine::RigidBody>()
        .Field("_gravity", &RunnerKinematicMovementExecuter::_gravity)
        .Field("_useGravity", &RunnerKinematicMovementExecuter::_useGravity);
    r.Component<RunnerMovementExecuter>("Strova::Runner::RunnerMovementExecuter").Requires<Engine::RigidBody>();
}
}  // namespace

void RegisterMovementTypes(Engine::TypeRegistry& r) {
    RegisterSystemTypes(r);
    RegisterRunnerTypes(r);
}

}  // namespace Strova
