#pragma once
// Null tests and "call with this object" helpers. A callback is any callable;
// one that can be empty (function pointer, std::function, Engine::Delegate)
// counts as unset when empty. Nothing here allocates.
#include <functional>
#include <utility>

#include "engine/core/Object.h"
#include "framework/utilities/NullTest.h"

namespace Strova {

inline namespace ObjectExtensions {

// True when obj refers to an object: null pointers and empty handles are
// not; plain values always are.
template <class T>
constexpr bool IsNotNull(const T& obj) {
    return detail::HoldsObject(obj);
}

// A plain reference test: a Ref whose target was destroyed still refers to
// it (dereferencing it then throws MissingReferenceError).
template <class T>
constexpr bool IsNotNull(const Engine::Ref<T>& obj) {
    return obj.WasAssigned();
}

// Calls callback with obj whenever callback is set, even for a null obj.
template <class T, class F>
void Do(T&& obj, F&& callback) {
    if (IsNotNull(callback)) std::invoke(callback, obj);
}

// Calls callback with obj only when both are set.
template <class T, class F>
void DoWith(T&& obj, F&& callback) {
    if (IsNotNull(obj) && IsNotNull(callback)) std::invoke(callback, obj);
}

}  // namespace ObjectExtensions

}  // namespace Strova
