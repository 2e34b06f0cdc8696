#pragma once
// A callable with identity: two delegates are equal when they call the same
// function on the same target, so a subscriber can be removed with a freshly
// made delegate instead of a handle kept from the subscription.
//
//   Delegate<void(int)> d(this, &Foo::OnValue);       // or Bind<&Foo::OnValue>(this)
//   Delegate<void(int)> f(&FreeFunction);             // or Bind<&FreeFunction>()
//   Delegate<void(int)> l([this](int v) { ... });     // equal only to its copies
//
// A delegate on an engine object remembers that object's handle, so a list
// walking a snapshot can skip it once the object is destroyed (OwnerAlive).
// One whose target is a part of an object (a member event) names the object
// with OwnedBy(*this).
//
// Object+member and free-function delegates never allocate, neither to copy nor
// to call. Function objects that are small and trivially copyable sit inline;
// others are allocated once and shared (immutably) by all copies.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace Engine {

template <class Signature>
class Delegate;

namespace Detail {

template <class M>
struct MemberClass;
template <class F, class C>
struct MemberClass<F C::*> {
    using Type = C;
};

// Stamps inline function objects so that only copies of one delegate compare equal.
inline std::atomic<std::uint64_t> gDelegateSerial{0};

}  // namespace Detail

template <class R, class... Args>
class Delegate<R(Args...)> {
    static constexpr std::size_t kBufferSize = 2 * sizeof(void*);
    static constexpr std::size_t kBufferAlign = alignof(void*);

    template <class F>
    static constexpr bool kStoredInline = sizeof(F) <= kBufferSize && alignof(F) <= kBufferAlign &&
                                          std::is_trivially_copyable_v<F>;

public:
    using FunctionPointer = R (*)(Args...);

    Delegate() noexcept = default;

    // Member function on an object; const member functions also take a const
    // object. The exact signature lets an overloaded name pick its overload.
    template <class T, class C>
        requires std::is_convertible_v<T*, C*>
    Delegate(T* obj, R (C::*method)(Args...)) noexcept {
        SetMember<T>(obj, method, &CallMember<T, decltype(method)>);
    }
    template <class T, class C>
        requires std::is_convertible_v<T*, const C*>
    Delegate(T* obj, R (C::*method)(Args...) const) noexcept {
        SetMember<T>(obj, method, &CallMember<T, decltype(method)>);
    }

    Delegate(FunctionPointer fn) noexcept {
        if (fn) SetFree(fn, &CallFree);
    }

    // Function objects must be callable as const: delegates are copied into
    // immutable lists, so per-copy mutable state would silently diverge.
    template <class F, class D = std::decay_t<F>>
        requires(!std::is_same_v<D, Delegate> && !(std::is_pointer_v<D> && std::is_convertible_v<D, FunctionPointer>) &&
                 std::is_invocable_r_v<R, const D&, Args...>)
    Delegate(F&& f) {
        if constexpr (kStoredInline<D>) {
            ::new (static_cast<void*>(state_.buffer)) D(std::forward<F>(f));
            state_.ops = &kInlineOps<D>;
            state_.serial = Detail::gDelegateSerial.fetch_add(1, std::memory_order_relaxed) + 1;
            state_.stub = &CallInline<D>;
        } else {
            auto* block = new SharedBlock<D>{{1}, D(std::forward<F>(f))};
            StoreBytes(&block);
            state_.ops = &kSharedOps<D>;
            state_.stub = &CallShared<D>;
        }
    }

    // Same identity as Delegate(obj, Method), with the call resolved at compile time.
    template <auto Method, class T, class C = typename Detail::MemberClass<decltype(Method)>::Type>
        requires std::is_convertible_v<decltype(Method), R (C::*)(Args...)> ||
                 std::is_convertible_v<decltype(Method), R (C::*)(Args...) const>
    static Delegate Bind(T* obj) noexcept {
        // Keyed on the plain member pointer type so a noexcept method still
        // equals the delegate made by the constructor.
        using M = std::conditional_t<std::is_convertible_v<decltype(Method), R (C::*)(Args...)>,
                                     R (C::*)(Args...), R (C::*)(Args...) const>;
        Delegate d;
        d.SetMember<T, M>(obj, Method, &CallBound<T, Method>);
        return d;
    }

    template <auto Fn>
        requires std::is_convertible_v<decltype(Fn), FunctionPointer>
    static Delegate Bind() noexcept {
        Delegate d;
        d.SetFree(Fn, &CallBoundFree<Fn>);
        return d;
    }

    Delegate(const Delegate& other) noexcept { CopyFrom(other); }
    Delegate(Delegate&& other) noexcept { StealFrom(other); }
    Delegate& operator=(const Delegate& other) noexcept {
        if (this != &other) {
            Drop();
            CopyFrom(other);
        }
        return *this;
    }
    Delegate& operator=(Delegate&& other) noexcept {
        if (this != &other) {
            Drop();
            StealFrom(other);
        }
        return *this;
    }
    ~Delegate() { Drop(); }

    // An empty delegate throws std::bad_function_call.
    R operator()(Args... args) const { return state_.stub(*this, std::forward<Args>(args)...); }

    explicit operator bool() const noexcept { return state_.ops != nullptr; }

    // The object a member delegate calls on; null for free functions and function objects.
    const void* Target() const noexcept { return state_.target; }

    // Ties the delegate's life to an engine object; not part of equality.
    Delegate& OwnedBy(const Object& owner) & noexcept {
        state_.owner = owner.handle();
        return *this;
    }
    Delegate&& OwnedBy(const Object& owner) && noexcept { return std::move(OwnedBy(owner)); }
    // False once the object the delegate calls on (or is owned by) was destroyed.
    bool OwnerAlive() const noexcept { return state_.owner.index == 0 || ObjectSlots::IsAlive(state_.owner); }

    friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
        return a.state_.ops == b.state_.ops && a.state_.target == b.state_.target && a.state_.serial == b.state_.serial &&
               std::memcmp(a.state_.buffer, b.state_.buffer, kBufferSize) == 0;
    }

private:
    using Stub = R (*)(const Delegate&, Args&&...);

    // Identity of what the buffer holds (one per member pointer type, function
    // object type or the free function kind); shared function objects also
    // need reference counting.
    struct Ops {
        void (*retain)(void* block) noexcept;
        void (*release)(void* block) noexcept;
    };

    template <class F>
    struct SharedBlock {
        std::atomic<std::size_t> refs;
        const F fn;
    };

    // A null object or method leaves the delegate empty rather than armed to crash.
    template <class T, class M>
    void SetMember(T* obj, M method, Stub stub) noexcept {
        static_assert(sizeof(M) <= kBufferSize, "member function pointer does not fit the delegate");
        if (!obj || !method) return;
        using C = typename Detail::MemberClass<M>::Type;
        // Normalised to the class declaring the method, so equality does not
        // depend on which derived pointer the caller happened to hold.
        const C* base = obj;
        state_.target = const_cast<C*>(base);
        if constexpr (std::is_base_of_v<Object, std::remove_const_t<T>>) state_.owner = obj->handle();
        StoreBytes(&method);
        state_.ops = &kMemberOps<M>;
        state_.stub = stub;
    }

    void SetFree(FunctionPointer fn, Stub stub) noexcept {
        StoreBytes(&fn);
        state_.ops = &kFreeOps;
        state_.stub = stub;
    }

    template <class V>
    void StoreBytes(const V* value) noexcept {
        std::memcpy(state_.buffer, value, sizeof(V));
    }
    template <class V>
    V LoadBytes() const noexcept {
        V value;
        std::memcpy(&value, state_.buffer, sizeof(V));
        return value;
    }

    template <class T, class M>
    static auto* ObjectOf(const Delegate& d) noexcept {
        using C = typename Detail::MemberClass<M>::Type;
        using Obj = std::conditional_t<std::is_const_v<T>, const C, C>;
        return static_cast<Obj*>(d.state_.target);
    }

    template <class Fn, class... CallArgs>
    static R Call(Fn&& fn, CallArgs&&... args) {
        if constexpr (std::is_void_v<R>) {
            std::invoke(std::forward<Fn>(fn), std::forward<CallArgs>(args)...);
        } else {
            return std::invoke(std::forward<Fn>(fn), std::forward<CallArgs>(args)...);
        }
    }

    template <class T, class M>
    static R CallMember(const Delegate& d, Args&&... args) {
        return Call(d.LoadBytes<M>(), ObjectOf<T, M>(d), std::forward<Args>(args)...);
    }
    template <class T, auto Method>
    static R CallBound(const Delegate& d, Args&&... args) {
        return Call(Method, ObjectOf<T, decltype(Method)>(d), std::forward<Args>(args)...);
    }
    static R CallFree(const Delegate& d, Args&&... args) {
        return Call(d.LoadBytes<FunctionPointer>(), std::forward<Args>(args)...);
    }
    template <auto Fn>
    static R CallBoundFree(const Delegate&, Args&&... args) {
        return Call(Fn, std::forward<Args>(args)...);
    }
    template <class F>
    static R CallInline(const Delegate& d, Args&&... args) {
        return Call(*std::launder(reinterpret_cast<const F*>(d.state_.buffer)), std::forward<Args>(args)...);
    }
    template <class F>
    static R CallShared(const Delegate& d, Args&&... args) {
        return Call(d.LoadBytes<SharedBlock<F>*>()->fn, std::forward<Args>(args)...);
    }
    [[noreturn]] static R CallEmpty(const Delegate&, Args&&...) { throw std::bad_function_call(); }

    template <class F>
    static void RetainShared(void* block) noexcept {
        static_cast<SharedBlock<F>*>(block)->refs.fetch_add(1, std::memory_order_relaxed);
    }
    template <class F>
    static void ReleaseShared(void* block) noexcept {
        auto* b = static_cast<SharedBlock<F>*>(block);
        if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b;
    }

    template <class M>
    static constexpr Ops kMemberOps{nullptr, nullptr};
    static constexpr Ops kFreeOps{nullptr, nullptr};
    template <class F>
    static constexpr Ops kInlineOps{nullptr, nullptr};
    template <class F>
    static constexpr Ops kSharedOps{&RetainShared<F>, &ReleaseShared<F>};

    void* SharedPointer() const noexcept { return LoadBytes<void*>(); }

    void CopyFrom(const Delegate& other) noexcept {
        state_ = other.state_;
        if (state_.ops && state_.ops->retain) state_.ops->retain(SharedPointer());
    }
    void StealFrom(Delegate& other) noexcept {
        state_ = other.state_;
        other.state_ = State{};
    }
    void Drop() noexcept {
        if (state_.ops && state_.ops->release) state_.ops->release(SharedPointer());
    }

    // Plain bytes, so copying the common forms is a memberwise copy.
    struct State {
        Stub stub = &CallEmpty;
        const Ops* ops = nullptr;  // null means empty
        void* target = nullptr;
        std::uint64_t serial = 0;
        ObjectHandle owner;  // index 0: not tied to an object
        alignas(kBufferAlign) unsigned char buffer[kBufferSize] = {};
    };
    State state_;
};

}  // namespace Engine
