#pragma once
// The scene's normal time scale and physics step, and slow motion over them.
#include "engine/core/Component.h"

namespace Strova {

// One per game scene, found through ServiceContainer::GetFromScene. The
// physics step is scaled with the time scale, so physics stays smooth while
// the game runs slower.
class TimeManager : public Engine::Component {
public:
    void OnCreate() override;
    // Going away while slowed (a reload in the middle of slow motion) puts the
    // normal values back; the next scene's manager would record the
    // shortened step as normal and shorten it further with each slow motion.
    void OnDestroy() override { StopSlowMotion(); }

    void ActiveSlowMotion() { ActiveSlowMotion(slowdownFactor); }
    // Again while on: the new factor is applied; the normal values never change.
    void ActiveSlowMotion(float slowdownFactor);
    // Back to the recorded normal values; nothing is touched while not slowed,
    // so a time scale other code set stays.
    void StopSlowMotion();

    float timeScale = 1.0f;
    float slowdownFactor = 0.5f;
    // Recorded on creation; a manager created while the step is still
    // shortened records the shortened step.
    float originalFixedDeltaTimeScale = 0.0f;
    float originalTimeScale = 1.0f;
    bool isActive = false;
};

}  // namespace Strova
