#pragma once
// A scene-wide signal keyed by a string. OnDispatch belongs to the type and
// outlives scenes, so a listener takes its handler out when it is destroyed:
// the list never calls a destroyed listener.
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "framework/core/WiredEvents.h"

namespace Strova {

class GenericEvent : public Engine::Component {
public:
    using Signal = Engine::CallbackList<GenericEvent*, const std::string&>;
    // Never freed: a listener may leave it during static destruction.
    static inline Signal& OnDispatch = *new Signal();

    // Invokes OnDispatch with this component and key.
    void Dispatch(const std::string& key);
};

class GenericEventListener : public Engine::Component {
public:
    ~GenericEventListener() override;
    void OnCreate() override;
    void OnDestroy() override { Leave(); }

    // Exact, case-sensitive match of the dispatched key.
    WiredEvent onCatch;
    std::string key;

private:
    void Handle(GenericEvent* sender, const std::string& dispatchedKey);
    void Leave();

    bool subscribed_ = false;
};

}  // namespace Strova
