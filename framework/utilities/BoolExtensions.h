#pragma once
// Readable conditions in chained calls and bindings.
namespace Strova {

inline namespace BoolExtensions {

constexpr bool IsTrue(bool expresion) { return expresion; }
constexpr bool IsFalse(bool expresion) { return !expresion; }

}  // namespace BoolExtensions

}  // namespace Strova
