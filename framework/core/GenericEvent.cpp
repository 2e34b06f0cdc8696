/*
 * Broadcasts a string key through one shared list; each listener's handler compares it with its
 * own key before invoking its bindable event.
 */
#include "framework/core/GenericEvent.h"

namespace Strova {

void GenericEvent::Dispatch(const std::string& key) {
    OnDispatch.Invoke(this, key);
}

GenericEventListener::~GenericEventListener() {
    Leave();
}

void GenericEventListener::OnCreate() {
    GenericEvent::OnDispatch.Add(this, &GenericEventListener::Handle);
    subscribed_ = true;
}

void GenericEventListener::Handle(GenericEvent*, const std::string& dispatchedKey) {
    if (dispatchedKey == key) onCatch.Invoke();
}

// OnDestroy and the destructor both come here; the flag makes the second call do nothing.
void GenericEventListener::Leave() {
    if (!subscribed_) return;
    subscribed_ = false;
    GenericEvent::OnDispatch.Remove(this, &GenericEventListener::Handle);
}

}  // namespace Strova
