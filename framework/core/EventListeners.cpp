/*
 * Subscribes and unsubscribes bindable events on channels through a ledger. Nothing stores the
 * callback: each call builds an equal one, which is how Disable and DetachEvents find what was
 * added.
 */
#include "framework/core/EventListeners.h"

namespace Strova {

void EventListener::Enable() {
    ledger_.Subscribe(*eventToListen, MakeCallback());
}

void EventListener::Disable() {
    ledger_.Unsubscribe(*eventToListen, MakeCallback());
}

void EventsListener::AttachEvents() {
    for (Listener& listener : _listeners) Walk(listener, true);
}

void EventsListener::DetachEvents() {
    for (Listener& listener : _listeners) Walk(listener, false);
}

void EventsListener::AttachEvents(int index) {
    if (index >= 0 && static_cast<size_t>(index) < _listeners.size()) Walk(_listeners[index], true);
}

void EventsListener::DetachEvents(int index) {
    if (index >= 0 && static_cast<size_t>(index) < _listeners.size()) Walk(_listeners[index], false);
}

// The callback points into the listener entry itself, so moving or resizing _listeners while
// attached would leave subscribed callbacks with a stale target.
void EventsListener::Walk(Listener& listener, bool attach) {
    const Action callback = Action(&listener._onListen, &WiredEvent::Invoke).OwnedBy(*this);
    for (const Engine::Ref<EventSO>& channel : listener._events) {
        if (attach) ledger_.Subscribe(*channel, callback);
        else ledger_.Unsubscribe(*channel, callback);
    }
}

}  // namespace Strova
