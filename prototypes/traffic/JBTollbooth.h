#pragma once
// Opens for _openTime at timed intervals that shorten with its level.
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "framework/core/WiredEvents.h"
#include "framework/utilities/Ranges.h"

namespace Jamble {

class JBTollbooth : public Engine::Component {
public:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override { _closeTween.Kill(false); }

    // Opens now and closes _openTime (real time) later; a second opening
    // moves the close.
    void Open();
    // Next interval, and an opening on the next frame.
    void Upgrade();
    int level() const { return _level; }
    bool IsOpen() const { return _closeTween.IsActive(); }

    float _openTime = 0.5f;
    std::vector<float> _openIntervals;
    Strova::FloatRange _initialDelayRange;
    Strova::WiredEvent _onOpen;
    Strova::WiredEvent _onClose;
    int _level = 0;
    Engine::Tween _closeTween;
    float _nextSpawn = 0;

private:
    void Close() { _onClose.Invoke(); }
};

}  // namespace Jamble
