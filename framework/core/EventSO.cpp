/*
 * Passes a dispatch to one callback list, in which the channel's own bindable event is an ordinary
 * entry.
 */
#include "framework/core/EventSO.h"

namespace Strova {

void EventSO::Dispatch() {
    OnDispatch_.Invoke();
}

void EventSO::OnEnable() {
    OnDispatch_.Add(Action(&onDispatch, &WiredEvent::Invoke));
}

void EventSO::Forget() {
    OnDispatch_.Clear();
    onDispatch.RemoveAllListeners();
}

}  // namespace Strova
