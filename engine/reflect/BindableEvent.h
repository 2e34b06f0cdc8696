#pragma once
// An event that files wire to operations. Invoking it calls, in order:
//   1. the persistent listeners (from a scene, template or asset file, or
//      added in code with AddPersistentCall): target, operation, and a fixed
//      argument or the event's own value;
//   2. the run-time listeners added with AddListener.
// A listener whose target was destroyed is skipped. Each call is guarded:
// a listener that throws is logged and the rest still run.
// RemoveAllListeners clears only the run-time listeners.
#include <cstddef>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Delegate.h"
#include "engine/core/Guard.h"
#include "engine/core/Object.h"
#include "engine/reflect/Argument.h"

namespace Engine {

struct OperationInfo;

class BindableEventBase {
public:
    struct PersistentCall {
        Ref<Object> target;
        const OperationInfo* operation = nullptr;
        ArgValue argument;            // the fixed argument when !passEventValue
        bool passEventValue = false;  // call with the event's own value
    };

    const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
    size_t PersistentCount() const { return persistent_.size(); }
    void SetPersistentCalls(std::vector<PersistentCall> calls) { persistent_ = std::move(calls); }
    void AddPersistentCall(PersistentCall call) { persistent_.push_back(std::move(call)); }
    void ClearPersistentCalls() { persistent_.clear(); }

protected:
    void InvokePersistent(const ArgValue* eventValue) const;

    std::vector<PersistentCall> persistent_;
};

template <class... Args>
class BindableEvent;

namespace Detail {
// Shared by both forms; Args is empty or one value type.
template <class... Args>
class BindableEventImpl : public BindableEventBase {
public:
    using Callback = Delegate<void(Args...)>;

    // What the event passes to operations bound without a fixed argument.
    static ArgSignature ValueSignature() {
        if constexpr (sizeof...(Args) == 0) return ArgSignature{};
        else return ArgSignature::Of<std::tuple_element_t<0, std::tuple<Args...>>>();
    }

    void AddListener(Callback callback) { runtime_.Add(std::move(callback)); }
    template <class T, class C>
    void AddListener(T* obj, void (C::*method)(Args...)) {
        AddListener(Callback(obj, method));
    }
    template <class T, class C>
    void AddListener(T* obj, void (C::*method)(Args...) const) {
        AddListener(Callback(obj, method));
    }
    // Takes out the most recently added equal listener; false when there is none.
    bool RemoveListener(const Callback& callback) { return runtime_.Remove(callback); }
    template <class T, class C>
    bool RemoveListener(T* obj, void (C::*method)(Args...)) {
        return RemoveListener(Callback(obj, method));
    }
    template <class T, class C>
    bool RemoveListener(T* obj, void (C::*method)(Args...) const) {
        return RemoveListener(Callback(obj, method));
    }
    // Run-time listeners only; the persistent ones stay.
    void RemoveAllListeners() { runtime_.Clear(); }
    size_t ListenerCount() const { return runtime_.Count(); }

protected:
    // Walks the list as it was when the invocation began: listeners may add
    // or remove listeners (themselves included) while being called. The walk
    // skips listeners on destroyed objects.
    void InvokeRuntime(Args... args) const {
        runtime_.ForEach([&](const Callback& callback) { Guarded(nullptr, "event listener", [&] { callback(args...); }); });
    }

private:
    CallbackList<Args...> runtime_;
};
}  // namespace Detail

template <>
class BindableEvent<> : public Detail::BindableEventImpl<> {
public:
    void Invoke() const {
        InvokePersistent(nullptr);
        InvokeRuntime();
    }
    void operator()() const { Invoke(); }
};

template <class T>
class BindableEvent<T> : public Detail::BindableEventImpl<T> {
public:
    void Invoke(T value) const {
        if (!this->persistent_.empty()) {
            if constexpr (ArgOf<T>::kind == ArgKind::Unsupported) {
                this->InvokePersistent(nullptr);
            } else if constexpr (ArgOf<T>::kind == ArgKind::String) {
                InvokePersistentText(value);
            } else {
                const ArgValue arg = ArgOf<T>::To(value);
                this->InvokePersistent(&arg);
            }
        }
        this->InvokeRuntime(value);
    }
    void operator()(T value) const { Invoke(value); }

private:
    // Text events hand bound operations one argument whose buffer is reused,
    // so steady invocations allocate nothing; a nested invocation of the same
    // event, while the buffer is in use, makes its own.
    struct TextScratch {
        ArgValue arg{ArgValue::String({})};
        bool busy = false;
    };
    struct NoScratch {};

    template <class V>
    void InvokePersistentText(const V& value) const {
        if (scratch_.busy) {
            const ArgValue arg = ArgOf<T>::To(value);
            this->InvokePersistent(&arg);
            return;
        }
        scratch_.busy = true;
        scratch_.arg.text.assign(std::string_view(value));
        this->InvokePersistent(&scratch_.arg);
        scratch_.busy = false;
    }

    [[no_unique_address]] mutable std::conditional_t<ArgOf<T>::kind == ArgKind::String, TextScratch, NoScratch> scratch_;
};

}  // namespace Engine
