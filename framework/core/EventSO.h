#pragma once
// Event channels without data: a data asset that stands for one happening.
// Raisers and reactors both refer to the asset, never to each other.
//
// Dispatch order: while the asset is enabled its editor-configured bindable
// event sits first in the subscriber list (added when the asset is enabled,
// which is before any component can subscribe), then the run-time
// subscribers in subscription order. A subscriber that throws ends the
// dispatch and the exception goes to the caller of Dispatch.
#include "engine/core/CallbackList.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Delegate.h"
#include "framework/core/WiredEvents.h"

namespace Strova {

struct CoreTypeRegistrar;

using Action = Engine::Delegate<void()>;

class IEvent {
public:
    virtual ~IEvent() = default;
    virtual void Dispatch() = 0;
    virtual void Subscribe(Action action) = 0;
    virtual void Unsubscribe(Action action) = 0;
};

class EventSO : public Engine::DataAsset, public IEvent {
public:
    void Dispatch() override;
    void Subscribe(Action action) override { AddOnDispatch(std::move(action)); }
    void Unsubscribe(Action action) override { RemoveOnDispatch(action); }

    void OnEnable() override;
    // Both forget every run-time subscriber; Dispatch then reaches nobody,
    // not even the bindable event, until the asset is enabled again.
    void OnDisable() override { Forget(); }
    void OnDestroy() override { Forget(); }

    size_t SubscriberCount() const { return OnDispatch_.Count(); }

protected:
    friend struct CoreTypeRegistrar;  // registers the editor-set fields
    EventSO() = default;

    // Editor-set.
    WiredEvent onDispatch;

    void AddOnDispatch(Action action) { OnDispatch_.Add(std::move(action)); }
    void RemoveOnDispatch(const Action& action) { OnDispatch_.Remove(action); }

private:
    void Forget();

    Engine::CallbackList<> OnDispatch_;
};

// The concrete channel without data.
class GameEventSO : public EventSO {
public:
    GameEventSO() = default;
};

}  // namespace Strova
