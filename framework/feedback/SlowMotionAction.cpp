/*
 * Runs the delay, the slow phase and the restore as one routine, with its state in statics shared
 * by the triggers. Run cancels whatever is in progress before it starts a new routine, and
 * OnDisable cleans up only for the trigger that owns the running one.
 */
#include "framework/feedback/SlowMotionAction.h"

#include <stdexcept>

#include "framework/core/ServiceContainer.h"
#include "framework/feedback/TimeManager.h"

namespace Strova {

TimeManager& SlowMotionAction::SceneTimeManager() {
    TimeManager* manager = ServiceContainer::Instance().GetFromScene<TimeManager>();
    if (!manager) throw std::runtime_error("SlowMotionAction: the scene has no live Strova::TimeManager");
    return *manager;
}

void SlowMotionAction::Execute() { Run(std::nullopt); }

void SlowMotionAction::Execute(float slowdownFactor) { Run(slowdownFactor); }

void SlowMotionAction::Run(std::optional<float> factor) {
    Cancel();
    stepper = StartRoutine(StartSlowMotion(factor));
    running_ = stepper ? this : nullptr;
}

void SlowMotionAction::Cancel() {
    if (stepper != 0) Engine::RoutineScheduler::Stop(stepper);
    stepper = 0;
    running_ = nullptr;
    slowing_ = false;
    // The statics are reset first, because SceneTimeManager throws when the scene has no manager.
    SceneTimeManager().StopSlowMotion();
}

void SlowMotionAction::OnDisable() {
    // Another trigger may own the routine by now, and that one must keep running.
    if (running_ != this) return;
    Engine::RoutineScheduler::Stop(stepper);
    stepper = 0;
    running_ = nullptr;
    // Still in its delay it slowed nothing: a slow motion switched on by
    // someone else stays.
    if (!slowing_) return;
    slowing_ = false;
    // The scene may be unloading with its manager already gone.
    if (auto* manager = ServiceContainer::Instance().GetFromScene<TimeManager>()) manager->StopSlowMotion();
}

Engine::Routine SlowMotionAction::StartSlowMotion(std::optional<float> factor) {
    // A delay of 0.5 and a slowTime of 2 bring normal time back about 2.5 real seconds after the
    // start.
    co_await Engine::WaitRealSeconds{delayToStart};
    if (factor) SceneTimeManager().ActiveSlowMotion(*factor);
    else SceneTimeManager().ActiveSlowMotion();
    slowing_ = true;
    co_await Engine::WaitRealSeconds{slowTime};
    slowing_ = false;
    SceneTimeManager().StopSlowMotion();
    co_await Engine::NextFrame{};
    running_ = nullptr;
}

}  // namespace Strova
