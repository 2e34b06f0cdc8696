/*
 * Applies and records the scene's normal time values on creation, so slow motion can scale from
 * them and be undone.
 */
#include "framework/feedback/TimeManager.h"

#include "engine/core/Time.h"

namespace Strova {

void TimeManager::OnCreate() {
    Engine::Time::setTimeScale(timeScale);
    originalFixedDeltaTimeScale = Engine::Time::fixedDeltaTime();
    originalTimeScale = timeScale;
}

void TimeManager::ActiveSlowMotion(float factor) {
    isActive = true;
    Engine::Time::setTimeScale(factor);
    // Multiplies the recorded step: with 0.02 recorded, factor 0.5 gives 0.01 and a following 0.25
    // gives 0.005.
    Engine::Time::setFixedDeltaTime(factor * originalFixedDeltaTimeScale);
}

void TimeManager::StopSlowMotion() {
    if (!isActive) return;
    isActive = false;
    Engine::Time::setFixedDeltaTime(originalFixedDeltaTimeScale);
    Engine::Time::setTimeScale(originalTimeScale);
}

}  // namespace Strova
