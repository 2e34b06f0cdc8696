#pragma once
// Components that raise channels when a bindable event of some other
// component (a button, an animation, a trigger volume) calls them.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/core/EventSO.h"
#include "framework/core/EventWithDataSO.h"
#include "framework/core/WiredEvents.h"

namespace Strova {

class EventDispatcher : public Engine::Component {
public:
    // A missing channel throws Engine::MissingReferenceError.
    void Dispatch();
    void Dispatch(EventSO* evt);

    // Editor-set.
    Engine::Ref<EventSO> _event;
};

// H: a bindable event carrying a T; E: a data channel of T and H.
template <class T, class H, class E>
class EventTriggerWithData : public Engine::Component {
public:
    virtual void Send(T data) = 0;

protected:
    EventTriggerWithData() = default;
};

class StringEventTrigger : public EventTriggerWithData<const std::string&, StringWiredEvent, StringEventWithDataSO> {
public:
    void Send(const std::string& data) override;

    // Editor-set.
    Engine::Ref<StringEventWithDataSO> eventToFire;
};

}  // namespace Strova
