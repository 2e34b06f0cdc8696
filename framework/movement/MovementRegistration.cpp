#include "framework/movement/MovementRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "framework/movement/runner/RunnerControllers.h"
#include "framework/movement/runner/RunnerExecuters.h"

namespace Strova {

namespace {
void RegisterRunnerTypes(Engine::TypeRegistry& r) {
    using namespace Runner;
    using Interaction = RunnerInputMovement::InteractionState;
    r.Enum<Interaction>("Strova::Runner::RunnerInputMovement.InteractionState",
                        {{"NONE", Interaction::NONE},
                         {"PRESS", Interaction::PRESS},
                         {"PRESSING", Interaction::PRESSING},
                         {"RELEASED", Interaction::RELEASED}});
    r.Component<RunnerController>("Strova::Runner::RunnerController").Field("_input", &RunnerController::_input);
    r.Component<RunnerJoystickController>("Strova::Runner::RunnerJoystickController")
        .Field("_input", &RunnerJoystickController::_input)
        .Field("_deadZone", &RunnerJoystickController::_deadZone)
        .Field("_size", &RunnerJoystickController::_size);
    r.Component<RunnerKinematicMovementExecuter>("Strova::Runner::RunnerKinematicMovementExecuter")
        .Field("_gravity", &RunnerKinematicMovementExecuter::_gravity)
        .Field("_useGravity", &RunnerKinematicMovementExecuter::_useGravity);
    r.Component<RunnerMovementExecuter>("Strova::Runner::RunnerMovementExecuter");
}
}  // namespace

void RegisterMovementTypes(Engine::TypeRegistry& r) { RegisterRunnerTypes(r); }

}  // namespace Strova
