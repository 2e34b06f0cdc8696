/*
 * Forwards component calls to channels; the pointer overload wraps its argument in a Ref, so both
 * forms dereference alike.
 */
#include "framework/core/EventTriggers.h"

namespace Strova {

void EventDispatcher::Dispatch() {
    _event->Dispatch();
}

void EventDispatcher::Dispatch(EventSO* evt) {
    Engine::Ref<EventSO>(evt)->Dispatch();
}

void StringEventTrigger::Send(const std::string& data) {
    eventToFire->Dispatch(data);
}

}  // namespace Strova
