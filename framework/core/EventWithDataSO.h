#pragma once
// Event channels carrying one value. Unlike the channels without data, the
// run-time subscribers run first and the editor-configured bindable event
// last, and disabling the asset leaves the bindable event's editor callbacks
// in place (only run-time subscribers are forgotten).
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Delegate.h"
#include "engine/core/SceneObject.h"
#include "framework/core/EventSO.h"
#include "framework/flow/ILevel.h"
#include "framework/core/WiredEvents.h"

namespace Strova {

template <class T>
class IEventWithData {
public:
    using Callback = Engine::Delegate<void(T)>;
    virtual ~IEventWithData() = default;
    virtual void Dispatch(T data) = 0;
    virtual void Subscribe(Callback action) = 0;
    virtual void Unsubscribe(Callback action) = 0;
};

namespace Detail {
// What both forms share: the run-time subscribers and the inspector flags.
template <class T>
class DataChannel : public Engine::DataAsset, public IEventWithData<T> {
public:
    using Value = T;
    using Callback = typename IEventWithData<T>::Callback;

    void Subscribe(Callback action) override { AddOnDispatch(std::move(action)); }
    void Unsubscribe(Callback action) override { RemoveOnDispatch(action); }
    size_t SubscriberCount() const { return OnDispatch_.Count(); }

protected:
    friend struct Strova::CoreTypeRegistrar;  // registers the editor-set fields
    DataChannel() = default;
    void AddOnDispatch(Callback action) { OnDispatch_.Add(std::move(action)); }
    void RemoveOnDispatch(const Callback& action) { OnDispatch_.Remove(action); }
    void InvokeSubscribers(T data) const { OnDispatch_.Invoke(data); }
    void ForgetSubscribers() { OnDispatch_.Clear(); }

    // Editor-set; they only show in the inspector.
    bool _debug = false;
    bool _pause = false;

private:
    Engine::CallbackList<T> OnDispatch_;
};
}  // namespace Detail

// H is the bindable event the asset invokes after its run-time subscribers;
// void gives the form without one.
template <class T, class H = void>
class EventWithDataSO : public Detail::DataChannel<T> {
public:
    using WiredEventType = H;

    void Dispatch(T data) override {
        this->InvokeSubscribers(data);
        onDispatch.Invoke(data);
    }
    void OnDisable() override { Forget(); }
    void OnDestroy() override { Forget(); }

protected:
    friend struct CoreTypeRegistrar;
    EventWithDataSO() = default;

    // Editor-set.
    H onDispatch;

private:
    void Forget() {
        this->ForgetSubscribers();
        onDispatch.RemoveAllListeners();
    }
};

template <class T>
class EventWithDataSO<T, void> : public Detail::DataChannel<T> {
public:
    void Dispatch(T data) override { this->InvokeSubscribers(data); }
    void OnDisable() override { this->ForgetSubscribers(); }
    void OnDestroy() override { this->ForgetSubscribers(); }

protected:
    EventWithDataSO() = default;
};

class BoolEventSO : public EventWithDataSO<bool, BoolWiredEvent> {};
class IntEventSO : public EventWithDataSO<int, IntWiredEvent> {};
class FloatEventSO : public EventWithDataSO<float, FloatWiredEvent> {};
class ActorEventSO : public EventWithDataSO<Engine::SceneObject*, ActorWiredEvent> {};
class ILevelEventSO : public EventWithDataSO<ILevel*, ILevelWiredEvent> {};
class StringEventWithDataSO : public EventWithDataSO<const std::string&, StringWiredEvent> {};

}  // namespace Strova
