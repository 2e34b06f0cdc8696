#pragma once
// Bindable events for a renderer becoming visible to a camera or invisible
// to all of them. Both need a mesh renderer on their scene object, whose
// visibility the render system reports to it.
#include "engine/core/Component.h"
#include "framework/core/WiredEvents.h"

namespace Strova {

// Answers the first visibility only, once per component lifetime.
class OnVisibleEventDispatcher : public Engine::Component {
public:
    void OnCreate() override;
    void OnBecameVisible() override;

    WiredEvent action;
    bool activated = false;
};

// Answers every disappearance.
class OnInvisibleEventDispatcher : public Engine::Component {
public:
    void OnCreate() override;
    void OnBecameInvisible() override;

    WiredEvent action;
};

}  // namespace Strova
