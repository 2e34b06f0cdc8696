/*
 * A timer in OnUpdate opens the booth and a delayed call closes it; that pending call also serves
 * as the open state.
 */
#include "prototypes/traffic/JBTollbooth.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Jamble {

void JBTollbooth::OnStart() { _nextSpawn = Engine::Time::time() + _initialDelayRange.GetRandom(); }

void JBTollbooth::OnUpdate() {
    const float now = Engine::Time::time();
    if (!(now > _nextSpawn)) return;
    if (_level < 0 || _level >= static_cast<int>(_openIntervals.size()))
        throw std::out_of_range("JBTollbooth '" + sceneObject()->name() + "': no _openIntervals entry for level " +
                                std::to_string(_level));
    // The interval counts from the close: with 3 and an open time of 0.5, opening at 10 sets the
    // next for 13.5.
    _nextSpawn = now + _openIntervals[_level] + _openTime;
    Open();
}

void JBTollbooth::Open() {
    _onOpen.Invoke();
    _closeTween.Kill(false);
    _closeTween = Engine::Tween::DelayedCall(_openTime, this, &JBTollbooth::Close, true);
}

void JBTollbooth::Upgrade() {
    // Zero makes the timer due at once. With three intervals the level climbs to 2 and stays
    // there.
    _nextSpawn = 0;
    // Never below the first level, even with no intervals authored.
    _level = std::max(0, std::min(_level + 1, static_cast<int>(_openIntervals.size()) - 1));
}

}  // namespace Jamble
