#pragma once
// The contracts between a runner's controllers, executers and drives. A drive
// is a component on the runner's object; the executer there finds it on
// creation and runs it in component order each physics step.
#include "framework/movement/runner/RunnerRecords.h"

namespace Strova::Runner {

template <class TState, class TIntent>
class IMovementDrive {
public:
    virtual ~IMovementDrive() = default;
    virtual bool CanRun() const = 0;
    virtual void SetCanRun(bool canRun) = 0;
    virtual bool ShouldRun(const RunnerInputMovement& inputMovement) = 0;
    virtual TState Tick(TIntent intent) = 0;
};

class IKinematicMovementDrive : public IMovementDrive<KinematicState, KinematicMovementIntent> {};

class IPhysicMovementDrive : public IMovementDrive<PhysicState, PhysicalMovementIntent> {};

// A kinematic drive that also implements this gets the body's starting state
// once, when the executer is created.
class IMovementInitializer {
public:
    virtual ~IMovementInitializer() = default;
    virtual void Init(KinematicState state) = 0;
};

class IRunnerUserInputInterface {
public:
    virtual ~IRunnerUserInputInterface() = default;
    virtual void SetInput(RunnerInputMovement inputMovement) = 0;
};

class IPhysicalMovementComposition {
public:
    virtual ~IPhysicalMovementComposition() = default;
    virtual bool CanRun() const = 0;
    virtual void SetCanRun(bool canRun) = 0;
    virtual PhysicState Tick(const PhysicalMovementIntent& intent) = 0;
};

}  // namespace Strova::Runner
