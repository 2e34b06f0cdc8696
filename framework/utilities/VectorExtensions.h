/*
 * Constexpr functions that multiply, add to or replace one component and copy the others through.
 * The 2- and 3-component overloads share their names, so the argument's type picks the one that
 * runs. Because they return values they nest: AddY(WithX(v, 2), 1) on (5, 6, 7) gives (2, 7, 7).
 */
#pragma once
// One-component edits of vectors. Each returns a new vector; the argument is
// left as it was.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Strova {

inline namespace VectorExtensions {

constexpr Engine::Vector3 ScaleX(const Engine::Vector3& v, float value) { return {v.x * value, v.y, v.z}; }
constexpr Engine::Vector3 ScaleY(const Engine::Vector3& v, float value) { return {v.x, v.y * value, v.z}; }
constexpr Engine::Vector3 ScaleZ(const Engine::Vector3& v, float value) { return {v.x, v.y, v.z * value}; }
constexpr Engine::Vector3 AddX(const Engine::Vector3& v, float value) { return {v.x + value, v.y, v.z}; }
constexpr Engine::Vector3 AddY(const Engine::Vector3& v, float value) { return {v.x, v.y + value, v.z}; }
constexpr Engine::Vector3 AddZ(const Engine::Vector3& v, float value) { return {v.x, v.y, v.z + value}; }
// Replaces the component instead of combining with it: for x = 3 and value = 2, WithX gives 2,
// AddX 5 and ScaleX 6.
constexpr Engine::Vector3 WithX(const Engine::Vector3& v, float value) { return {value, v.y, v.z}; }
constexpr Engine::Vector3 WithY(const Engine::Vector3& v, float value) { return {v.x, value, v.z}; }
constexpr Engine::Vector3 WithZ(const Engine::Vector3& v, float value) { return {v.x, v.y, value}; }

constexpr Engine::Vector2 ScaleX(const Engine::Vector2& v, float value) { return {v.x * value, v.y}; }
constexpr Engine::Vector2 ScaleY(const Engine::Vector2& v, float value) { return {v.x, v.y * value}; }
constexpr Engine::Vector2 AddX(const Engine::Vector2& v, float value) { return {v.x + value, v.y}; }
constexpr Engine::Vector2 AddY(const Engine::Vector2& v, float value) { return {v.x, v.y + value}; }
constexpr Engine::Vector2 WithX(const Engine::Vector2& v, float value) { return {value, v.y}; }
constexpr Engine::Vector2 WithY(const Engine::Vector2& v, float value) { return {v.x, value}; }
// A 2-vector has no z; without these it would silently widen to a 3-vector.
Engine::Vector3 ScaleZ(const Engine::Vector2&, float) = delete;
// A deleted overload still takes part in overload resolution, and its exact match on Vector2 beats
// a conversion to Vector3, so the call fails to compile.
Engine::Vector3 AddZ(const Engine::Vector2&, float) = delete;
Engine::Vector3 WithZ(const Engine::Vector2&, float) = delete;

}  // namespace VectorExtensions

}  // namespace Strova
