#pragma once
// Components that connect channels to the scene: each subscribes, from its
// creation to its destruction, a callback that invokes one of its bindable
// events. The callback's target is that bindable event and its operation the
// event's invocation, so an equal callback made again removes it.
// Deactivating the scene object does not unsubscribe.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/core/EventSO.h"
#include "framework/core/EventWithDataSO.h"
#include "framework/core/SubscriptionLedger.h"
#include "framework/core/WiredEvents.h"

namespace Strova {

class EventListener : public Engine::Component {
public:
    ~EventListener() override { ledger_.UnsubscribeAll(); }
    void OnCreate() override { Enable(); }
    void OnDestroy() override { Disable(); }

    // A missing channel throws Engine::MissingReferenceError.
    void Enable();
    void Disable();

    // Editor-set.
    Engine::Ref<EventSO> eventToListen;
    WiredEvent onTrigged;

private:
    Action MakeCallback() { return Action(&onTrigged, &WiredEvent::Invoke).OwnedBy(*this); }
    SubscriptionLedger<EventSO, Action> ledger_;
};

// One reaction per entry, each to several channels.
class EventsListener : public Engine::Component {
public:
    struct Listener {
        std::vector<Engine::Ref<EventSO>> _events;
        WiredEvent _onListen;
    };

    ~EventsListener() override { ledger_.UnsubscribeAll(); }
    void OnCreate() override { AttachEvents(); }
    void OnDestroy() override { DetachEvents(); }

    // Listeners in array order, each one's channels in array order; a channel
    // listed twice gets one callback per entry.
    void AttachEvents();
    void DetachEvents();
    // An index outside [0, number of listeners) is ignored.
    void AttachEvents(int index);
    void DetachEvents(int index);

    // Editor-set.
    std::vector<Listener> _listeners;

private:
    void Walk(Listener& listener, bool attach);
    SubscriptionLedger<EventSO, Action> ledger_;
};

// TEventWithDataSO: a data channel of TData whose bindable event is
// TWiredEvent; TWiredEvent: a bindable event carrying a TData.
template <class TData, class TEventWithDataSO, class TWiredEvent>
class EventListenerWithData : public Engine::Component {
public:
    using Callback = Engine::Delegate<void(TData)>;

    ~EventListenerWithData() override { ledger_.UnsubscribeAll(); }
    void OnCreate() override { ledger_.Subscribe(*eventToListen, MakeCallback()); }
    void OnDestroy() override { ledger_.Unsubscribe(*eventToListen, MakeCallback()); }

    // Editor-set.
    Engine::Ref<TEventWithDataSO> eventToListen;
    TWiredEvent onEventListener;

protected:
    EventListenerWithData() = default;

private:
    Callback MakeCallback() { return Callback(&onEventListener, &TWiredEvent::Invoke).OwnedBy(*this); }
    SubscriptionLedger<TEventWithDataSO, Callback> ledger_;
};

class BoolEventListener : public EventListenerWithData<bool, BoolEventSO, BoolWiredEvent> {};
class IntEventListener : public EventListenerWithData<int, IntEventSO, IntWiredEvent> {};
class FloatEventListener : public EventListenerWithData<float, FloatEventSO, FloatWiredEvent> {};
class ActorEventListener : public EventListenerWithData<Engine::SceneObject*, ActorEventSO, ActorWiredEvent> {};
class ILevelEventListener : public EventListenerWithData<ILevel*, ILevelEventSO, ILevelWiredEvent> {};

}  // namespace Strova
