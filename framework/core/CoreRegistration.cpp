/*
 * Describes the core channels, listeners, triggers and commands to the type registry: the name of
 * each type, its editor-set fields and the operations that can be called by name.
 * RegisterCoreTypes hands over to CoreTypeRegistrar, whose two templates cover the families of
 * data channels and data listeners that differ only in their value type. Types with other members
 * are written out one by one. The name strings and the member pointers are separate, so renaming a
 * C++ member does not change its registered name.
 */
#include "framework/core/CoreRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "framework/core/Commands.h"
#include "framework/core/EventListeners.h"
#include "framework/core/EventSO.h"
#include "framework/core/EventTriggers.h"
#include "framework/core/EventWithDataSO.h"
#include "framework/core/GenericEvent.h"
#include "framework/core/OneShotAction.h"
#include "framework/core/TriggerListener.h"
#include "framework/core/VisibilityDispatchers.h"

namespace Strova {

// Befriended by the channels and commands, whose editor-set fields are protected.
struct CoreTypeRegistrar {
    static void Register(Engine::TypeRegistry& r);

    // Channel must have a bindable event: the EventWithDataSO form with H = void has no onDispatch
    // and would not compile here. The two flags come from the shared DataChannel base.
    template <class Channel>
    static void RegisterDataChannel(Engine::TypeRegistry& r, const char* name) {
        r.DataAsset<Channel>(name)
            .Field("onDispatch", &Channel::onDispatch)
            .Field("_debug", &Channel::_debug)
            .Field("_pause", &Channel::_pause)
            .Operation("Dispatch", &Channel::Dispatch);
    }

