#pragma once
// "Holds an object" for any value: pointer-like types are tested against
// null, plain values always hold something.
#include <concepts>
#include <cstddef>
#include <type_traits>

namespace Strova {

namespace detail {

// Converts to nullptr_t and nothing else, so "compares to null" only matches
// a real null comparison, not one that turns nullptr into a string or view.
struct NullOnly {
    constexpr operator std::nullptr_t() const noexcept { return nullptr; }
};

template <class T>
concept ExplicitBool = std::is_class_v<T> && std::is_constructible_v<bool, const T&> &&
                       !std::is_convertible_v<const T&, bool>;

template <class T>
concept ComparesToNull = std::is_class_v<T> && requires(const T& t) {
    { t == NullOnly{} } -> std::convertible_to<bool>;
};

}  // namespace detail

// Types whose value may hold no object: raw pointers, smart pointers,
// optionals, references and anything else with an explicit bool test or a
// comparison to nullptr. Plain values always hold something.
template <class T>
inline constexpr bool IsPointerLike = std::is_pointer_v<T> || std::is_member_pointer_v<T> ||
                                      std::is_null_pointer_v<T> || detail::ExplicitBool<T> ||
                                      detail::ComparesToNull<T>;

namespace detail {

template <class T>
constexpr bool HoldsObject(const T& value) {
    if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T>) {
        return value != nullptr;
    } else if constexpr (std::is_null_pointer_v<T>) {
        return false;
    } else if constexpr (ExplicitBool<T>) {
        return static_cast<bool>(value);
    } else if constexpr (ComparesToNull<T>) {
        return !(value == NullOnly{});
    } else {
        return true;
    }
}

}  // namespace detail

}  // namespace Strova
