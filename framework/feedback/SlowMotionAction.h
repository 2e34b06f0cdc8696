#pragma once
// A trigger that waits, slows time down for a while through the scene's
// TimeManager and restores it. Waits are real time, so slow motion does not
// stretch them.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Strova {

class TimeManager;

class SlowMotionAction : public Engine::Component {
public:
    // Cancels any running slow motion (of any trigger), then starts anew from
    // the delay: with the TimeManager's own factor, or the given one.
    void Execute();
    void Execute(float slowdownFactor);
    // Stops the running routine and restores normal time.
    void Cancel();

    // A trigger destroyed or disabled in the middle of its routine would
    // leave the game slowed for good: normal time comes back with it.
    void OnDisable() override;

    float delayToStart = 0.0f;
    float slowTime = 1.0f;

    // Shared by every trigger: at most one slow-motion routine in the game.
    static inline Engine::RoutineId stepper = 0;

private:
    void Run(std::optional<float> factor);
    Engine::Routine StartSlowMotion(std::optional<float> factor);
    static TimeManager& SceneTimeManager();

    // The trigger whose routine has not yet ended; compared, never read.
    static inline const SlowMotionAction* running_ = nullptr;
    // Whether that routine has switched slow motion on and not yet off.
    static inline bool slowing_ = false;
};

}  // namespace Strova