    // Required stands directly after eventToListen because the listener dereferences that
    // reference in OnCreate and again in OnDestroy.
    template <class Listener>
    static void RegisterDataListener(Engine::TypeRegistry& r, const char* name) {
        r.Component<Listener>(name)
            .Field("eventToListen", &Listener::eventToListen)
            .Required()
            .Field("onEventListener", &Listener::onEventListener);
    }
};

// Only forwards, since the channels and commands grant friendship to the struct and not to this
// function; taking the address of a protected field here would not compile.
void RegisterCoreTypes(Engine::TypeRegistry& r) {
    CoreTypeRegistrar::Register(r);
}

void CoreTypeRegistrar::Register(Engine::TypeRegistry& r) {
    // Channels.
    r.DataAsset<EventSO>("Strova::EventSO")
        .Field("onDispatch", &EventSO::onDispatch)
        .Operation("Dispatch", &EventSO::Dispatch);
    // Adds no members to EventSO, so naming the base is all it needs; onDispatch and Dispatch are
    // registered above on EventSO.
    r.DataAsset<GameEventSO>("Strova::GameEventSO").Base<EventSO>();
    RegisterDataChannel<BoolEventSO>(r, "Strova::BoolEventSO");
    RegisterDataChannel<IntEventSO>(r, "Strova::IntEventSO");
    RegisterDataChannel<FloatEventSO>(r, "Strova::FloatEventSO");
    RegisterDataChannel<ActorEventSO>(r, "Strova::ActorEventSO");
    RegisterDataChannel<ILevelEventSO>(r, "Strova::ILevelEventSO");
    RegisterDataChannel<StringEventWithDataSO>(r, "Strova::StringEventWithDataSO");
    // Has no fields to register: its subscriber list is static and shared by all its instances,
    // and the key arrives as an argument of Dispatch.
    r.Component<GenericEvent>("Strova::GenericEvent").Operation("Dispatch", &GenericEvent::Dispatch);

    // Listeners and triggers.
    r.Component<EventListener>("Strova::EventListener")
        .Field("eventToListen", &EventListener::eventToListen)
        .Required()
        .Field("onTrigged", &EventListener::onTrigged)
        .Operation("Enable", &EventListener::Enable)
        .Operation("Disable", &EventListener::Disable);
    // The element type of _listeners, registered ahead of the component that holds the vector.
    r.Record<EventsListener::Listener>("Strova::EventsListener.Listener")
        .Field("_events", &EventsListener::Listener::_events)
        .Field("_onListen", &EventsListener::Listener::_onListen);
    // AttachEvents and DetachEvents are overloaded, so each signature is spelled out to choose
    // one; the bare member address would be ambiguous. Both overloads share a registered name and
    // differ only in their parameters.
    r.Component<EventsListener>("Strova::EventsListener")
        .Field("_listeners", &EventsListener::_listeners)
        .Operation<void()>("AttachEvents", &EventsListener::AttachEvents)
        .Operation<void(int)>("AttachEvents", &EventsListener::AttachEvents)
        .Operation<void()>("DetachEvents", &EventsListener::DetachEvents)
        .Operation<void(int)>("DetachEvents", &EventsListener::DetachEvents);
    RegisterDataListener<BoolEventListener>(r, "Strova::BoolEventListener");
    RegisterDataListener<IntEventListener>(r, "Strova::IntEventListener");
    RegisterDataListener<FloatEventListener>(r, "Strova::FloatEventListener");
    RegisterDataListener<ActorEventListener>(r, "Strova::ActorEventListener");
    RegisterDataListener<ILevelEventListener>(r, "Strova::ILevelEventListener");
    // The form without arguments raises _event, the one with an argument raises the channel passed
    // in. As above, the signatures select the overload.
    r.Component<EventDispatcher>("Strova::EventDispatcher")
        .Field("_event", &EventDispatcher::_event)
        .Required()
        .Operation<void()>("Dispatch", &EventDispatcher::Dispatch)
        .Operation<void(EventSO*)>("Dispatch", &EventDispatcher::Dispatch);
    r.Component<StringEventTrigger>("Strova::StringEventTrigger")
        .Field("eventToFire", &StringEventTrigger::eventToFire)
        .Required()
        .Operation("Send", &StringEventTrigger::Send);
    // The private subscribed_ flag is left out: it is run-time state that OnCreate sets, not
    // something to configure.
    r.Component<GenericEventListener>("Strova::GenericEventListener")
        .Field("onCatch", &GenericEventListener::onCatch)
        .Field("key", &GenericEventListener::key);

    r.Record<TriggerListenerEventPayload>("Strova::TriggerListenerEventPayload")
        .Field("otherCollider", &TriggerListenerEventPayload::otherCollider);
    r.Component<TriggerListener>("Strova::TriggerListener")
        .Field("targetTag", &TriggerListener::targetTag)
        .Tag()
        .Operation("SetTargetTag", &TriggerListener::SetTargetTag)
        .Field("onFire", &TriggerListener::onFire)
        .Field("onExit", &TriggerListener::onExit);
    // activated is run-time state: a copy of a dispatcher that has fired starts afresh.
    r.Component<OnVisibleEventDispatcher>("Strova::OnVisibleEventDispatcher")
        .Requires<Engine::MeshRenderer>()
        .Field("action", &OnVisibleEventDispatcher::action);
    r.Component<OnInvisibleEventDispatcher>("Strova::OnInvisibleEventDispatcher")
        .Requires<Engine::MeshRenderer>()
        .Field("action", &OnInvisibleEventDispatcher::action);

    // Commands.
    r.DataAsset<CommandSO>("Strova::CommandSO").Operation("Execute", &CommandSO::Execute);
    // Only _onExecute is new here. Execute is registered on CommandSO, and a pointer to a virtual
    // member calls the override, so executing through the base still invokes this type's event.
    r.DataAsset<GameCommandSO>("Strova::GameCommandSO")
        .Base<CommandSO>()
        .Field("_onExecute", &GameCommandSO::_onExecute);
    r.Component<OneShotAction>("Strova::OneShotAction")
        .Field("key", &OneShotAction::key)
        .Required()
        .Field("onShow", &OneShotAction::onShow)
        .Operation("ResetKey", &OneShotAction::ResetKey);
}

}  // namespace Strova
